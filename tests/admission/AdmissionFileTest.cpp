/*
 * Checks AdmissionFile against a real Entry.ZQV in a temporary folder: bytes are put in place, a
 * method is called, and its result, the boxes shown and the bytes left behind are compared. The
 * groups follow an address on its way: it is fitted to fifteen bytes, looked up among records 1 to
 * 998, and written as an eighteen-byte record at a given position. The last group puts something
 * unusable in the file's place and expects the reason to reach the caller, with no descriptor left
 * open.
 */
#include "admission/AdmissionFile.h"

#include "AdmissionRecordBytes.h"
#include "FakeServerView.h"
#include "FileBytes.h"
#include "QtPrinters.h"
#include "RowName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCautionText =
    QStringLiteral("File Is Full .\r\nYou Must Delete Other User Or Arrange File Of Entry.ZQV .");

using AdmissionRecordBytes::deleted;
using AdmissionRecordBytes::live;
using AdmissionRecordBytes::record;

QByteArray addressOf(int position) {
    return "10.0." + QByteArray::number(position / 256) + "." + QByteArray::number(position % 256);
}

// Records 1 to `count` in use, each live with an address of its own unless `deletedToo`.
QByteArray records(int count, bool deletedToo = false) {
    QByteArray bytes;
    for (int n = 1; n <= count; ++n) {
        bytes += deletedToo ? deleted() : live(qint16(n), addressOf(n));
    }
    return bytes;
}

// Counts what this process has open, through Linux's /proc. The System filter adds pipes, sockets
// and devices to the plain files. Only the difference between two calls means anything, because
// the process holds other descriptors as well.
int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

class AdmissionFileFixture : public testing::Test {
protected:
    QString entryPath() const { return dir.filePath(QStringLiteral("Entry.ZQV")); }

    QTemporaryDir dir;
    AdmissionFile file{QDir(dir.path())};
    FakeServerView view;
};

// --- fitting the key -------------------------------------------------------------------------

struct FitRow {
    const char* name;
    QString address;
    // The full fifteen bytes, filling spaces included; double-byte characters are given as the
    // bytes they become.
    QByteArray fitted;
};

class FitAddressTest : public testing::TestWithParam<FitRow> {};

TEST_P(FitAddressTest, GivesFifteenBytesOfWholeCharacters) {
    EXPECT_EQ(AdmissionFile::fitAddress(GetParam().address), GetParam().fitted);
}

// The limit counts bytes, not characters. Thirteen digits and one double-byte character fill the
// field exactly; eight double-byte characters would need sixteen bytes, so seven stay and a space
// fills the fifteenth. Of sixteen half-width characters the first fifteen stay. Trailing spaces
// cannot be told from the filling and so make no different key, while a leading space does.
INSTANTIATE_TEST_SUITE_P(
    Rows, FitAddressTest,
    testing::Values(FitRow{"Short", "10.0.0.1", "10.0.0.1       "},
                    FitRow{"ExactlyFifteen", "192.168.100.200", "192.168.100.200"},
                    FitRow{"LongerCutAfterFifteen", "192.168.100.2001", "192.168.100.200"},
                    FitRow{"TrailingSpacesVanish", "10.0.0.1  ", "10.0.0.1       "},
                    FitRow{"LeadingSpaceKept", " 10.0.0.1", " 10.0.0.1      "},
                    FitRow{"Empty", "", "               "},
                    FitRow{"DoubleByte", QString::fromUtf8("あいう"),
                           "\x82\xa0\x82\xa2\x82\xa4         "},
                    FitRow{"DoubleByteFillsTheField", QString::fromUtf8("1234567890123あ"),
                           "1234567890123\x82\xa0"},
                    // The half that would not fit goes, and a space takes its place.
                    FitRow{"HalfCharacterNeverArises", QString::fromUtf8("12345678901234あ"),
                           "12345678901234 "},
                    FitRow{"SixteenBytesOfDoubleBytes", QString::fromUtf8("あいうえおかきく"),
                           "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab "},
                    FitRow{"HalfWidthKanaTakesOneByte", QString::fromUtf8("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ"),
                           "\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xbb\xbc\xbd\xbe\xbf"}),
    RowName());

