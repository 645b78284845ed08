#include "log/LineWriter.h"

#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "QtPrinters.h"
#include "RowName.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>

namespace {

int failingTruncate(int, off_t) {
    errno = EIO;
    return -1;
}

// A write torn by a full disk is cut back to its whole lines. Where the cut itself fails, the
// torn bytes stay in the file, as a line of their own: the next line starts after a line break,
// so that none of the torn bytes hides behind it, even when it is shorter than they are.
struct CutBackRow {
    const char* name;
    LineWriter::Truncate truncate;
    QByteArray afterTear;
    QByteArray afterRoom;
};

class LineWriterCutBack : public testing::TestWithParam<CutBackRow> {
protected:
    void add(LineWriter& writer, const QByteArray& line) {
        writer.batch() += line;
        writer.endLine();
    }
    QTemporaryDir dir;
};

TEST_P(LineWriterCutBack, NoLineLandsOnTornBytes) {
    const CutBackRow& row = GetParam();
    const QString path = dir.filePath(QStringLiteral("Log1.Log"));
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    LineWriter writer(row.truncate);
    writer.open(fd);
    {
        const FileSizeLimit full(20);
        add(writer, "1 first line\r\n");
        add(writer, "2 second line, torn\r\n");
        EXPECT_FALSE(writer.write().ok());
        EXPECT_EQ(writer.linesLost(), 1);
        EXPECT_EQ(readFile(path), row.afterTear);

        // Still full: nothing more gets in, not even part of a line break.
        add(writer, "3 lost\r\n");
        EXPECT_FALSE(writer.write().ok());
        EXPECT_EQ(writer.linesLost(), 1);
        EXPECT_EQ(readFile(path), row.afterTear);
    }
    // Shorter than the torn part.
    add(writer, "4 k\r\n");
    EXPECT_TRUE(writer.write().ok());
    EXPECT_EQ(readFile(path), row.afterRoom);
}

INSTANTIATE_TEST_SUITE_P(Rows, LineWriterCutBack,
                         testing::Values(CutBackRow{"CutBack", ::ftruncate, "1 first line\r\n",
                                                    "1 first line\r\n4 k\r\n"},
                                         CutBackRow{"CutFails", failingTruncate,
                                                    "1 first line\r\n2 seco",
                                                    "1 first line\r\n2 seco\r\n4 k\r\n"}),
                         RowName());

}  // namespace
