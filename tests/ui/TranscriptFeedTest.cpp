/*
 * Runs text through the feed and its waiting buffer and compares the outcome with a simpler way of
 * getting the same result. For the feed, pieces go into a real text control while a listener on
 * the document's change signal records insertions, and the control must end up showing what one
 * single insertion would show. For the buffer, plain functions over one joined string give the
 * expected remainder after taking or trimming. The feed tests depend on the event loop, so they
 * wait for the text to appear before judging the final state.
 */
#include "ui/TranscriptFeed.h"
#include "ui/WaitingText.h"

#include "EventLoop.h"
#include "QtPrinters.h"
#include "RowName.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Where two long texts part, for a failure message that does not print megabytes.
std::string firstDifference(const QString& actual, const QString& expected) {
    const auto at = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    // When one text is a prefix of the other, this is the shorter length, and one excerpt then
    // simply ends there.
    const qsizetype position = at.first - actual.begin();
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
           ", first difference at " + std::to_string(position) + ": \"" +
           actual.mid(std::max<qsizetype>(0, position - 20), 60).toStdString() + "\" against \"" +
           expected.mid(std::max<qsizetype>(0, position - 20), 60).toStdString() + "\"";
}

// Waits until the control shows `expected`; the whole text is compared only once the length fits.
bool shows(const QPlainTextEdit& control, const QString& expected) {
    return waitUntil(
        [&] {
            // A document counts one closing paragraph separator beyond its text, hence the plus
            // one. This cheap test runs first because copying the whole text on every poll would
            // be slow.
            return control.document()->characterCount() == expected.size() + 1 &&
                   control.toPlainText() == expected;
        },
        60000);
}

// What the control shows when the whole text goes in at once: the chunks must add up to that.
QString shownAtOnce(const QString& text) {
    QPlainTextEdit control;
    // Text ending in a line break leaves an empty block after it, so a control holding the full
    // number of lines needs one block more. The cap must be set before the insertion, or the
    // result would not be trimmed like the feed's.
    control.setMaximumBlockCount(TranscriptFeed::kMostLines + 1);
    QTextCursor cursor(control.document());
    cursor.insertText(text);
    return control.toPlainText();
}

// Line lengths differ, so a lost or swapped line shows up: number 7 gives "Ann> chat 0000007 " and
// seven x, while 50 gives no x at all. With its CR LF a line has 20 + number % 50 characters.
QString chatLine(int number) {
    return QStringLiteral("Ann> chat %1 ").arg(number, 7, 10, QChar(u'0')) +
           QString(number % 50, u'x') + QStringLiteral("\r\n");
}

// The last piece may be shorter: 10 lines at 4 per piece give pieces of 4, 4 and 2 lines. A count
// of zero gives no pieces, which the chunk test could not use, as it reads the last one.
QStringList numberedLines(int first, int count, int perPiece) {
    QStringList pieces;
    QString piece;
    for (int i = 0; i < count; ++i) {
        piece += chatLine(first + i);
        if ((i + 1) % perPiece == 0 || i + 1 == count) {
            pieces << piece;
            piece.clear();
        }
    }
    return pieces;
}

QStringList manySmallPieces() {
    return numberedLines(1, 10000, 5);
}

QStringList onePieceOfManyChunks() {
    return numberedLines(1, 20000, 20000);
}

// A line may go on across pieces, and a CR LF may stand across two.
QStringList linesGoingOnAcrossPieces() {
    QStringList pieces{QStringLiteral("A"), QStringLiteral("B\r\n")};
    // Together these form one line of 300000 characters with no break inside, so no chunk may end
    // until the CR LF that follows in a piece of its own.
    for (int i = 0; i < 3; ++i) {
        pieces << QString(100000, QChar(u'a' + i));
    }
    pieces << QStringLiteral("\r\n") << QStringLiteral("x\r") << QStringLiteral("\ny\r\n");
    pieces << numberedLines(1, 5000, 1000);
    return pieces;
}

// Chat text with breaks of its own: the control makes a line of each, as it always has.
QStringList lineBreaksInsideChat() {
    QStringList pieces;
    for (int i = 0; i < 20000; ++i) {
        // Each round holds 6 line feeds but makes 9 lines in the control, since a lone CR and
        // U+2029 also start a new block. Counting line feeds alone therefore gives fewer lines
        // than the control shows.
        pieces << QStringLiteral("one\ntwo %1\r\n").arg(i) + QStringLiteral("three\rfour\r\n") +
                      QStringLiteral("five\r\r\n") + QStringLiteral("six\u2029seven\r\n") +
                      QStringLiteral("\u65e5\u672c\u8a9e\t\r\n");
    }
    return pieces;
}