// --- lookups -----------------------------------------------------------------------------------

struct LookupRow {
    const char* name;
    QByteArray entries;
    QString address;
    // 1 for a live match, 0 for an address not listed and 999 when no record is left. The
    // recordNumber beside it is then the match, the first empty record or 999.
    qint16 lookupOutcome;
    qint16 recordNumber;
};

class SearchIPTest : public AdmissionFileFixture, public testing::WithParamInterface<LookupRow> {};

TEST_P(SearchIPTest, FindsTheLowestLiveMatchOrTheFirstEmptyRecord) {
    const LookupRow& row = GetParam();
    writeFile(entryPath(), row.entries);

    const Result<AdmissionLookup> lookup = file.SearchIP(view, row.address);

    ASSERT_TRUE(lookup.ok()) << lookup.reason().toStdString();
    EXPECT_EQ(lookup.value().lookupOutcome, row.lookupOutcome);
    EXPECT_EQ(lookup.value().recordNumber, row.recordNumber);
    // A full file is the one result here for which the lookup shows a box itself; the others just
    // go back to the caller.
    if (row.lookupOutcome == AdmissionFile::kFileFull) {
        ASSERT_EQ(view.boxes.size(), 1u);
        EXPECT_EQ(view.boxes[0].title, QStringLiteral("Caution"));
        EXPECT_EQ(view.boxes[0].text, kCautionText);
    } else {
        EXPECT_TRUE(view.boxes.empty());
    }
    EXPECT_EQ(readFile(entryPath()), row.entries);  // a lookup never writes
}

const QByteArray kTwoLive = live(1, "10.0.0.1") + live(2, "10.0.0.2");
// The deleted record's address is blank, and so is "" once fitted. The row EmptyAddressNotListed
// shows that they still do not match, because a deleted record is passed over.
const QByteArray kFirstDeleted = deleted() + live(2, "10.0.0.2");
const QByteArray kSameAtThreeAndSeven =
    live(1, "10.0.0.1") + live(2, "10.0.0.2") + live(3, "10.0.0.9") + live(4, "10.0.0.4") +
    live(5, "10.0.0.5") + live(6, "10.0.0.6") + live(7, "10.0.0.9");

INSTANTIATE_TEST_SUITE_P(
    Rows, SearchIPTest,
    testing::Values(
        LookupRow{"EmptyFile", "", "10.0.0.1", 0, 1},
        LookupRow{"ListedAtTwo", kTwoLive, "10.0.0.2", 1, 2},
        LookupRow{"NotListed", kTwoLive, "10.0.0.3", 0, 3},
        LookupRow{"ShorterAddressNotListed", kTwoLive, "10.0.0", 0, 3},
        LookupRow{"LongerAddressNotListed", kTwoLive, "10.0.0.22", 0, 3},
        LookupRow{"TrailingSpacesMatch", kTwoLive, "10.0.0.2  ", 1, 2},
        LookupRow{"LeadingSpaceDoesNotMatch", kTwoLive, " 10.0.0.2", 0, 3},
        LookupRow{"CaseCounts", live(1, "host.lan"), "HOST.LAN", 0, 2},
        LookupRow{"FirstFifteenOfSixteen", live(1, "192.168.100.200"), "192.168.100.2001", 1, 1},
        LookupRow{"DeletedRecordSkipped", kFirstDeleted, "10.0.0.2", 1, 2},
        LookupRow{"DeletedAddressNotListed", kFirstDeleted, "10.0.0.1", 0, 3},
        LookupRow{"EmptyAddressNotListed", kFirstDeleted, "", 0, 3},
        LookupRow{"LowestOfTwoLiveWins", kSameAtThreeAndSeven, "10.0.0.9", 1, 3},
        LookupRow{"StopsAtAnEmptyRecord",
                  live(1, "10.0.0.1") + QByteArray(18, '\0') + live(3, "10.0.0.3"), "10.0.0.3", 0,
                  2},
        LookupRow{"AnyOtherNumberIsLive",
                  record(12345, "10.0.0.1", '/') + record(-2, "10.0.0.2", '/'), "10.0.0.2", 1, 2},
        // Missing bytes of a short last record read as zero: its number 2 makes it live, its
        // address "10.0.0." plus zero bytes matches nothing.
        LookupRow{"ShortLastRecord", live(1, "10.0.0.1") + live(2, "10.0.0.2").left(9), "10.0.0.2",
                  0, 3},
        LookupRow{"LoneByteOfLiveRecord", live(1, "10.0.0.1") + QByteArray("\x05", 1), "10.0.0.2",
                  0, 3},
        LookupRow{"LoneZeroByteIsEmpty", live(1, "10.0.0.1") + QByteArray(1, '\0'), "10.0.0.2", 0,
                  2},
        LookupRow{"DoubleByteAddress", live(1, "\x82\xa0\x82\xa2\x82\xa4"),
                  QString::fromUtf8("あいう"), 1, 1},
        LookupRow{"CutCharacterReadsAsSpace", live(1, "12345678901234"),
                  QString::fromUtf8("12345678901234あ"), 1, 1},
        LookupRow{"FullFileLiveAt500", records(998), QString::fromLatin1(addressOf(500)), 1, 500},
        LookupRow{"FullFileNotListed", records(998), "10.9.9.9", 999, 999},
        LookupRow{"FullOfDeletedRecords", records(998, true), "10.9.9.9", 999, 999},
        // Record 999 and behind it are never examined.
        LookupRow{"RecordsPast998NotExamined", records(998) + live(999, "10.9.9.9"), "10.9.9.9",
                  999, 999}),
    RowName());

