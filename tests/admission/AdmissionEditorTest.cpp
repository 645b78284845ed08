/*
 * Drives the admission editor through a fake pair of controls against a real record file in a
 * temporary folder, and compares captions, boxes and file bytes. Text put into the fake reaches
 * the editor at once; the editor may answer with a caption or a box, and entryOrDelete() then acts
 * on the text that stands there. The fixture ties editor, file and fake server view together
 * afresh for a test. Parameterised suites vary the typing, the address and what others do before
 * the click; single tests include a held lock, a full file and an unusable path.
 */
#include "admission/AdmissionEditor.h"
#include "admission/AdmissionEditorView.h"

#include "AdmissionRecordBytes.h"
#include "FakeServerView.h"
#include "QtPrinters.h"
#include "RowName.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A failing row is named, not dumped byte by byte.
template <typename Row>
requires requires(const Row& row) {
    // Keeps the template to types with a `name`; for others googletest falls back on its own
    // printing.
    row.name;
}
// Googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the row types.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

using AdmissionRecordBytes::deleted;
using AdmissionRecordBytes::live;

// Builds the captions expected from typing: times(7, kEntry) << kDelete stands for eight keys, the
// last of which completes a listed address.
QStringList times(int count, const QString& caption) {
    QStringList captions;
    for (int i = 0; i < count; ++i) {
        captions << caption;
    }
    return captions;
}

const QString kEntry = QStringLiteral("Entry");
const QString kDelete = QStringLiteral("Delete");

// The two controls as the settings window provides them: every change of the text reaches the
// editor, also one the editor makes itself; an unchanged text is no change.
class RecordingEditorView : public AdmissionEditorView {
public:
    QString addressText() const override { return text; }
    // The text is stored before the editor is told, so that addressText() already gives the new
    // one. The editor may set the text from within addressChanged(), as it does when the file is
    // full; that call comes back in here, and the early return for an unchanged text keeps such a
    // round from going on.
    void setAddressText(const QString& newText) override {
        if (newText == text) {
            return;
        }
        text = newText;
        editor->addressChanged();
    }
    QString buttonCaption() const override { return caption; }
    // Unlike the text, a caption equal to the present one is recorded too. That is what lets a
    // test count lookups: eight keys that all lead to "Entry" leave eight entries.
    void setButtonCaption(const QString& newCaption) override {
        caption = newCaption;
        captionsSet << newCaption;
    }

    // Appends to whatever the box holds at that moment, one UTF-16 unit at a time, so the editor
    // sees all the prefixes. If the editor empties the box midway, the next key starts a new text.
    void type(const QString& keys) {
        for (const QChar key : keys) {
            setAddressText(text + key);
        }
    }

    QString text;
    QString caption;
    QStringList captionsSet;  // every caption set, in order: one per lookup, one per write
    // Has to be set before the first change of text, since setAddressText() calls through it
    // unchecked; the fixture's constructor does so.
    AdmissionEditor* editor = nullptr;
};

// The members are built in the order they are declared: the file needs the folder's path, and the
// editor takes references to the view, the controls and the file. The folder comes first and so is
// removed last, after the objects that use it are gone.
class AdmissionEditorTest : public testing::Test {
protected:
    // The controls and the editor refer to one another, so this half of the link can be made only
    // once both exist.
    AdmissionEditorTest() { controls.editor = &editor; }

    // A fatal failure here makes googletest skip the test body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path() const { return QDir(dir.path()).filePath(QStringLiteral("Entry.ZQV")); }