// More than twice the cap, so the greater part of the text must be gone from the control at the
// end.
QStringList overTheCap() {
    return numberedLines(1, 2 * TranscriptFeed::kMostLines + 50007, 700);
}

// The control already full, more coming: its oldest lines give way.
QStringList moreForAFullControl() {
    return numberedLines(1, TranscriptFeed::kMostLines + 30000, 700);
}

struct ChunkRow {
    const char* name;
    QStringList (*pieces)();
    // Pieces handed on and shown before the rest.
    int shownFirst;
    // The least number of insertions the text takes.
    int leastInsertions;
};

// GoogleTest finds this overload by argument type and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const ChunkRow& row, std::ostream* os) {
    *os << row.name;
}

class ChunkedInsertion : public testing::TestWithParam<ChunkRow> {};

TEST_P(ChunkedInsertion, ShowsWhatOneInsertionWouldInOrder) {
    const ChunkRow& row = GetParam();
    const QStringList pieces = row.pieces();
    QPlainTextEdit control;
    TranscriptFeed feed(control, [] { return true; });
    QTextDocument* document = control.document();
    int insertions = 0;
    int cutInsertions = 0;
    QObject::connect(document, &QTextDocument::contentsChange, [&](int from, int, int added) {
        // Removing the oldest blocks also raises this signal, with nothing added, and must not
        // count as an insertion.
        if (added == 0) {
            return;
        }
        ++insertions;
        // Every chunk but the last ends with a line.
        if (document->characterAt(from + added - 1) != QChar::ParagraphSeparator) {
            ++cutInsertions;
        }
    });
    // The expected text passes through the same cap, so both sides have lost their oldest lines.
    // The failure message is built only when the check fails, which spares a further copy of the
    // text.
    const auto showsAll = [&](qsizetype count) {
        const QString expected = shownAtOnce(pieces.mid(0, count).join(QString()));
        EXPECT_TRUE(shows(control, expected)) << firstDifference(control.toPlainText(), expected);
    };

    for (int i = 0; i < row.shownFirst; ++i) {
        feed.append(pieces[i]);
    }
    // Waiting here makes sure the rest meets a control that already shows text, and is not merged
    // with the first pieces while they still wait.
    if (row.shownFirst > 0) {
        showsAll(row.shownFirst);
    }
    for (qsizetype i = row.shownFirst; i < pieces.size(); ++i) {
        feed.append(pieces[i]);
    }
    showsAll(pieces.size());

    EXPECT_GE(insertions, row.leastInsertions);
    // One unfinished chunk is allowed only when the text itself stops in mid-line. All the present
    // rows end with a line feed, so for them the limit is 0.
    EXPECT_LE(cutInsertions, pieces.last().endsWith(u'\n') ? 0 : 1);
    EXPECT_LE(document->blockCount(), TranscriptFeed::kMostLines + 1);
    EXPECT_TRUE(control.textCursor().atEnd());
    EXPECT_FALSE(control.textCursor().hasSelection());
}

// The division rounds down to whole pieces of 700 lines, so the first part may be up to 699 lines
// short of the cap or of twice the cap. The later pieces more than make up for that.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChunkedInsertion,
    testing::Values(
        ChunkRow{"ManySmallPieces", manySmallPieces, 0, 2},
        ChunkRow{"OnePieceOfManyChunks", onePieceOfManyChunks, 0, 4},
        ChunkRow{"LinesGoingOnAcrossPieces", linesGoingOnAcrossPieces, 0, 2},
        ChunkRow{"LineBreaksInsideChat", lineBreaksInsideChat, 0, 2},
        ChunkRow{"OverTheCap", overTheCap, 0, 2},
        ChunkRow{"MoreForAFullControl", moreForAFullControl, TranscriptFeed::kMostLines / 700, 2},
        // The control started afresh with the newest lines keeps its cap.
        ChunkRow{"MoreAfterStartingAfresh", overTheCap, 2 * TranscriptFeed::kMostLines / 700, 2}),
    RowName());