// A missing file is no failure but counts as an empty list, whose first empty record is 1.
TEST_F(AdmissionFileFixture, LookupWithoutFileCreatesItEmpty) {
    const Result<AdmissionLookup> lookup = file.SearchIP(view, QStringLiteral("10.0.0.1"));

    ASSERT_TRUE(lookup.ok()) << lookup.reason().toStdString();
    EXPECT_EQ(lookup.value().lookupOutcome, AdmissionFile::kNotListed);
    EXPECT_EQ(lookup.value().recordNumber, 1);
    EXPECT_EQ(readFile(entryPath()), QByteArray());
}

TEST_F(AdmissionFileFixture, WriteProtectedFileCanStillBeLookedUp) {
    writeFile(entryPath(), live(1, "10.0.0.1"));
    // Without write permission the lookup can succeed only if it does not insist on opening the
    // file for writing. For root the permission bits do not apply, so the check means something
    // only under an ordinary user.
    ASSERT_TRUE(QFile::setPermissions(entryPath(), QFile::ReadOwner | QFile::ReadGroup));

    const Result<AdmissionLookup> lookup = file.SearchIP(view, QStringLiteral("10.0.0.1"));

    ASSERT_TRUE(lookup.ok()) << lookup.reason().toStdString();
    EXPECT_EQ(lookup.value().lookupOutcome, AdmissionFile::kListed);
}

// --- writing -----------------------------------------------------------------------------------

TEST_F(AdmissionFileFixture, WritesEighteenBytesInPlaceAndKeepsTheRest) {
    writeFile(entryPath(), kTwoLive);

    // Record 3 begins at byte 36, right behind the two records, so the file grows from 36 to 54
    // bytes.
    ASSERT_TRUE(file.writeRecord(3, AdmissionRecord::live(3, QStringLiteral("10.0.0.3"))).ok());
    EXPECT_EQ(readFile(entryPath()), kTwoLive + live(3, "10.0.0.3"));

    ASSERT_TRUE(file.writeRecord(1, AdmissionRecord::deleted()).ok());
    // Spelled out instead of taken from deleted(), so that the layout is checked without that
    // helper: two bytes of number, fifteen spaces of address and one more space.
    EXPECT_EQ(readFile(entryPath()), QByteArray::fromHex("e703") + QByteArray(15, ' ') + ' ' +
                                         live(2, "10.0.0.2") + live(3, "10.0.0.3"));
}

