/*
 * Drives sendChat() through the fixture's server and checks what one send leaves behind: the
 * datagrams at real UDP clients on loopback addresses, the echo in the transcript, the log, the
 * message field and the boxes. A test fills the roster, selects entries by index and sets the
 * message before the call, since the send works from that state. Index 0 is the server's own
 * entry, so the first client added is 1. The parameterized rows take one selected client through
 * both outcomes, a datagram sent or a box shown.
 */
#include "RowName.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

using OutgoingChatTest = CoreFixture;

// The signature is put on before the text goes to several recipients: Cy, second in the walk, must
// get one "From Bob >> ", not two. The echo leaves it out and names the recipient instead, while
// the log gets the signed text once for each recipient.
TEST_F(OutgoingChatTest, SignsOnceAndEchoesEachSelectedRecipient) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    roster().add(ann.entry("Ann"));
    roster().add(cy.entry("Cy"));
    roster().setSelected(1, true);
    roster().setSelected(2, true);
    view.message = QStringLiteral("hello");

    server->sendChat();

    EXPECT_EQ(takeReceived(ann), QStringList{"From Bob >> hello"});
    EXPECT_EQ(takeReceived(cy), QStringList{"From Bob >> hello"});
    EXPECT_EQ(view.transcript, QStringLiteral("To Ann> hello\r\nTo Cy> hello\r\n"));
    EXPECT_EQ(logTexts(), (QStringList{"From Bob >> hello", "From Bob >> hello"}));
    EXPECT_EQ(view.message, QString());
    EXPECT_EQ(view.focusMessageCount, 1);
    // Sending leaves the selection as it was, so a next message would go to the same two entries.
    EXPECT_FALSE(roster().isSelected(0));
    EXPECT_TRUE(roster().isSelected(1));
    EXPECT_TRUE(roster().isSelected(2));
    EXPECT_TRUE(view.boxes.empty());
}

TEST_F(OutgoingChatTest, WithNothingSelectedOnlyEmptiesTheMessage) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    roster().add(ann.entry("Ann"));
    view.message = QStringLiteral("hello");

    server->sendChat();

    EXPECT_TRUE(takeReceived(ann).isEmpty());
    EXPECT_EQ(view.transcript, QString());
    EXPECT_TRUE(logTexts().isEmpty());
    // The field is emptied although no datagram went out, so an empty field alone does not prove a
    // send.
    EXPECT_EQ(view.message, QString());
    EXPECT_EQ(view.focusMessageCount, 1);
}

// The server's own entry is a recipient like any other: the text comes back as chat.
TEST_F(OutgoingChatTest, ToTheServersOwnEntryComesBackAsChat) {
    roster().setSelected(0, true);
    view.message = QStringLiteral("hi");

    server->sendChat();
    // Checked before waiting: the server's own datagram has not been handled yet, so only the echo
    // is there.
    EXPECT_EQ(view.transcript, QStringLiteral("To Bob> hi\r\n"));
    ASSERT_TRUE(waitHandled(1));

    EXPECT_EQ(view.transcript, QStringLiteral("To Bob> hi\r\nFrom Bob >> hi\r\n"));
    // Two equal lines from one message: the first is logged on sending, the second when the
    // datagram comes back.
    EXPECT_EQ(logTexts(), (QStringList{"From Bob >> hi", "From Bob >> hi"}));
}

// One row describes either outcome: boxText is compared only when boxTitle is set, datagram only
// when it is empty.
struct InputRow {
    std::string name;
    QString handle;
    QString message;
    // Empty when the message is sent.
    QString boxTitle;
    QString boxText;
    QString datagram;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InputRow.
void PrintTo(const InputRow& row, std::ostream* os) {
    *os << row.name;
}

// CoreFixture already brings testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second testing::Test base.
class ChatInputTest : public CoreFixture, public testing::WithParamInterface<InputRow> {};

// Only the empty text counts as missing, and the handle is checked first.
TEST_P(ChatInputTest, SendsOrAsksForWhatIsMissing) {
    const InputRow& row = GetParam();
    UdpClient ann(QStringLiteral("127.0.0.2"));
    roster().add(ann.entry("Ann"));
    // With a recipient selected, a missing datagram can only come from the refusal, not from an
    // empty selection.
    roster().setSelected(1, true);
    view.handle = row.handle;
    view.message = row.message;

    server->sendChat();

    if (row.boxTitle.isEmpty()) {
        EXPECT_TRUE(view.boxes.empty());
        EXPECT_EQ(takeReceived(ann), QStringList{row.datagram});
        EXPECT_EQ(logTexts(), QStringList{row.datagram});
        EXPECT_EQ(view.message, QString());
    } else {
        ASSERT_EQ(view.boxes.size(), 1u);
        EXPECT_EQ(view.boxes[0].title, row.boxTitle);
        EXPECT_EQ(view.boxes[0].text, row.boxText);
        EXPECT_TRUE(takeReceived(ann).isEmpty());
        EXPECT_TRUE(logTexts().isEmpty());
        EXPECT_EQ(view.transcript, QString());
        // A refused message stays in the field, so the operator can correct it without typing it
        // again.
        EXPECT_EQ(view.message, row.message);
    }
    EXPECT_EQ(view.focusMessageCount, 1);
}

// Spaces are kept as typed: the handle " " gives three spaces between "From" and ">>". The box
// names a lacking character once, in order of first appearance: "5€ 😀 €" lists € and then 😀.
// Characters outside the BMP, two UTF-16 units in a QString, are named as one code point, as
// U+20BB7 is.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChatInputTest,
    testing::Values(
        InputRow{"BothEmptyAsksForTheHandle", "", "", "Error 02",
                 "You Need To Write Your Handle Name .", ""},
        InputRow{"NoHandle", "", "hello", "Error 02", "You Need To Write Your Handle Name .", ""},
        InputRow{"NoMessage", "Bob", "", "Error 03", "You Need To Write Messages .", ""},
        InputRow{"ASingleSpaceIsAMessage", "Bob", " ", "", "", "From Bob >>  "},
        InputRow{"ASpaceIsAHandle", " ", "x", "", "", "From   >> x"},
        InputRow{"Cp932Text", "Bob", QStringLiteral("\u3053\u3093\u306B\u3061\u306F"), "", "",
                 QStringLiteral("From Bob >> \u3053\u3093\u306B\u3061\u306F")},
        InputRow{"CharactersTheCodePageLacks", "Bob", QString::fromUtf8("5€ 😀 €"), "Send String",
                 QString::fromUtf8("Code page 932, in which chat goes out, lacks € (U+20AC), "
                                   "😀 (U+1F600) : the line is not sent ."),
                 ""},
        InputRow{"KanjiTheCodePageLacks", "Bob", QString::fromUtf8("𠮷野家"), "Send String",
                 QString::fromUtf8("Code page 932, in which chat goes out, lacks 𠮷 (U+20BB7) : "
                                   "the line is not sent ."),
                 ""}),
    RowName());