// While arrivals keep coming, a chunk goes in at most every kFloodGapMs; when they stop, the
// rest goes in without another arrival.
TEST(TranscriptFlood, ShowsChunksNowAndThenAndTheRestWhenItEnds) {
    QPlainTextEdit control;
    TranscriptFeed feed(control, [] { return true; });
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> appends;
    // When each insertion came, and how many arrivals were in by then: an arrival in the same
    // millisecond as an insertion may come after it.
    struct Insertion {
        qint64 at;
        size_t arrivals;
    };
    std::vector<Insertion> insertions;
    // The size of the arrival list is stored with the time, so that each insertion can later be
    // matched with the last arrival before it.
    QObject::connect(control.document(), &QTextDocument::contentsChange, [&](int, int, int added) {
        if (added > 0) {
            insertions.push_back({clock.elapsed(), appends.size()});
        }
    });
    QString everything;
    int line = 0;
    constexpr qint64 kFloodMs = 1500;
    while (clock.elapsed() < kFloodMs) {
        QCoreApplication::processEvents();
        // At most one arrival per millisecond, so the recorded times strictly increase. Events are
        // still processed on each pass, which lets the feed's timers fire.
        if (!appends.empty() && clock.elapsed() == appends.back()) {
            continue;
        }
        QString piece;
        for (int i = 0; i < 20; ++i) {
            piece += chatLine(++line);
        }
        everything += piece;
        // Recorded before the append, so an insertion made inside that call already counts this
        // arrival. It also keeps the arrival count at 1 or more, which the index below relies on.
        appends.push_back(clock.elapsed());
        feed.append(piece);
    }
    // Copied before the wait below, which lets in further insertions that belong to the time after
    // the flood.
    const std::vector<Insertion> duringFlood = insertions;

    const QString expected = shownAtOnce(everything);
    EXPECT_TRUE(shows(control, expected)) << firstDifference(control.toPlainText(), expected);
    EXPECT_TRUE(control.textCursor().atEnd());

    // With fewer than two insertions the loop below would compare nothing and the test would pass
    // without proof.
    ASSERT_GE(duringFlood.size(), 2U);
    for (size_t i = 1; i < duringFlood.size(); ++i) {
        // Two insertions may stand close together only if the later one came after a quiet spell,
        // measured from the last arrival known at that moment.
        const qint64 at = duringFlood[i].at;
        const qint64 before = duringFlood[i - 1].at;
        const qint64 lastAppend = appends[duringFlood[i].arrivals - 1];
        // Less a millisecond: both clocks count whole ones.
        EXPECT_TRUE(at - before >= TranscriptFeed::kFloodGapMs - 1 ||
                    at - lastAppend >= TranscriptFeed::kQuietMs - 1)
            << "insertion " << i << " at " << at << " ms, the one before at " << before
            << " ms, the last arrival at " << lastAppend << " ms";
    }
}

// The waiting text against the same operations on one string, as the feed kept it before.
qsizetype afterLines(const QString& text, qsizetype lines) {
    // Gives the position just after the given number of line feeds: in "a\nbb\nc" two lines end at
    // 5. With too few line feeds it gives the text's length, so an unfinished last line is passed
    // over too.
    qsizetype at = 0;
    for (qsizetype i = 0; i < lines && at < text.size(); ++i) {
        const qsizetype feed = text.indexOf(u'\n', at);
        if (feed < 0) {
            return text.size();
        }
        at = feed + 1;
    }
    return at;
}

qsizetype keepingLast(const QString& text, qsizetype characters) {
    if (text.size() <= characters) {
        return 0;
    }
    // The search starts one character before the tail, so a tail that begins exactly on a line is
    // kept whole. In "a\r\nbb\r\n", 7 long, a limit of 4 finds the feed at 2 and keeps "bb\r\n"; a
    // limit of 3 finds the one at 6 and keeps nothing.
    const qsizetype feed = text.indexOf(u'\n', text.size() - characters - 1);
    return feed < 0 ? text.size() : feed + 1;
}

QString keptNewest(const QString& text, qsizetype lines, qsizetype characters) {
    // Only line feeds count as lines, so an unfinished last line comes on top of the limit. For
    // "abc\r\nde\r\nfg\r\nh" and one line, 3 - 1 = 2 lines go and "fg\r\nh" stays. The later of
    // the two cut positions then satisfies both limits.
    const qsizetype drop = std::max<qsizetype>(0, text.count(u'\n') - lines);
    return text.mid(std::max(afterLines(text, drop), keepingLast(text, characters)));
}

QString takeAll(WaitingText& waiting) {
    // Half the maximum is beyond any text here and leaves room for adding a position to it without
    // overflow.
    return waiting.take(std::numeric_limits<qsizetype>::max() / 2);
}

struct WaitingRow {
    const char* name;
    QStringList pieces;
};

void PrintTo(const WaitingRow& row, std::ostream* os) {
    *os << row.name;
}