TEST_F(AdmissionFileFixture, WritingPastTheEndLeavesEmptyRecordsBetween) {
    ASSERT_TRUE(file.writeRecord(3, AdmissionRecord::live(3, QStringLiteral("10.0.0.3"))).ok());
    EXPECT_EQ(readFile(entryPath()), QByteArray(36, '\0') + live(3, "10.0.0.3"));

    const Result<AdmissionLookup> lookup = file.SearchIP(view, QStringLiteral("10.0.0.3"));
    ASSERT_TRUE(lookup.ok());
    EXPECT_EQ(lookup.value().lookupOutcome, AdmissionFile::kNotListed);
    // The zero bytes of record 1 end the search before it reaches record 3, so an address written
    // behind a gap is not found. A caller entering an address therefore has to write at the number
    // that a lookup gave it.
    EXPECT_EQ(lookup.value().recordNumber, 1);
}

TEST_F(AdmissionFileFixture, WrittenAddressIsCutAtAWholeCharacter) {
    const QString address = QString::fromUtf8("12345678901234あ");
    // Fourteen digits leave one byte, but the last character needs two, so it is dropped whole and
    // a space is stored, just as fitAddress does for a lookup.
    ASSERT_TRUE(file.writeRecord(1, AdmissionRecord::live(1, address)).ok());
    EXPECT_EQ(readFile(entryPath()), live(1, "12345678901234 "));
}

TEST_F(AdmissionFileFixture, PositionsOutsideTheFileAreRefused) {
    writeFile(entryPath(), kTwoLive);
    // 0 and 999 are the nearest numbers outside the range 1 to 998; the other two lie one step
    // further out.
    for (const int position : {0, -1, 999, 1000}) {
        SCOPED_TRACE(position);
        const Outcome written =
            file.writeRecord(position, AdmissionRecord::live(1, QStringLiteral("10.0.0.9")));
        EXPECT_FALSE(written.ok());
        EXPECT_FALSE(written.reason().isEmpty());
    }
    // A refused write must not lengthen the file either: a record at 999 would have stretched it
    // to 999 * 18 = 17982 bytes.
    EXPECT_EQ(readFile(entryPath()), kTwoLive);
}

// --- failures ----------------------------------------------------------------------------------

struct FailureRow {
    const char* name;
    std::function<void(const QString& temporary)> prepare;
    const char* directory;         // within the temporary folder
    // 0 in the rows that give `reason`, where the system's text is not asked for.
    int error;                     // the system's reason the caller must be given
    const char* reason = nullptr;  // the reason, where it is not the system's
};

// Not built on AdmissionFileFixture, which ties its file to the temporary folder itself; a row
// here chooses the folder and prepares it before the AdmissionFile is made.
class AdmissionFailureTest : public testing::TestWithParam<FailureRow> {};

TEST_P(AdmissionFailureTest, FailureGoesToTheCallerWithTheReason) {
    const FailureRow& row = GetParam();
    QTemporaryDir temporary;
    row.prepare(temporary.path());
    const AdmissionFile file(QDir(temporary.filePath(QString::fromLatin1(row.directory))));
    FakeServerView view;
    // The system's wording depends on the locale, so it is fetched at run time instead of being
    // written down. The checks look for it inside the returned reason and ignore case, which
    // leaves the text around it free.
    const QString reason = row.reason ? QString::fromLatin1(row.reason)
                                      : QString::fromLocal8Bit(std::strerror(row.error));

    const Result<AdmissionLookup> lookup = file.SearchIP(view, QStringLiteral("10.0.0.1"));
    EXPECT_FALSE(lookup.ok());
    EXPECT_TRUE(lookup.reason().contains(reason, Qt::CaseInsensitive))
        << lookup.reason().toStdString();

    const Outcome written =
        file.writeRecord(1, AdmissionRecord::live(1, QStringLiteral("10.0.0.1")));
    EXPECT_FALSE(written.ok());
    EXPECT_TRUE(written.reason().contains(reason, Qt::CaseInsensitive))
        << written.reason().toStdString();

    // These failures are only returned. Showing them is left to the caller, as the editor does
    // with its "DataBase" box.
    EXPECT_TRUE(view.boxes.empty());
}