// The refusal is a warning, as the window shows it, and the front end is told that the walk did
// not run (the console then says nothing of the selection).
TEST_F(OutgoingChatTest, RefusedMessageIsAWarningAndNoWalk) {
    roster().setSelected(0, true);
    view.message = QString::fromUtf8("ok 🙂");

    EXPECT_FALSE(server->sendChat());

    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_TRUE(view.boxes[0].warning);
    EXPECT_EQ(view.transcript, QString());
    EXPECT_EQ(view.message, QString::fromUtf8("ok 🙂"));
}

// The members get what the code page's table makes of a character (〜 goes out as ～, ¥ as \):
// the echo shows that, not what was typed; the log holds the datagram's own text.
TEST_F(OutgoingChatTest, EchoShowsTheTextAsItWentOut) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    roster().add(ann.entry("Ann"));
    roster().setSelected(1, true);
    // The dash changes too, — to ―. A character with a substitute in the table does not cause a
    // refusal, unlike €.
    view.message = QString::fromUtf8("〜3時 ¥500 — 以上");

    EXPECT_TRUE(server->sendChat());

    const QString wire = QString::fromUtf8("From Bob >> ～3時 \\500 ― 以上");
    EXPECT_EQ(takeReceived(ann), QStringList{wire});
    EXPECT_EQ(view.transcript, QString::fromUtf8("To Ann> ～3時 \\500 ― 以上\r\n"));
    EXPECT_EQ(logTexts(), QStringList{wire});
}

// Nothing is reported as sent that was not: the entries that cannot be split or sent to are
// skipped and named in one box after the walk.
TEST_F(OutgoingChatTest, UnreachableEntriesAreSkippedAndNamedOnce) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient dee(QStringLiteral("127.0.0.3"));
    roster().add(ann.entry("Ann"));
    // No slash, so it cannot be split into name, address and port. Cy's entry splits, but 70000 is
    // above 65535, the highest UDP port. Dee comes after both, which shows that the walk goes on
    // past a failure.
    roster().add(QStringLiteral("Broken"));
    roster().add(QStringLiteral("Cy/127.0.0.3/70000"));
    roster().add(dee.entry("Dee"));
    for (int i = 1; i <= 4; ++i) {
        roster().setSelected(i, true);
    }
    view.message = QStringLiteral("hello");
    QString transcriptAtBox;
    // Copies the transcript when the box opens. Were it opened during the walk, the copy would
    // lack Dee's line; were it never opened, the copy would stay empty.
    view.onBox = [&](const FakeServerView::Box&) { transcriptAtBox = view.transcript; };

    server->sendChat();

    EXPECT_EQ(takeReceived(ann), QStringList{"From Bob >> hello"});
    EXPECT_EQ(takeReceived(dee), QStringList{"From Bob >> hello"});
    EXPECT_EQ(view.transcript, QStringLiteral("To Ann> hello\r\nTo Dee> hello\r\n"));
    EXPECT_EQ(transcriptAtBox, view.transcript) << "the box comes after the walk";
    EXPECT_EQ(logTexts(), (QStringList{"From Bob >> hello", "From Bob >> hello"}));
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].title, QStringLiteral("Go"));
    const QString& text = view.boxes[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nBroken  (")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nCy/127.0.0.3/70000  (")));
    EXPECT_FALSE(text.contains(QStringLiteral("Ann/")));
    EXPECT_FALSE(text.contains(QStringLiteral("Dee/")));
    EXPECT_EQ(view.message, QString());
    EXPECT_EQ(view.focusMessageCount, 1);
}

}  // namespace