class WaitingTextTest : public testing::TestWithParam<WaitingRow> {
protected:
    // Appends to whatever is still waiting, so a test that calls it in a loop must empty the
    // buffer before the next round.
    void fill() {
        for (const QString& piece : GetParam().pieces) {
            waiting.append(piece);
        }
    }

    QString whole() const { return GetParam().pieces.join(QString()); }

    WaitingText waiting;
};

TEST_P(WaitingTextTest, GivesChunksThatEndWithALine) {
    const QString text = whole();
    // A budget is a least size, not a limit. With 5, the lines "a", "bb", "ccc" and "dddd", each
    // with CR LF, must come as chunks of 7, 5 and 6 characters; with 0 they come one at a time.
    for (const qsizetype budget : {0, 1, 2, 5, 13, 100000}) {
        fill();
        QString taken;
        while (!waiting.isEmpty()) {
            const QString chunk = waiting.take(budget);
            // Stops the test at once, since an empty chunk would keep this loop running for ever.
            ASSERT_FALSE(chunk.isEmpty());
            taken += chunk;
            EXPECT_EQ(waiting.size(), text.size() - taken.size());
            EXPECT_EQ(waiting.lines(), text.mid(taken.size()).count(u'\n'));
            // Only the last chunk may lack a line end or fall short of the budget. For the others,
            // the part before their final line must be below the budget, or that line was not
            // needed.
            if (!waiting.isEmpty()) {
                EXPECT_TRUE(chunk.endsWith(u'\n')) << budget;
                // As short as the budget and the line ends allow.
                EXPECT_LE(chunk.left(chunk.size() - 1).lastIndexOf(u'\n') + 1,
                          std::max<qsizetype>(0, budget - 1))
                    << budget;
            }
            EXPECT_TRUE(chunk.size() >= budget || waiting.isEmpty()) << budget;
        }
        EXPECT_EQ(taken, text) << budget;
    }
}

TEST_P(WaitingTextTest, KeepsTheNewestWholeLinesAsOneTextWould) {
    const QString text = whole();
    const qsizetype big = 1000000;
    // The last two pairs are one character and one line too tight, so the oldest line has to go.
    // Where the text has no line feed, the last pair asks for -1 lines: one line is then dropped,
    // which is the whole text, and nothing is expected to remain.
    for (const auto& [lines, characters] :
         std::vector<std::pair<qsizetype, qsizetype>>{{big, big},
                                                      {0, big},
                                                      {1, big},
                                                      {3, big},
                                                      {big, 0},
                                                      {big, 1},
                                                      {big, 5},
                                                      {2, 9},
                                                      {5, 3},
                                                      {big, text.size() - 1},
                                                      {text.count(u'\n') - 1, big}}) {
        fill();
        waiting.keepNewest(lines, characters);
        const QString expected = keptNewest(text, lines, characters);
        EXPECT_EQ(waiting.size(), expected.size()) << lines << " " << characters;
        EXPECT_EQ(waiting.lines(), expected.count(u'\n')) << lines << " " << characters;
        // Taking everything also empties the buffer for the next pair.
        EXPECT_EQ(takeAll(waiting), expected) << lines << " " << characters;
    }
}

QString varyingLines() {
    QString text;
    for (int i = 0; i < 50; ++i) {
        // Lengths run from 0 to 6 letters and start again, so empty lines occur: i = 0 gives a
        // bare CR LF and i = 8 gives "i". The 50 lines have 247 characters in all.
        text += QString(i % 7, QChar(u'a' + i % 26)) + QStringLiteral("\r\n");
    }
    return text;
}

// The rows put line ends at awkward places: a CR LF split over two pieces, empty pieces, no line
// feed at all, and a "tail" that is finished only by the CR LF opening the next piece.
INSTANTIATE_TEST_SUITE_P(
    Rows, WaitingTextTest,
    testing::Values(WaitingRow{"WholeLines", {"a\r\n", "bb\r\n", "ccc\r\n", "dddd\r\n"}},
                    WaitingRow{"LinesAcrossPieces", {"ab", "c\r", "\nd", "e\r\nf", "g\r\n", "h"}},
                    WaitingRow{"NoLineEnd", {"abc", "def"}},
                    WaitingRow{"EmptyPiecesAndLoneFeeds",
                               {"", "\n", "\n\n", "x", "", "\r\n", "yz\n"}},
                    WaitingRow{"OneLongPiece", {varyingLines()}},
                    WaitingRow{"ManyLinesAPiece", {varyingLines(), "tail", varyingLines()}}),
    RowName());

}  // namespace