// In ParentIsAFile the folder's path leads through a plain file, so the system answers ENOTDIR
// before Entry.ZQV is even reached. The FIFO and the link are turned down with reasons of the
// program's own, not the system's.
INSTANTIATE_TEST_SUITE_P(
    Rows, AdmissionFailureTest,
    testing::Values(
        FailureRow{"EntryIsADirectory",
                   [](const QString& temporary) { QDir(temporary).mkdir("Entry.ZQV"); }, ".",
                   EISDIR},
        FailureRow{"ParentIsAFile",
                   [](const QString& temporary) { writeFile(temporary + "/plain", "x"); },
                   "plain/work", ENOTDIR},
        // Opening a FIFO would wait for a writer for good.
        FailureRow{"EntryIsAFifo",
                   [](const QString& temporary) {
                       ASSERT_EQ(mkfifo(qPrintable(temporary + "/Entry.ZQV"), 0644), 0);
                   },
                   ".", 0, "it is a FIFO, not a file"},
        FailureRow{"EntryIsADanglingLink",
                   [](const QString& temporary) {
                       ASSERT_EQ(symlink("elsewhere", qPrintable(temporary + "/Entry.ZQV")), 0);
                   },
                   ".", 0, "it is a symbolic link"}),
    RowName());

// A link named Entry.ZQV is neither read nor written through; the file it points to stays as
// it is.
TEST_F(AdmissionFileFixture, LinkedFileLeavesItsTargetAlone) {
    const QByteArray target = records(2);
    writeFile(dir.filePath("target"), target);
    ASSERT_EQ(symlink(qPrintable(dir.filePath("target")), qPrintable(entryPath())), 0);

    // The target holds this address in record 2 and has room for record 3, so both calls would
    // succeed if the link were followed.
    const Result<AdmissionLookup> lookup = file.SearchIP(view, QString::fromLatin1(addressOf(2)));
    EXPECT_FALSE(lookup.ok());
    EXPECT_EQ(lookup.reason(), QStringLiteral("it is a symbolic link"));
    const Outcome written =
        file.writeRecord(3, AdmissionRecord::live(3, QStringLiteral("10.0.0.3")));
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(written.reason(), QStringLiteral("it is a symbolic link"));

    EXPECT_EQ(readFile(dir.filePath("target")), target);
    EXPECT_TRUE(view.boxes.empty());
}

// The listing reads the file as the lookup does: a FIFO in its place is refused, not waited on.
TEST_F(AdmissionFileFixture, ListingRefusesAFifo) {
    ASSERT_EQ(mkfifo(qPrintable(entryPath()), 0644), 0);
    const Result<QList<ListedAddress>> listed = file.listAddresses();
    EXPECT_FALSE(listed.ok());
    EXPECT_EQ(listed.reason(), QStringLiteral("it is a FIFO, not a file"));
}

TEST_F(AdmissionFileFixture, FileIsClosedOnEveryPath) {
    writeFile(entryPath(), records(998));
    // Taken once the file is written, so that only the calls below can change the count. They
    // leave by different ways: a match, a full file, a refused position, a finished write, and a
    // folder path under which nothing can be opened.
    const int before = openDescriptors();

    EXPECT_TRUE(file.SearchIP(view, QString::fromLatin1(addressOf(7))).ok());
    EXPECT_TRUE(file.SearchIP(view, QStringLiteral("10.9.9.9")).ok());  // full
    EXPECT_FALSE(file.writeRecord(999, AdmissionRecord::deleted()).ok());
    EXPECT_TRUE(file.writeRecord(7, AdmissionRecord::deleted()).ok());
    const AdmissionFile unusable{QDir(entryPath())};  // a folder that is a file
    EXPECT_FALSE(unusable.SearchIP(view, QStringLiteral("10.0.0.1")).ok());
    EXPECT_FALSE(unusable.writeRecord(1, AdmissionRecord::deleted()).ok());

    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
