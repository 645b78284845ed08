#include "QtPrinters.h"
#include "RowName.h"
#include "chat/ChatHistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

const QDateTime kNoon(QDate(2027, 1, 5), QTime(12, 0, 0));

class ChatHistoryTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    ChatHistory history() const {
        return ChatHistory(m_folder.path(), QStringLiteral("127.0.0.1"), 5000);
    }
    QByteArray fileBytes() const {
        QFile file(history().path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
};

TEST_F(ChatHistoryTest, KeepsLinesAcrossRunsOneFilePerServer) {
    ChatHistory first = history();
    ASSERT_TRUE(first.load().ok());
    first.add(kNoon, QString::fromUtf8("From Cy >> こんにちは\x1b[2J"));
    ASSERT_TRUE(first.save().ok());
    EXPECT_EQ(fileBytes(),
              QString::fromUtf8("2027-01-05T12:00:00 From Cy >> こんにちは^[[2J\n").toUtf8());
    EXPECT_EQ(QFileInfo(history().path()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());

    ChatHistory again = history();
    ASSERT_TRUE(again.load().ok());
    ASSERT_EQ(again.lines().size(), 1u);
    EXPECT_EQ(again.lines().front().time, kNoon);
    EXPECT_EQ(again.lines().front().text, QString::fromUtf8("From Cy >> こんにちは^[[2J"));
    // Another port of the same address is another server.
    ChatHistory other(m_folder.path(), QStringLiteral("127.0.0.1"), 5001);
    ASSERT_TRUE(other.load().ok());
    EXPECT_TRUE(other.lines().empty());
}

struct BoundRow {
    const char* name;
    int lines;
    qsizetype lineCharacters;
};

class HistoryBoundTest : public ChatHistoryTest, public testing::WithParamInterface<BoundRow> {};

// However much is added, the file holds the newest lines within both bounds, whole lines only.
TEST_P(HistoryBoundTest, KeepsTheNewestLinesWithinTheBound) {
    ChatHistory kept = history();
    ASSERT_TRUE(kept.load().ok());
    for (int n = 0; n < GetParam().lines; ++n) {
        kept.add(kNoon.addSecs(n), QStringLiteral("%1 ").arg(n, 6, 10, QChar('0')) +
                                       QString(GetParam().lineCharacters, QChar(0x3042)));
    }
    ASSERT_TRUE(kept.save().ok());
    const QByteArray bytes = fileBytes();
    EXPECT_LE(bytes.size(), ChatHistory::kMostBytes);
    EXPECT_TRUE(bytes.endsWith('\n'));
    EXPECT_LE(bytes.count('\n'), ChatHistory::kMostLines);

    ChatHistory again = history();
    ASSERT_TRUE(again.load().ok());
    ASSERT_FALSE(again.lines().empty());
    EXPECT_TRUE(again.lines().back().text.startsWith(
        QStringLiteral("%1 ").arg(GetParam().lines - 1, 6, 10, QChar('0'))));
    EXPECT_EQ(again.lines().back().time, kNoon.addSecs(GetParam().lines - 1));
    // Only the oldest went: the lines kept follow each other.
    const qsizetype first = again.lines().front().text.left(6).toInt();
    EXPECT_EQ(first + qsizetype(again.lines().size()), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Rows, HistoryBoundTest,
                         testing::Values(BoundRow{"ManyShortLines", ChatHistory::kMostLines + 500,
                                                  10},
                                         // 3 bytes a character: the bytes bind before the lines.
                                         BoundRow{"LongLines", 1000, 1000},
                                         // A line longer than the transcript shows is cut as it is.
                                         BoundRow{"OverlongLines", 300, 10000}),
                         RowName());

struct CorruptRow {
    const char* name;
    std::function<void(const QString& path)> spoil;
};

class CorruptHistoryTest : public ChatHistoryTest,
                           public testing::WithParamInterface<CorruptRow> {};

// A file that can not be read costs the history, with a reason, and the next save is sound.
TEST_P(CorruptHistoryTest, CostsOnlyTheHistory) {
    GetParam().spoil(history().path());
    ChatHistory spoiled = history();
    const Outcome loaded = spoiled.load();
    EXPECT_FALSE(loaded.ok());
    EXPECT_FALSE(loaded.reason().isEmpty());
    EXPECT_TRUE(spoiled.lines().empty());

    spoiled.add(kNoon, QStringLiteral("anew"));
    ASSERT_TRUE(spoiled.save().ok());
    EXPECT_FALSE(QFileInfo(history().path()).isSymLink());
    EXPECT_EQ(fileBytes(), QByteArray("2027-01-05T12:00:00 anew\n"));
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CorruptHistoryTest,
    testing::Values(
        CorruptRow{"NotUtf8",
                   [](const QString& path) { write(path, "2027-01-05T12:00:00 \x82\xa0\n"); }},
        CorruptRow{"LineWithoutTime",
                   [](const QString& path) {
                       write(path, "2027-01-05T12:00:00 fine\nnot a history line\n");
                   }},
        CorruptRow{"Binary", [](const QString& path) { write(path, QByteArray(64, '\0')); }},
        CorruptRow{"FarTooLarge",
                   [](const QString& path) {
                       write(path, QByteArray("2027-01-05T12:00:00 x\n").repeated(100000));
                   }},
        // Not followed: the file it points at is nobody's history.
        CorruptRow{"SymbolicLink",
                   [](const QString& path) {
                       write(path + ".elsewhere", "2027-01-05T12:00:00 not mine\n");
                       ASSERT_TRUE(QFile::link(path + ".elsewhere", path));
                   }},
        CorruptRow{"Unreadable",
                   [](const QString& path) {
                       write(path, "2027-01-05T12:00:00 fine\n");
                       // As root nothing is unreadable: a FIFO stands in for a file that is.
                       QFile::remove(path);
                       ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                   }}),
    RowName());

}  // namespace