    // Replaces the whole content. An empty array still creates an empty file, which is a different
    // start from no file at all. A failed ASSERT leaves only this helper; the calling test goes
    // on, already marked as failed.
    void writeFile(const QByteArray& bytes) const {
        QFile out(path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    // A missing file and an empty one both compare equal to QByteArray(); a test that must tell
    // them apart asks QFile::exists().
    QByteArray readFile() const {
        QFile in(path());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // A folder in place of the file: it can be neither opened, read nor written, even by root.
    void makeFileUnusable() const {
        // The file has to go first, since mkdir() fails while something else has the name. The
        // result is not checked because there may be no file yet.
        QFile::remove(path());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Entry.ZQV")));
    }

    // Leaves the path free, with neither folder nor file, so a file found there later was made by
    // the editor's own work.
    void makeFileUsableAgain() const {
        ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("Entry.ZQV")));
    }

    // Records 1 to 998 all live, none of them for 10.0.0.x.
    static QByteArray fullFile() {
        QByteArray bytes;
        // 998 is the last place a record can have: with all of them taken, a lookup of an unlisted
        // address ends in the "Caution" box.
        for (qint16 position = 1; position <= 998; ++position) {
            bytes += live(position, fullFileAddress(position));
        }
        return bytes;
    }

    static QByteArray fullFileAddress(int position) {
        return QByteArray("10.1.") + QByteArray::number(position / 256) + '.' +
               QByteArray::number(position % 256);
    }

    QTemporaryDir dir;
    FakeServerView serverView;
    RecordingEditorView controls;
    AdmissionFile file{QDir(dir.path())};
    AdmissionEditor editor{serverView, controls, file};
};

// What the operator does with the two controls, one step of a sequence.
struct Step {
    // Type makes one change of text per key, Paste a single one for the whole text. EmptyByHand
    // clears the box without a click, and Click presses the button.
    enum Kind { Type, Paste, EmptyByHand, Click } kind;
    QString text;             // the keys typed, or the text pasted whole
    QStringList captionsSet;  // the captions the step sets, in order
    QString captionAfter;
};

struct TypingRow {
    std::string name;
    // A null array means that there is no file when the typing starts.
    QByteArray before;
    std::vector<Step> steps;
    QByteArray after;
};

class AdmissionEditorTyping : public AdmissionEditorTest,
                              public testing::WithParamInterface<TypingRow> {};

TEST_P(AdmissionEditorTyping, LooksUpEveryChangeAndWritesWhereItsOwnLookupPointed) {
    const TypingRow& row = GetParam();
    if (!row.before.isNull()) {
        writeFile(row.before);
    }
    for (const Step& step : row.steps) {
        SCOPED_TRACE(testing::Message()
                     << "step " << int(step.kind) << " '" << step.text.toStdString() << "'");
        // Cleared for each step, so that a row lists only the captions its own step brings about.
        controls.captionsSet.clear();
        switch (step.kind) {
            case Step::Type:
                controls.type(step.text);
                break;
            case Step::Paste:
                controls.setAddressText(step.text);
                break;
            case Step::EmptyByHand:
                controls.setAddressText(QString());
                break;
            case Step::Click:
                editor.entryOrDelete();
                break;
        }
        EXPECT_EQ(controls.captionsSet, step.captionsSet);
        EXPECT_EQ(controls.caption, step.captionAfter);
        // A click empties the box whether it wrote something or found it empty already. That
        // emptying reaches the editor as a change too, but an empty text is not looked up and sets
        // no caption.
        if (step.kind == Step::Click || step.kind == Step::EmptyByHand) {
            EXPECT_EQ(controls.text, QString());
        }
    }
    // The bytes are compared once, after the last step, and no step on the way may have raised a
    // box.
    EXPECT_EQ(readFile(), row.after);
    EXPECT_TRUE(serverView.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, AdmissionEditorTyping,
    testing::Values(
        TypingRow{"OneKeyAtATimeIntoNoFile",
                  QByteArray(),
                  {{Step::Type, "10.0.0.5", times(8, kEntry), kEntry}, {Step::Click, {}, {""}, ""}},
                  live(1, "10.0.0.5")},
        TypingRow{"LongerThanALiveAddress",
                  live(1, "10.0.0.1"),
                  {{Step::Type, "10.0.0.12", times(7, kEntry) << kDelete << kEntry, kEntry},
                   {Step::Click, {}, {""}, ""}},
                  live(1, "10.0.0.1") + live(2, "10.0.0.12")},
        TypingRow{"DeleteThenEnterAgainGoesBehindTheWrittenRecords",
                  live(1, "10.0.0.1") + live(2, "10.0.0.2"),
                  {{Step::Paste, "10.0.0.1", {kDelete}, kDelete},
                   {Step::Click, {}, {""}, ""},
                   {Step::Type, "10.0.0.1", times(8, kEntry), kEntry},
                   {Step::Click, {}, {""}, ""}},
                  deleted() + live(2, "10.0.0.2") + live(3, "10.0.0.1")},
        TypingRow{"EmptiedByHandKeepsTheCaptionAndClickDoesNothing",
                  live(1, "10.0.0.1"),
                  {{Step::Type, "10.0.0.1", times(7, kEntry) << kDelete, kDelete},
                   {Step::EmptyByHand, {}, {}, kDelete},
                   {Step::Click, {}, {}, kDelete},
                   {Step::Type, "10.0.0.3", times(8, kEntry), kEntry},
                   {Step::Click, {}, {""}, ""}},
                  live(1, "10.0.0.1") + live(2, "10.0.0.3")}),
    RowName());

// What an input method makes of an address (full-width digits and dots, an ideographic space) is
// the address meant; Entry takes nothing but a dotted IPv4 address, and refuses the rest with a
// warning that names the text as typed and leaves it in the box. Delete takes any listed text.
struct TypedAddressRow {
    std::string name;
    QByteArray before;
    QString typed;  // one character at a time, as an input method commits them
    QString caption;
    AdmissionEditor::Click click;
    QByteArray after;
};

class AdmissionEditorTypedAddress : public AdmissionEditorTest,
                                    public testing::WithParamInterface<TypedAddressRow> {};

TEST_P(AdmissionEditorTypedAddress, EntersOnlyADottedAddress) {
    const TypedAddressRow& row = GetParam();
    // Written even when `before` is null, so these rows start from an empty file rather than from
    // none.
    writeFile(row.before);
    controls.type(row.typed);
    // Checked before the click because the button does what its caption says; with the wrong
    // caption the results below would mean nothing.
    ASSERT_EQ(controls.caption, row.caption);

    EXPECT_EQ(editor.entryOrDelete(), row.click);
    EXPECT_EQ(readFile(), row.after);
    if (row.click == AdmissionEditor::Click::Refused) {
        ASSERT_EQ(serverView.boxes.size(), 1u);
        EXPECT_TRUE(serverView.boxes[0].warning);
        EXPECT_EQ(serverView.boxes[0].title, "DataBase");
        EXPECT_TRUE(serverView.boxes[0].text.startsWith('"' + row.typed + "\" Is Not A Dotted"))
            << serverView.boxes[0].text.toStdString();
        // A refusal leaves text and caption as they were, so the operator can correct the address
        // instead of typing it again.
        EXPECT_EQ(controls.text, row.typed);
        EXPECT_EQ(controls.caption, row.caption);
    } else {
        EXPECT_TRUE(serverView.boxes.empty());
        EXPECT_EQ(controls.text, QString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AdmissionEditorTypedAddress,
    testing::Values(
        TypedAddressRow{"FullWidthAddressIsEnteredAsAscii", QByteArray(),
                        QString::fromUtf8("１２７．０．０．９"), kEntry,
                        AdmissionEditor::Click::Written, live(1, "127.0.0.9")},
        TypedAddressRow{"IdeographicSpaceBehindIsFilling", live(1, "10.0.0.1"),
                        QString::fromUtf8("１０．０．０．２　"), kEntry,
                        AdmissionEditor::Click::Written, live(1, "10.0.0.1") + live(2, "10.0.0.2")},
        TypedAddressRow{"FullWidthFindsTheAsciiRecordToDelete", live(1, "127.0.0.9"),
                        QString::fromUtf8("１２７．０．０．９"), kDelete,
                        AdmissionEditor::Click::Written, deleted()},
        TypedAddressRow{"AnyListedTextCanBeDeleted", live(1, "abc") + live(2, "10.0.0.1"),
                        QString::fromUtf8("ａｂｃ"), kDelete, AdmissionEditor::Click::Written,
                        deleted() + live(2, "10.0.0.1")},
        TypedAddressRow{"SpacesOnlyAreRefused", QByteArray(), "   ", kEntry,
                        AdmissionEditor::Click::Refused, QByteArray()},
        TypedAddressRow{"UnfinishedAddressIsRefused", live(1, "10.0.0.1"), "10.0.0", kEntry,
                        AdmissionEditor::Click::Refused, live(1, "10.0.0.1")},
        TypedAddressRow{"SpaceInFrontIsRefused", QByteArray(), " 10.0.0.1", kEntry,
                        AdmissionEditor::Click::Refused, QByteArray()},
        TypedAddressRow{"LeadingZeroIsRefused", QByteArray(), "10.0.0.01", kEntry,
                        AdmissionEditor::Click::Refused, QByteArray()},
        TypedAddressRow{"CircledDigitsAreNoDigits", QByteArray(),
                        QString::fromUtf8("①０．０．０．１"), kEntry,
                        AdmissionEditor::Click::Refused, QByteArray()},
        TypedAddressRow{"FullWidthWordIsRefused", QByteArray(),
                        QString::fromUtf8("ｌｏｃａｌｈｏｓｔ"), kEntry,
                        AdmissionEditor::Click::Refused, QByteArray()}),
    RowName());

// The console's /entry! enters a text that is no address, as typed.
TEST_F(AdmissionEditorTest, AnyTextIsEnteredWhenTheCallerInsists) {
    controls.type("lan-host");
    // The lookup offers Entry for any unlisted text; whether it is an address is decided at the
    // click, which is where AnyText lifts the condition.
    ASSERT_EQ(controls.caption, kEntry);
    EXPECT_EQ(editor.entryOrDelete(AdmissionEditor::Entering::AnyText),
              AdmissionEditor::Click::Written);
    EXPECT_EQ(readFile(), live(1, "lan-host"));
    EXPECT_TRUE(serverView.boxes.empty());
}

// A join request looked up between the typing and the click: its result is the dispatcher's.
struct OtherLookupRow {
    std::string name;
    QString typed;
    QString caption;
    QString otherAddress;
    // The outcome, then the record number: {1, 1} is an address listed in record 1, {0, 3} an
    // unlisted one whose place would be record 3, behind the two that are there.
    AdmissionLookup otherResult;
    QByteArray after;
};

class AdmissionEditorOtherLookup : public AdmissionEditorTest,
                                   public testing::WithParamInterface<OtherLookupRow> {};

TEST_P(AdmissionEditorOtherLookup, DoesNotMoveTheWrite) {
    const OtherLookupRow& row = GetParam();
    writeFile(live(1, "10.0.0.1") + live(2, "10.0.0.2"));
    controls.type(row.typed);
    ASSERT_EQ(controls.caption, row.caption);

    // Goes through the same AdmissionFile object the editor uses, so a result kept there and
    // shared would show. In the first row the typing led to record 3 and this lookup leads to
    // record 1; a click that followed the later result would hit the record of 10.0.0.1.
    const Result<AdmissionLookup> other = file.SearchIP(serverView, row.otherAddress);
    ASSERT_TRUE(other.ok()) << other.reason().toStdString();
    EXPECT_EQ(other.value().lookupOutcome, row.otherResult.lookupOutcome);
    EXPECT_EQ(other.value().recordNumber, row.otherResult.recordNumber);

    editor.entryOrDelete();
    EXPECT_EQ(readFile(), row.after);
}

INSTANTIATE_TEST_SUITE_P(JoinRequests, AdmissionEditorOtherLookup,
                         testing::Values(OtherLookupRow{"ListedJoinBeforeEntry",
                                                        "10.0.0.7",
                                                        kEntry,
                                                        "10.0.0.1",
                                                        {1, 1},
                                                        live(1, "10.0.0.1") + live(2, "10.0.0.2") +
                                                            live(3, "10.0.0.7")},
                                         OtherLookupRow{"UnlistedJoinBeforeDelete",
                                                        "10.0.0.2",
                                                        kDelete,
                                                        "10.0.0.9",
                                                        {0, 3},
                                                        live(1, "10.0.0.1") + deleted()}),
                         RowName());

// Another writer (a subcommand, a console) changes the file between the typing and the click:
// the click looks the address up again under the lock and never writes over its record.
struct OtherWriterRow {
    std::string name;
    QByteArray before;
    QString typed;
    QString caption;
    // What the other writer leaves in the file while the operator has the caption.
    QByteArray meanwhile;
    AdmissionEditor::Click click;
    QByteArray after;
};

class AdmissionEditorOtherWriter : public AdmissionEditorTest,
                                   public testing::WithParamInterface<OtherWriterRow> {};

TEST_P(AdmissionEditorOtherWriter, ClickActsOnTheFileAsItIsThen) {
    const OtherWriterRow& row = GetParam();
    writeFile(row.before);
    controls.type(row.typed);
    ASSERT_EQ(controls.caption, row.caption);
    // Takes the place of the whole file after the caption is set and without any change of text,
    // so the editor gets no notice of it and its earlier lookup is out of date.
    writeFile(row.meanwhile);

    EXPECT_EQ(editor.entryOrDelete(), row.click);
    EXPECT_EQ(readFile(), row.after);
    // Both controls are emptied even where the click had nothing left to write, and no box tells
    // of it: the file already is as the operator wanted it.
    EXPECT_EQ(controls.text, QString());
    EXPECT_EQ(controls.caption, QString());
    EXPECT_TRUE(serverView.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AdmissionEditorOtherWriter,
    testing::Values(OtherWriterRow{"EntryGoesBehindTheRecordAnotherWriterJustUsed",
                                   live(1, "10.0.0.1"), "10.0.0.7", kEntry,
                                   live(1, "10.0.0.1") + live(2, "10.0.0.8"),
                                   AdmissionEditor::Click::Written,
                                   live(1, "10.0.0.1") + live(2, "10.0.0.8") + live(3, "10.0.0.7")},
                    OtherWriterRow{"EntryOfAnAddressAnotherWriterJustEnteredWritesNothing",
                                   QByteArray(), "10.0.0.7", kEntry, live(1, "10.0.0.7"),
                                   AdmissionEditor::Click::Nothing, live(1, "10.0.0.7")},
                    OtherWriterRow{"DeleteFollowsTheAddressWhereItStandsNow",
                                   live(1, "10.0.0.7") + live(2, "10.0.0.8"), "10.0.0.8", kDelete,
                                   deleted() + live(2, "10.0.0.7") + live(3, "10.0.0.8"),
                                   AdmissionEditor::Click::Written,
                                   deleted() + live(2, "10.0.0.7") + deleted()},
                    OtherWriterRow{"DeleteOfAnAddressAnotherWriterJustDeletedWritesNothing",
                                   live(1, "10.0.0.7") + live(2, "10.0.0.8"), "10.0.0.8", kDelete,
                                   live(1, "10.0.0.7") + deleted(), AdmissionEditor::Click::Nothing,
                                   live(1, "10.0.0.7") + deleted()}),
    RowName());

// The click's lock is held elsewhere for longer than any change takes: the click ends with its
// box after a bounded wait and writes nothing.
TEST_F(AdmissionEditorTest, ClickWhileAnotherProgramHoldsTheLockFailsWithItsReason) {
    controls.type("10.0.0.5");
    ASSERT_EQ(controls.caption, kEntry);
    // Opened without O_CREAT: the lookups of the typing above have already left a file at this
    // path. An flock() lock belongs to the open file description, so this descriptor shuts out
    // another one even within the same process and can play the other program.
    const int held = ::open(qPrintable(path()), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    EXPECT_EQ(editor.entryOrDelete(), AdmissionEditor::Click::Failed);
    ::close(held);
    ASSERT_EQ(serverView.boxes.size(), 1u);
    EXPECT_EQ(serverView.boxes[0].title, "DataBase");
    EXPECT_EQ(serverView.boxes[0].text,
              QStringLiteral("Can Not Lock %1 .\r\nanother program has held it locked for 2 "
                             "seconds")
                  .arg(path()));
    EXPECT_EQ(readFile(), QByteArray());
}

TEST_F(AdmissionEditorTest, FullFileShowsCautionAtTheFirstKeyAndEmptiesBoth) {
    writeFile(fullFile());
    // One key is enough: "1" is not listed and there is no place left for it, so the box comes
    // before an address is complete.
    controls.type("1");

    ASSERT_EQ(serverView.boxes.size(), 1u);
    EXPECT_EQ(serverView.boxes[0].title, "Caution");
    EXPECT_EQ(serverView.boxes[0].text,
              "File Is Full .\r\nYou Must Delete Other User Or Arrange File Of Entry.ZQV .");
    EXPECT_EQ(controls.text, QString());
    EXPECT_EQ(controls.caption, QString());

    // The box is empty by now, so the click has no address to act on and the full file must stay
    // byte for byte the same.
    editor.entryOrDelete();
    EXPECT_EQ(readFile(), fullFile());
}

TEST_F(AdmissionEditorTest, FullFileStillDeletesAPastedLiveAddressAndStaysFull) {
    writeFile(fullFile());
    // Pasted whole, because typed key by key the address would already meet the "Caution" box at
    // its first, unlisted prefix.
    controls.setAddressText(QString::fromLatin1(fullFileAddress(500)));
    EXPECT_EQ(controls.caption, kDelete);
    EXPECT_TRUE(serverView.boxes.empty());

    editor.entryOrDelete();
    QByteArray expected = fullFile();
    // Records are 18 bytes long and numbered from 1, so record 500 starts at byte 499 * 18 = 8982.
    // The deleted form has the same length, and the records behind it do not move.
    expected.replace(499 * 18, 18, deleted());
    EXPECT_EQ(readFile(), expected);

    // The deleted record keeps its place: the same address finds no room.
    controls.setAddressText(QString::fromLatin1(fullFileAddress(500)));
    // The titles of all boxes so far: the deletion raised none, and this second paste raised
    // exactly one.
    EXPECT_EQ(serverView.boxTitles(), QStringList{"Caution"});
    EXPECT_EQ(controls.text, QString());
    EXPECT_EQ(controls.caption, QString());
    EXPECT_EQ(readFile(), expected);
}

TEST_F(AdmissionEditorTest, FailedLookupNamesTheFileAndLeavesNothingToWrite) {
    controls.type("10.0.0");
    ASSERT_EQ(controls.caption, kEntry);

    makeFileUnusable();
    // Only this seventh key meets the unusable path; the six before it were looked up normally and
    // left the caption at Entry, which the failure has to take back.
    controls.type(".");
    ASSERT_EQ(serverView.boxes.size(), 1u);
    EXPECT_EQ(serverView.boxes[0].title, "DataBase");
    EXPECT_TRUE(serverView.boxes[0].text.contains(file.filePath()));
    // The part behind the first line break has to hold something, whatever its wording, which
    // depends on the system.
    EXPECT_GT(serverView.boxes[0].text.section("\r\n", 1).size(), 0) << "the system's reason";
    EXPECT_EQ(controls.caption, QString());
    // Unlike with a full file, the typed text stays, the last key included; only the caption is
    // emptied.
    EXPECT_EQ(controls.text, "10.0.0.");

    // Even with the file back, the click after a failed lookup writes nothing.
    makeFileUsableAgain();
    editor.entryOrDelete();
    // Asked by existence, since readFile() could not tell an empty file from a missing one: the
    // click must not even create the file. The unchanged number of boxes below shows that it also
    // stays silent.
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(serverView.boxes.size(), 1u);
}

TEST_F(AdmissionEditorTest, FailedWriteNamesTheFileAndEmptiesBoth) {
    controls.type("10.0.0.5");
    ASSERT_EQ(controls.caption, kEntry);

    // The path becomes unusable only after the last lookup has succeeded, so here it is the click
    // that fails, and it empties the text as well as the caption.
    makeFileUnusable();
    editor.entryOrDelete();
    ASSERT_EQ(serverView.boxes.size(), 1u);
    EXPECT_EQ(serverView.boxes[0].title, "DataBase");
    EXPECT_TRUE(serverView.boxes[0].text.contains(file.filePath()));
    EXPECT_GT(serverView.boxes[0].text.section("\r\n", 1).size(), 0) << "the system's reason";
    EXPECT_EQ(controls.text, QString());
    EXPECT_EQ(controls.caption, QString());

    makeFileUsableAgain();
    // Typing the address again looks it up in the file itself. Had the failed click left a record,
    // the caption would now be Delete.
    controls.type("10.0.0.5");
    EXPECT_EQ(controls.caption, kEntry) << "nothing was half-written";
    EXPECT_EQ(readFile(), QByteArray());
}

}  // namespace
