/*
 * Drives the server's main window through its widgets, a fake notification area and real loopback
 * UDP clients, and checks what the operator, the chat members and the working directory get to
 * see. Most tests share one fixture: load() builds the window in a temporary directory,
 * openFromTray() brings it up, and start() goes on to a running server on a free port, so each
 * step needs the one before it. Message boxes would block a test, so a timer inside the fixture
 * records and answers them from the event loop that the box itself runs. Datagrams, transcript
 * text and window activation arrive through the event loop, so the tests wait for a condition
 * before they compare. Tables of rows feed the parameterised tests, and a few plain tests check
 * the real tray layer and the placement arithmetic without the window.
 */
#include "text/TerminationSignals.h"
#include "ui/DesktopIdentity.h"
#include "ui/FirstPlacement.h"
#include "ui/Form1.h"
#include "ui/ProgramIcon.h"
#include "ui/SettingsWindow.h"
#include "ui/SystemTrayLayer.h"
#include "ui/TranscriptFeed.h"
#include "ui/TrayLayer.h"

#include "core/Roster.h"
#include "core/ServerState.h"

#include "EventLoop.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "UdpClient.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const QString kCaption = QStringLiteral("Tavrik Server Edition 1.06");

// Turns a rectangle in twips, 1440 to the inch, into pixels of the primary screen. At 96 dpi a
// pixel is 15 twips: (7200, 7275, 7995, 3375) becomes position (480, 485) and size 533 x 225. Each
// of the four values is rounded by itself, so an expected size does not depend on the position.
QRect twipsRect(int left, int top, int width, int height) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const auto x = [&](int twips) { return qRound(twips * screen->logicalDotsPerInchX() / 1440); };
    const auto y = [&](int twips) { return qRound(twips * screen->logicalDotsPerInchY() / 1440); };
    return QRect(x(left), y(top), x(width), y(height));
}

// The files of the working directory that this process holds open, by name.
QStringList openFilesIn(const QString& directory) {
    // Each entry of /proc/self/fd is a symbolic link to what the descriptor has open, so following
    // the links finds a file left open by whatever part of the process opened it.
    QStringList names;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        const QFileInfo target(QFileInfo(fds.filePath(fd)).symLinkTarget());
        // The link targets are resolved paths. The directory is made canonical as well, or a
        // temporary directory reached through a symbolic link would never match.
        if (target.absolutePath() == QFileInfo(directory).canonicalFilePath()) {
            names << target.fileName();
        }
    }
    // Descriptor numbers depend on what else is open, so the names are sorted to give a fixed
    // order: "Log.ZQV" comes before "Log1.Log" because '.' sorts before '1'.
    names.sort();
    return names;
}

// A notification area without a desktop: records every add, reports what the test says.
class FakeTrayLayer : public TrayLayer {
public:
    // Appends a tip per call, so the length of the list tells how often the window asked for its
    // icon. Size and name are overwritten and describe the last icon handed in.
    void add(const QIcon& icon, const QString& tip) override {
        tips << tip;
        if (icon.isNull()) {
            ++nullIcons;
        }
        iconSizes = icon.availableSizes();
        iconName = icon.name();
    }
    void remove() override { removed = true; }
    bool isAvailable() const override { return available; }
    bool panelDrawsMenu() const override { return drawsMenu; }
    void offerMenu(QMenu* menu) override { offered = menu; }

    // Plays the panel's part: emits the raw message number at the fixed point (100, 100), which is
    // where the tests then expect the icon menu to stand.
    void report(int message) { emit mouseMessage(message, QPoint(100, 100)); }

    // Tests that change this or drawsMenu do so before load(), so that the window's constructor
    // already meets the panel they describe.
    bool available = true;
    bool drawsMenu = false;
    // The menu of the latest offer, null after a withdrawal. The fake does not own it; tests
    // compare the pointer, and one overwrites it to see whether a fresh offer follows.
    QMenu* offered = nullptr;
    QStringList tips;
    int nullIcons = 0;
    QList<QSize> iconSizes;
    QString iconName;
    bool removed = false;
};

// Answers every message box as it opens, and records what it showed.
class BoxAnswerer {
public:
    // A copy of what a box showed, taken while it was open, so that a test can examine it after
    // the box itself is gone.
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        Qt::WindowModality modality;
        QStringList buttons;
        QString defaultButton;
    };

    // A modal box runs its own event loop, and this timer fires inside it, so a call that waits
    // for an answer returns without an operator. A box shown without waiting stays open until the
    // test next runs the event loop, which the notice tests use to look at it first.
    BoxAnswerer() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerOpenBox(); });
        m_timer.start(5);
    }

    QStringList titles() const {
        QStringList result;
        for (const Box& box : boxes) {
            result << box.title;
        }
        return result;
    }

    // The button to click on the boxes that follow. A test may change it between two questions.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    // Runs while the box is open, before it is answered.
    std::function<void()> whileOpen;
    // In the order in which the boxes were answered. Tests that call start() find its "Server
    // Start" box at index 0.
    std::vector<Box> boxes;

private:
    // Handles at most one box per tick. Another modal window, such as the settings window, fails
    // the cast and is left alone, as is a box that is not on the screen yet.
    void answerOpenBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        Box seen{box->windowTitle(), box->text(), box->icon(), box->windowModality(), {}, {}};
        for (QAbstractButton* button : box->buttons()) {
            // Button texts may carry an '&' that marks the shortcut letter; without it "&Yes"
            // compares equal to "Yes" whatever the style or platform puts there.
            seen.buttons << button->text().remove('&');
        }
        if (box->defaultButton() != nullptr) {
            seen.defaultButton = box->defaultButton()->text().remove('&');
        }
        // Recorded before whileOpen runs and before the click, so code in whileOpen already finds
        // this box as the last entry.
        boxes.push_back(seen);
        if (whileOpen) {
            whileOpen();
        }
        // Gives null when the box has no such button. With the default answer Yes, a box that
        // offers just OK is therefore closed by its first button.
        QAbstractButton* button = box->button(answer);
        (button != nullptr ? button : box->buttons().first())->click();
    }

    QTimer m_timer;
};

// Owns what a window needs around it: the directory of its files, the tray, the box answerer and
// the quit counter. The window is handed the tray and a callback into this object, so it must be
// deleted before they go, which TearDown sees to.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void TearDown() override {
        // Runs while the tray and the directory still exist. In a test that never called load()
        // the pointer is null and the delete does nothing.
        delete window;
        // A settings window can be a top-level widget of its own that deleting the main window
        // does not take along. One left over would be counted by the test that expects exactly one
        // of them.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<SettingsWindow*>(widget) != nullptr) {
                delete widget;
            }
        }
    }

    // The program's start: creating the window runs the load step.
    void load() {
        // The quit callback counts instead of ending the process, so a test can go on after the
        // program's end and check that it ended once. The loopback address makes titles and roster
        // entries predictable.
        window = new Form1(
            tray, QDir(dir.path()), [this] { ++quitCount; },
            QHostAddress(QStringLiteral("127.0.0.1")));
    }

    // The operator opens the window from the tray.
    void openFromTray() {
        tray.report(TrayLayer::kLeftDoubleClick);
        // A failed ASSERT in a helper returns from the helper alone; the test that called it
        // continues with the failure on record.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Loaded, opened, handle Bob typed, started on a free port, the box answered.
    void start() {
        // The order matters: load() creates the controls, and the window must be up before the
        // operator's steps make sense. Port "0" asks the system for a free port, so test runs do
        // not collide, and the real number is read back from the roster at the end.
        load();
        openFromTray();
        control<QLineEdit>("Handle")->setText(QStringLiteral("Bob"));
        control<QLineEdit>("ServerPort")->setText(QStringLiteral("0"));
        control<QPushButton>("CmdSet")->click();
        // The server's own entry is the first roster line. Without it there is no port to read
        // below.
        ASSERT_EQ(roster().count(), 1);
        // Back from the box, as the window manager would have it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        serverPort = static_cast<quint16>(roster().at(0).section('/', 2).toUInt());
    }

    // Finds a child by object name and type; the default type QWidget accepts every kind of
    // control. The check is an EXPECT because an ASSERT cannot be used in a function that returns
    // a value, and it prints the name that was not found.
    template <typename Control = QWidget>
    Control* control(const char* name) const {
        auto* found = window->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPlainTextEdit* transcript() const { return control<QPlainTextEdit>("All"); }
    QListView* userList() const { return control<QListView>("UserList"); }
    // The running server's own roster, not a copy: what a test adds here appears in the list and
    // receives what the server sends.
    Roster& roster() const { return window->chatServer().roster(); }

    // Returns the names in the fixed order of the list below, whatever order the controls were
    // enabled in, so a test can compare the whole state at once.
    QStringList enabledControls() const {
        QStringList names;
        for (const char* name :
             {"Handle", "ServerPort", "CmdSet", "Strings", "CmdGo", "All", "UserList"}) {
            if (control(name)->isEnabled()) {
                names << QString::fromLatin1(name);
            }
        }
        return names;
    }

    // Clicks a roster line in the list, as the operator selects a member.
    void clickLine(int row) const {
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list around it. The list is in multi-selection mode: a click toggles its line and
        // leaves the others, and a second click on the same line deselects it.
        const QRect line = userList()->visualRect(roster().index(row));
        QTest::mouseClick(userList()->viewport(), Qt::LeftButton, {}, line.center());
    }

    // A datagram from elsewhere: whatever the server sent the client before it has arrived.
    static void sendMarker(const UdpClient& client) {
        // Used to prove a silence. The test waits until the marker is in and compares the whole
        // list: "Kill..." followed by "marker" shows that exactly one notice had been sent and no
        // second one.
        QUdpSocket other;
        other.writeDatagram("marker", QHostAddress(client.address()), client.port());
    }

    // Presses a key at the focused control, as the keyboard does.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // Goes to whatever has the focus and not to a named control, so a test that moved the
        // focus by an earlier key sees the effect of that move.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }

    // Declared first and so destroyed last: the directory is removed after the other members are
    // gone.
    QTemporaryDir dir;
    FakeTrayLayer tray;
    BoxAnswerer boxes;
    // How often the window asked the program to quit. One is right after an end, also when several
    // ways of ending follow each other.
    int quitCount = 0;
    quint16 serverPort = 0;
    // Null until load(). Owned by the fixture and deleted in TearDown, so a test must not delete
    // it.
    Form1* window = nullptr;
};

// Load step and layout.

TEST_F(MainWindowTest, LoadStepLeavesTheWindowHiddenInTheTrayWithTheRunLogOpen) {
    load();
    // Before the start the message box, its button and the transcript are disabled, while the
    // roster list can already be used.
    EXPECT_EQ(enabledControls(), (QStringList{"Handle", "ServerPort", "CmdSet", "UserList"}));
    EXPECT_EQ(roster().count(), 0);
    EXPECT_EQ(userList()->model(), &roster());
    EXPECT_FALSE(window->isVisible());
    // Hidden and minimised are separate states in Qt. The window keeps the minimised state while
    // hidden, which is why a later bring-forward shows it minimised.
    EXPECT_TRUE(window->isMinimized());
    EXPECT_EQ(tray.tips, QStringList{kCaption});
    EXPECT_EQ(tray.nullIcons, 0);
    // Drawn in every size a panel asks for, also at a high scale.
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        EXPECT_TRUE(tray.iconSizes.contains(QSize(side, side))) << side;
    }
    // Panels that draw theme icons find the installed one by this name.
    EXPECT_EQ(tray.iconName, "tavrik-server");
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->chatServer().state().informMode, 1);
    EXPECT_EQ(window->chatServer().state().logLineNumber, 0);

    // Both files stay open for as long as the program runs. The tests of the ending look for an
    // empty list here.
    EXPECT_EQ(openFilesIn(dir.path()), (QStringList{"Log.ZQV", "Log1.Log"}));
    QFile counter(dir.filePath("Log.ZQV"));
    ASSERT_TRUE(counter.open(QIODevice::ReadOnly));
    // The length is given because the second byte is zero, where a plain C string would stop. The
    // file is read through a second handle while the program holds its own open, so the bytes must
    // have been written out by now.
    EXPECT_EQ(counter.readAll(), QByteArray("\x01\x00", 2));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MainWindowTest, IsAFixedWindowWithMinimiseAndCloseButtonsAndTheProgramsCaption) {
    load();
    EXPECT_EQ(window->windowTitle(), kCaption);
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    // The maximise button is missing for the same reason that the minimum and maximum sizes below
    // are equal: the controls stand at fixed places and do not follow a resize.
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // At 96 dpi this is 533 x 225 at (480, 485). The size is that of the client area, while pos()
    // is the corner of the frame.
    const QRect client = twipsRect(7200, 7275, 7995, 3375);
    EXPECT_EQ(window->minimumSize(), client.size());
    EXPECT_EQ(window->maximumSize(), client.size());
    EXPECT_EQ(window->pos(), client.topLeft());

    EXPECT_EQ(control<QLineEdit>("Handle")->maxLength(), 10);
    EXPECT_EQ(control<QLineEdit>("ServerPort")->maxLength(), 10);
    EXPECT_EQ(control<QLineEdit>("Strings")->maxLength(), 50);
    // The operator can type into the transcript, so the key tests must also show that Enter adds
    // no line break there.
    EXPECT_FALSE(transcript()->isReadOnly());
    EXPECT_EQ(transcript()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(transcript()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(transcript()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // In this mode a plain click toggles a line without Ctrl. clickLine() relies on it to select
    // several members one after the other.
    EXPECT_EQ(userList()->selectionMode(), QAbstractItemView::MultiSelection);
    EXPECT_EQ(control<QPushButton>("CmdSet")->text(), "Set");
    EXPECT_EQ(control<QPushButton>("CmdGo")->text(), "Go");

    // Japanese chat text needs a font that has its characters.
    const QString family = QFontInfo(transcript()->font()).family();
    // QFontInfo names the family really in use, which can differ from the one requested when that
    // is not installed. The check is therefore about the machine's fonts as well, and the message
    // prints the family found.
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese))
        << family.toStdString();
}

// One control and its rectangle in twips, relative to the window's client area. The caption is
// compared for labels alone, so the other rows leave it empty.
struct PlaceRow {
    const char* name;
    QRect twips;
    const char* caption;
};

class ControlPlace : public MainWindowTest, public testing::WithParamInterface<PlaceRow> {};

TEST_P(ControlPlace, StandsAtItsPlaceInTheClientArea) {
    load();
    const PlaceRow& row = GetParam();
    QWidget* widget = control(row.name);
    // A child's geometry is relative to its parent, so the window's own place on the screen does
    // not enter. The row goes through the same rounding as the window: "Handle" at (1200, 120,
    // 1215, 270) is 81 x 18 pixels at (80, 8) on a 96 dpi screen.
    EXPECT_EQ(widget->geometry(),
              twipsRect(row.twips.x(), row.twips.y(), row.twips.width(), row.twips.height()));
    // Text boxes, buttons and the list give null here and skip the caption check.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        EXPECT_EQ(label->text(), row.caption);
        EXPECT_TRUE(label->alignment().testFlag(Qt::AlignHCenter));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlPlace,
    testing::Values(PlaceRow{"Label5", QRect(120, 180, 1035, 195), "Handle Name"},
                    PlaceRow{"Handle", QRect(1200, 120, 1215, 270), ""},
                    PlaceRow{"Label1", QRect(2460, 180, 1035, 195), "Server Port"},
                    PlaceRow{"ServerPort", QRect(3540, 120, 1215, 270), ""},
                    PlaceRow{"CmdSet", QRect(4860, 120, 555, 255), ""},
                    PlaceRow{"Label4", QRect(120, 600, 1035, 195), "Send String"},
                    PlaceRow{"Strings", QRect(1200, 540, 3555, 270), ""},
                    PlaceRow{"CmdGo", QRect(4860, 540, 555, 255), ""},
                    PlaceRow{"All", QRect(120, 960, 5295, 2295), ""},
                    PlaceRow{"UserList", QRect(5580, 120, 2295, 3180), ""}),
    RowName());

// A frame, window decoration included, and the top-left corner it should end up with. The size
// stays as it is, so a point is enough.
struct PlacementRow {
    const char* name;
    QRect frame;
    QPoint expected;
};

// Needs no window: keptInside() is called as a plain function of two rectangles, so screens of
// other sizes and scales can be tested on any machine.
class KeptInside : public testing::TestWithParam<PlacementRow> {};

// On a 1280 x 800 area whose panel takes the top 30 pixels.
TEST_P(KeptInside, MovesTheFrameInNoFurtherThanNeeded) {
    const PlacementRow& row = GetParam();
    EXPECT_EQ(FirstPlacement::keptInside(row.frame, QRect(0, 30, 1280, 770)), row.expected);
}

// The area spans x 0 to 1280 and y 30 to 800. "TouchesTheCorner" ends at 741 + 539 = 1280 and 550
// + 250 = 800, which still counts as inside. "OffRightAndBottom" is pulled back to 1280 - 806 =
// 474 and 800 - 370 = 430. A frame larger than the area cannot fit, and there the top-left corner
// wins: (0, 30) keeps the title bar in reach.
INSTANTIATE_TEST_SUITE_P(
    Frames, KeptInside,
    testing::Values(PlacementRow{"Fits", QRect(480, 485, 539, 250), QPoint(480, 485)},
                    PlacementRow{"TouchesTheCorner", QRect(741, 550, 539, 250), QPoint(741, 550)},
                    // 144 dpi: the twip position puts most of the frame off the screen.
                    PlacementRow{"OffRightAndBottom", QRect(720, 728, 806, 370), QPoint(474, 430)},
                    PlacementRow{"UnderThePanel", QRect(480, 10, 539, 250), QPoint(480, 30)},
                    PlacementRow{"LeftOfTheScreen", QRect(-40, 100, 539, 250), QPoint(0, 100)},
                    PlacementRow{"LargerThanTheArea", QRect(100, 100, 1400, 900), QPoint(0, 30)}),
    RowName());

TEST_F(MainWindowTest, EveryWindowAndBoxCarriesTheProgramsNamedIcon) {
    // Called before the window exists, as the name, desktop file and icon are properties of the
    // whole application that windows fall back on.
    DesktopIdentity::apply();
    EXPECT_EQ(QApplication::windowIcon().name(), ProgramIcon::kThemeName);
    EXPECT_EQ(QGuiApplication::desktopFileName(), ProgramIcon::kThemeName);
    EXPECT_EQ(QCoreApplication::applicationName(), kCaption);
    load();
    openFromTray();
    // Has no parent and no icon of its own, so it shows what a box inherits from the application.
    // It is never opened, and so BoxAnswerer does not record it.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Server Start"), QString(),
                    QMessageBox::Ok);
    EXPECT_EQ(box.windowIcon().name(), ProgramIcon::kThemeName);
}

// Start.

TEST_F(MainWindowTest, StartSwitchesTheControlsAndPutsTheFocusInTheMessageBox) {
    start();
    EXPECT_EQ(enabledControls(), (QStringList{"Strings", "CmdGo", "All", "UserList"}));
    EXPECT_EQ(boxes.titles(), QStringList{"Server Start"});
    // The port in the title is the one the system chose, not the "0" that was typed.
    EXPECT_EQ(window->windowTitle(), kCaption + "(127.0.0.1/" + QString::number(serverPort) + ")");
    EXPECT_EQ(userList()->model()->data(userList()->model()->index(0, 0)).toString(),
              "Bob/127.0.0.1/" + QString::number(serverPort));
    // Handle, port and Set are disabled by the start, so the focus cannot stay where the operator
    // left it. It lands where the first message is typed.
    EXPECT_EQ(QApplication::focusWidget(), control("Strings"));
}

TEST_F(MainWindowTest, AHandleWithASlashIsRefusedInABoxAndLeavesTheControlsAsBefore) {
    load();
    openFromTray();
    control<QLineEdit>("Handle")->setText(QStringLiteral("A/B"));
    control<QLineEdit>("ServerPort")->setText(QStringLiteral("0"));
    control<QPushButton>("CmdSet")->click();

    EXPECT_EQ(roster().count(), 0);
    // The same set as after loading: the operator can correct the handle and press Set again.
    EXPECT_EQ(enabledControls(), (QStringList{"Handle", "ServerPort", "CmdSet", "UserList"}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Server Start"));
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("A/B")));
    EXPECT_EQ(window->windowTitle(), kCaption);
}

// A line the code page can not carry goes to nobody: a warning box names the characters,
// Escape closes it, and the line waits in the box to be mended. The next line goes, and its
// echo shows what the member read.
TEST_F(MainWindowTest, SendStringRefusesWhatTheCodePageCanNotCarryAndKeepsIt) {
    UdpClient ann;
    start();
    roster().add(ann.entry(QStringLiteral("Ann")));
    // Row 0 is the server's own entry, so Ann is row 1. A line goes to the selected members.
    clickLine(1);
    // Two of the four characters cannot be carried. The box should name those two with their code
    // points and leave out the "5" and the space.
    control<QLineEdit>("Strings")->setText(QString::fromUtf8("5€ 😀"));
    bool closedByEscape = false;
    // Set after start() has had its box answered, so it runs for the refusal alone. The result is
    // noted here because BoxAnswerer clicks a button right afterwards, and from outside nobody
    // could tell which of the two had closed the box.
    boxes.whileOpen = [&] {
        QWidget* box = QApplication::activeModalWidget();
        QTest::keyClick(box, Qt::Key_Escape);
        closedByEscape = !box->isVisible();
    };
    QTest::keyClick(control("Strings"), Qt::Key_Return);

    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].title, QStringLiteral("Send String"));
    EXPECT_EQ(boxes.boxes[1].icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.boxes[1].text.contains(QString::fromUtf8("€ (U+20AC), 😀 (U+1F600)")))
        << boxes.boxes[1].text.toStdString();
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(control<QLineEdit>("Strings")->text(), QString::fromUtf8("5€ 😀"));
    // A refused line leaves no echo either, so the transcript does not claim a message that nobody
    // received.
    EXPECT_EQ(transcript()->toPlainText(), QString());

    // Taken away again, or its Escape would go to any box that opened later, through references
    // meant for the first one.
    boxes.whileOpen = nullptr;
    // The wave dash U+301C can be sent, but comes back from the code page as the fullwidth tilde
    // U+FF5E. Both the datagram and the echo are expected to show the tilde, so the operator sees
    // the line as Ann does.
    control<QLineEdit>("Strings")->setText(QString::fromUtf8("〜5時"));
    QTest::keyClick(control("Strings"), Qt::Key_Return);
    // Waits for one datagram in total. Had the refused line gone out, it would be first in the
    // list and the comparison below would fail.
    ASSERT_TRUE(ann.waitFor(1));
    EXPECT_EQ(ann.received(), QStringList{QString::fromUtf8("From Bob >> ～5時")})
        << "the refused line never went out";
    EXPECT_EQ(transcript()->toPlainText(), QString::fromUtf8("To Ann> ～5時\n"));
}

// The first name in the order takes the focus. The last one repeats it, so a row also checks that
// the walk wraps round.
struct TabRow {
    const char* name;
    bool started;
    QStringList order;
};

class TabOrder : public MainWindowTest, public testing::WithParamInterface<TabRow> {};

TEST_P(TabOrder, TabWalksTheEnabledControlsInOrder) {
    if (GetParam().started) {
        start();
    } else {
        load();
        openFromTray();
    }
    const QStringList& order = GetParam().order;
    control(order.first().toLatin1().constData())->setFocus();
    // Starts from the control that really has the focus, not from the one asked for. A control
    // that refused it makes the comparison fail at the first name.
    QStringList walked{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < order.size(); ++i) {
        // The transcript is an editor in which Tab could insert a character. The walk gets past
        // "All" only if Tab moves the focus there too.
        press(Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, order);
}

// Both walks end at the roster list before they wrap; the controls disabled in that state are
// passed over.
INSTANTIATE_TEST_SUITE_P(
    States, TabOrder,
    testing::Values(
        TabRow{"BeforeTheStart", false, {"Handle", "ServerPort", "CmdSet", "UserList", "Handle"}},
        TabRow{"Started", true, {"Strings", "CmdGo", "All", "UserList", "Strings"}}),
    RowName());

// Keyboard preview.

enum class EnterEffect { FocusToPort, Starts, Sends, Nothing };

// One key press: the state of the server, the control that has the focus, the key with its
// modifiers, and what should come of it.
struct EnterRow {
    const char* name;
    bool started;
    const char* control;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    EnterEffect effect;
};

class EnterKey : public MainWindowTest, public testing::WithParamInterface<EnterRow> {};

// The window looks at Enter before the focused control does. Each row checks the effect and then
// that no text box or transcript was changed by the key itself.
TEST_P(EnterKey, ActsByTheFocusedControlAndReachesNoControl) {
    const EnterRow& row = GetParam();
    UdpClient ann;
    if (row.started) {
        start();
        roster().add(ann.entry(QStringLiteral("Ann")));
        clickLine(1);
        control<QLineEdit>("Strings")->setText(QStringLiteral("hello"));
        // Known text that ends in a line break: one more break, or a selection replaced by the
        // key, would show in the comparison at the end.
        transcript()->setPlainText(QStringLiteral("typed\n"));
    } else {
        load();
        openFromTray();
        control<QLineEdit>("Handle")->setText(QStringLiteral("Bob"));
        control<QLineEdit>("ServerPort")->setText(QStringLiteral("0"));
    }
    control(row.control)->setFocus();
    // A disabled control does not take the focus, and the key would then go somewhere else. The
    // test stops here instead of passing for the wrong control.
    ASSERT_EQ(QApplication::focusWidget(), control(row.control));

    press(row.key, row.modifiers);

    switch (row.effect) {
        case EnterEffect::FocusToPort:
            EXPECT_EQ(QApplication::focusWidget(), control("ServerPort"));
            break;
        case EnterEffect::Starts:
            EXPECT_EQ(boxes.titles(), QStringList{"Server Start"});
            EXPECT_EQ(roster().count(), 1);
            break;
        case EnterEffect::Sends:
            ASSERT_TRUE(ann.waitFor(1));
            EXPECT_EQ(ann.received(), QStringList{"From Bob >> hello"});
            // The box is emptied after a line has gone out, ready for the next one.
            EXPECT_EQ(control<QLineEdit>("Strings")->text(), QString());
            break;
        case EnterEffect::Nothing:
            EXPECT_EQ(QApplication::focusWidget(), control(row.control));
            // Two lines are Bob and Ann after a start, none before it. A start set off by the key
            // would raise the count from 0 to 1.
            EXPECT_EQ(roster().count(), row.started ? 2 : 0);
            EXPECT_EQ(control<QLineEdit>("Strings")->text(), row.started ? "hello" : "");
            break;
    }
    // Rows that begin with a started server have the one box from start(). Any further box would
    // mean that the key did more than the row says.
    if (row.effect != EnterEffect::Starts) {
        EXPECT_EQ(boxes.titles(), row.started ? QStringList{"Server Start"} : QStringList{});
    }
    // No line break went anywhere.
    EXPECT_EQ(control<QLineEdit>("Handle")->text(), "Bob");
    // Sending appends the echo after the text that was already there. In the other rows the
    // transcript is exactly as it was before the key.
    EXPECT_EQ(transcript()->toPlainText(), row.effect == EnterEffect::Sends
                                               ? "typed\nTo Ann> hello\n"
                                               : (row.started ? "typed\n" : ""));
}

// Shift, Ctrl and Alt change nothing, and the keypad's Enter counts as Return. On Set and Go the
// key does not press the button: starting from the port box and sending from the message box are
// the two actions it has, besides moving from the handle to the port.
INSTANTIATE_TEST_SUITE_P(
    Controls, EnterKey,
    testing::Values(
        EnterRow{"Handle", false, "Handle", Qt::Key_Return, {}, EnterEffect::FocusToPort},
        EnterRow{"HandleWithShiftCtrlAlt", false, "Handle", Qt::Key_Return,
                 Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier,
                 EnterEffect::FocusToPort},
        EnterRow{"Port", false, "ServerPort", Qt::Key_Return, {}, EnterEffect::Starts},
        EnterRow{"PortWithShift", false, "ServerPort", Qt::Key_Return, Qt::ShiftModifier,
                 EnterEffect::Starts},
        EnterRow{"PortKeypadEnterWithCtrl", false, "ServerPort", Qt::Key_Enter,
                 Qt::ControlModifier | Qt::KeypadModifier, EnterEffect::Starts},
        EnterRow{"SetButton", false, "CmdSet", Qt::Key_Return, {}, EnterEffect::Nothing},
        EnterRow{"RosterListBeforeTheStart",
                 false,
                 "UserList",
                 Qt::Key_Return,
                 {},
                 EnterEffect::Nothing},
        EnterRow{"Message", true, "Strings", Qt::Key_Return, {}, EnterEffect::Sends},
        EnterRow{"MessageWithAlt", true, "Strings", Qt::Key_Return, Qt::AltModifier,
                 EnterEffect::Sends},
        EnterRow{"Transcript", true, "All", Qt::Key_Return, {}, EnterEffect::Nothing},
        EnterRow{"TranscriptWithShift", true, "All", Qt::Key_Return, Qt::ShiftModifier,
                 EnterEffect::Nothing},
        EnterRow{"GoButton", true, "CmdGo", Qt::Key_Return, {}, EnterEffect::Nothing},
        EnterRow{"RosterList", true, "UserList", Qt::Key_Enter, Qt::KeypadModifier,
                 EnterEffect::Nothing}),
    RowName());

// The modifiers held together with Q, and whether the window should go to the tray.
struct HideKeyRow {
    const char* name;
    bool started;
    Qt::KeyboardModifiers modifiers;
    bool hides;
};

class HideKey : public MainWindowTest, public testing::WithParamInterface<HideKeyRow> {};

TEST_P(HideKey, CtrlAloneWithQHidesToTheTray) {
    const HideKeyRow& row = GetParam();
    if (row.started) {
        start();
    } else {
        load();
        openFromTray();
    }
    // Read before the key is pressed. After a start it holds the address and port, and the tip of
    // the hide must be this text and not the plain caption from loading.
    const QString caption = window->windowTitle();
    press(Qt::Key_Q, row.modifiers);
    EXPECT_EQ(window->isVisible(), !row.hides);
    if (row.hides) {
        EXPECT_TRUE(window->isMinimized());
        // Every hide asks for the icon, with the caption of the moment.
        EXPECT_EQ(tray.tips, (QStringList{kCaption, caption}));
    } else {
        // The single tip is the one from the load step, so no icon was asked for when the key was
        // not accepted.
        EXPECT_EQ(tray.tips, QStringList{kCaption});
    }
}

// Ctrl must be the only modifier. With Shift or Alt added, or with Alt instead of Ctrl, the window
// stays.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, HideKey,
    testing::Values(HideKeyRow{"CtrlBeforeTheStart", false, Qt::ControlModifier, true},
                    HideKeyRow{"CtrlStarted", true, Qt::ControlModifier, true},
                    HideKeyRow{"CtrlShift", true, Qt::ControlModifier | Qt::ShiftModifier, false},
                    HideKeyRow{"CtrlAlt", false, Qt::ControlModifier | Qt::AltModifier, false},
                    HideKeyRow{"AltAlone", true, Qt::AltModifier, false}),
    RowName());

// The transcript.

TEST_F(MainWindowTest, AppendsAtTheEndAndLeavesTheCaretThereWithNothingSelected) {
    load();
    openFromTray();
    QPlainTextEdit* all = transcript();
    // Appended text shows once the event loop has run.
    const auto shows = [&](const QString& text) {
        return waitUntil([&] { return all->toPlainText() == text; });
    };
    window->view().appendTranscript(QStringLiteral("Hello\r\n"));
    EXPECT_TRUE(shows("Hello\n"));
    // The character count includes the separator that ends the last block. "Hello" and its line
    // break make 6 characters, the count is 7 and the last caret position is 6.
    EXPECT_EQ(all->textCursor().position(), all->document()->characterCount() - 1);

    // Wherever the operator left the caret or a selection, the text goes to the end.
    QTextCursor inside(all->document());
    inside.setPosition(1);
    // Selects "el" of "Hello". Text inserted at the caret would replace those two letters, which
    // the next comparison would show.
    inside.setPosition(3, QTextCursor::KeepAnchor);
    all->setTextCursor(inside);
    window->view().appendTranscript(QStringLiteral("A\r\nB\r\n"));
    EXPECT_TRUE(shows("Hello\nA\nB\n"));
    // "Hello", "A", "B" and the empty block that follows the last line break.
    EXPECT_EQ(all->document()->blockCount(), 4);
    EXPECT_FALSE(all->textCursor().hasSelection());
    EXPECT_TRUE(all->textCursor().atEnd());
    // Text without a line break continues the last line.
    window->view().appendTranscript(QStringLiteral("C"));
    // "C" came without a line break, so the two calls make the one line "CD". The view must not
    // add a break of its own to a call.
    window->view().appendTranscript(QStringLiteral("D\r\n"));
    EXPECT_TRUE(shows("Hello\nA\nB\nCD\n"));
}

// The transcript keeps its newest lines, also of what came while the window was hidden: that
// text waits for the window to be shown.
struct NewestLinesRow {
    // How many lines are appended before the window is hidden and how many after. Either share may
    // be larger than the transcript holds.
    const char* name;
    int whileShown;
    int whileHidden;
};

class TranscriptKeepsTheNewestLines : public MainWindowTest,
                                      public testing::WithParamInterface<NewestLinesRow> {};

TEST_P(TranscriptKeepsTheNewestLines, AndShowsThemWithTheWindow) {
    const NewestLinesRow& row = GetParam();
    load();
    openFromTray();
    // Counts on across both phases, and each line's text is its own number. The first line kept
    // therefore tells how many were dropped.
    int line = 0;
    const auto append = [&](int count) {
        for (int i = 0; i < count; ++i) {
            window->view().appendTranscript(QString::number(++line) + QStringLiteral("\r\n"));
        }
    };
    const QTextDocument* document = transcript()->document();
    append(row.whileShown);
    // The text ends in a line break, so the last block is empty and the newest line is the one
    // before it.
    ASSERT_TRUE(waitUntil([&] {
        return document->lastBlock().previous().text() == QString::number(row.whileShown);
    }));
    window->hideToTray();
    append(row.whileHidden);
    openFromTray();

    ASSERT_TRUE(waitUntil(
        [&] { return document->lastBlock().previous().text() == QString::number(line); }));
    // With a limit of K lines, K + 3 appended lines drop the first three, and the first one left
    // reads "4". Below the limit nothing is dropped and the first line is "1". The extra block in
    // the count is the empty one at the end.
    const int kept = std::min(line, Form1::kTranscriptLines);
    EXPECT_EQ(document->blockCount(), kept + 1);
    EXPECT_EQ(document->firstBlock().text(), QString::number(line - kept + 1));
    EXPECT_TRUE(transcript()->textCursor().atEnd());
}

// Covers an overflow while shown, an overflow within the waiting text alone, a large number of
// lines split between the two, and a few lines that should all be kept.
INSTANTIATE_TEST_SUITE_P(
    Rows, TranscriptKeepsTheNewestLines,
    testing::Values(NewestLinesRow{"WhileShown", Form1::kTranscriptLines + 3, 0},
                    NewestLinesRow{"WhileHidden", 1, 2 * Form1::kTranscriptLines + 7},
                    NewestLinesRow{"PartlyHidden", 60000, 60003},
                    NewestLinesRow{"AFewWhileHidden", 10, 5}),
    RowName());

// Long lines: the transcript and a hidden window's waiting text are capped by characters too,
// and keep whole lines, the newest.
struct LongLinesRow {
    // The number of 4000-character lines to append, either to the shown window or to one hidden
    // before the first of them.
    const char* name;
    bool hidden;
    int lines;
};

class TranscriptKeepsItsCharacterCap : public MainWindowTest,
                                       public testing::WithParamInterface<LongLinesRow> {};

TEST_P(TranscriptKeepsItsCharacterCap, WithWholeNewestLines) {
    const LongLinesRow& row = GetParam();
    load();
    openFromTray();
    if (row.hidden) {
        window->hideToTray();
    }
    // Long enough that these rows meet the limit on characters, not the one on lines.
    constexpr int kLineCharacters = 4000;
    // An eight-digit number, padded with zeros, and 3992 times 'x'. Every line has the same
    // length, so a line cut in the middle is found by its size.
    const auto line = [&](int number) {
        return QString::number(number).rightJustified(8, u'0') + QString(kLineCharacters - 8, u'x');
    };
    for (int i = 1; i <= row.lines; ++i) {
        window->view().appendTranscript(line(i) + QStringLiteral("\r\n"));
    }
    if (row.hidden) {
        openFromTray();
    }
    const QTextDocument* document = transcript()->document();
    ASSERT_TRUE(
        waitUntil([&] { return document->lastBlock().previous().text() == line(row.lines); }));
    // The document counts one separator more than the text has characters, hence the + 1. The
    // lower bound two lines further down allows for the whole line that had to go, and fails if
    // much more than that was dropped.
    EXPECT_LE(document->characterCount(), TranscriptFeed::kMostCharacters + 1);
    EXPECT_GT(document->characterCount(), TranscriptFeed::kMostCharacters - 2 * kLineCharacters);
    // The oldest line kept is complete: the cap drops whole lines and does not cut into one.
    EXPECT_EQ(document->firstBlock().text().size(), kLineCharacters);
    EXPECT_TRUE(transcript()->textCursor().atEnd());
}

// The shown window gets about one and a quarter times the cap, the hidden one about two and a half
// times. The waiting text thus overflows by more than a whole cap before the window is opened.
INSTANTIATE_TEST_SUITE_P(
    Rows, TranscriptKeepsItsCharacterCap,
    testing::Values(LongLinesRow{"WhileShown", false,
                                 static_cast<int>(TranscriptFeed::kMostCharacters / 4000 * 5 / 4)},
                    LongLinesRow{"WhileHidden", true,
                                 static_cast<int>(TranscriptFeed::kMostCharacters / 4000 * 5 / 2)}),
    RowName());

// The roster list.

TEST_F(MainWindowTest, RosterFlagsFollowTheListsSelectionAlsoWhenLinesGo) {
    start();
    for (const char* entry : {"Ann/127.0.0.2/5001", "Cy/127.0.0.3/5002", "Dee/127.0.0.4/5003"}) {
        roster().add(QString::fromLatin1(entry));
    }
    ASSERT_EQ(userList()->model()->rowCount(), 4);
    // Selects Ann and Dee. Row 0 is clicked twice and so ends up deselected. No wait is needed, as
    // the roster's flags are expected to follow each click at once.
    clickLine(1);
    clickLine(3);
    clickLine(0);
    clickLine(0);
    // Reads the flags from the roster and not from the list's selection, as these two are what
    // must agree.
    const auto flags = [this] {
        std::vector<bool> result;
        for (int i = 0; i < roster().count(); ++i) {
            result.push_back(roster().isSelected(i));
        }
        return result;
    };
    EXPECT_EQ(flags(), (std::vector<bool>{false, true, false, true}));

    // Ann's line goes and Dee moves from row 3 to row 2. Her flag must move with her: a flag left
    // at its old row number would select somebody else or nobody.
    roster().removeAt(1);
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(userList()->selectionModel()->isRowSelected(2, {}));
    EXPECT_FALSE(userList()->selectionModel()->isRowSelected(1, {}));
    // A new line joins at the end and is not selected, also next to selected ones.
    roster().add(QStringLiteral("Eve/127.0.0.5/5004"));
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, true, false}));
}

// Boxes.

TEST_F(MainWindowTest, InformationBoxIsModalForTheProgramWithTheInformationIcon) {
    load();
    // Returns after the box has been answered, so its record can be examined straight away.
    window->view().showInformation(QStringLiteral("IP:1/Port:2 .\r\nThis Server Starts ."),
                                   QStringLiteral("Server Start"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const BoxAnswerer::Box& box = boxes.boxes.front();
    EXPECT_EQ(box.title, "Server Start");
    // The caller's "\r\n" is shown as a single "\n".
    EXPECT_EQ(box.text, "IP:1/Port:2 .\nThis Server Starts .");
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
    EXPECT_EQ(box.buttons, QStringList{"OK"});
}

// askYesNo() waits for the answer and returns true for Yes. The same question is asked twice with
// different answers, so a result that did not depend on the click would be noticed.
TEST_F(MainWindowTest, QuestionHasYesAsItsDefaultAndTellsTheAnswer) {
    load();
    EXPECT_TRUE(window->view().askYesNo(QStringLiteral("Q"), QStringLiteral("Please Wait !")));
    boxes.answer = QMessageBox::No;
    EXPECT_FALSE(window->view().askYesNo(QStringLiteral("Q"), QStringLiteral("Please Wait !")));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes.boxes[0].modality, Qt::ApplicationModal);
    EXPECT_EQ(boxes.boxes[0].buttons, (QStringList{"Yes", "No"}));
    EXPECT_EQ(boxes.boxes[0].defaultButton, "Yes");
}

// The boxes of the handling of arrivals.

QList<QMessageBox*> openBoxes(const QString& title) {
    // Looks through the real widgets and not through BoxAnswerer's records, which hold a box only
    // once it is being answered.
    QList<QMessageBox*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        // A closed box can exist for a while before it is deleted, so the visible ones alone count
        // as open.
        if (box != nullptr && box->isVisible() && box->windowTitle() == title) {
            found << box;
        }
    }
    return found;
}

// Shown without waiting; the same title again while its box is open only counts in it.
TEST_F(MainWindowTest, NoticesOfOneTitleShareOneBoxThatCountsTheOthers) {
    load();
    // Here the line break is "\n\r", the reverse of the usual order. It too should appear as one
    // "\n".
    const QString error04 = QStringLiteral("Error Appeared .\n\rConnection Error .");
    // No event loop runs between the calls, so the first box is still open when the second and
    // third arrive: one box, and a count of 2 in it.
    for (int i = 0; i < 3; ++i) {
        window->view().showNotice(error04, QStringLiteral("Error 04"));
    }
    window->view().showNotice(QStringLiteral("File Is Full .\r\nYou Must Delete Other User ."),
                              QStringLiteral("Caution"));

    // Nothing has been answered up to here, which is why a box of each title can be inspected side
    // by side.
    const QList<QMessageBox*> errors = openBoxes(QStringLiteral("Error 04"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0]->text(), QStringLiteral("Error Appeared .\nConnection Error ."));
    EXPECT_EQ(errors[0]->informativeText(),
              QStringLiteral("And 2 More Times Since This Box Opened ."));
    EXPECT_EQ(errors[0]->icon(), QMessageBox::Information);
    EXPECT_EQ(errors[0]->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(errors[0]->buttons().size(), 1);
    const QList<QMessageBox*> cautions = openBoxes(QStringLiteral("Caution"));
    ASSERT_EQ(cautions.size(), 1);
    EXPECT_EQ(cautions[0]->text(), QStringLiteral("File Is Full .\nYou Must Delete Other User ."));
    EXPECT_EQ(cautions[0]->informativeText(), QString());

    // Answered, as the operator clicks OK; the next one opens a box of its own.
    ASSERT_TRUE(waitUntil([&] { return boxes.boxes.size() == 2; }));
    // The count starts afresh with the new box. One repetition reads "1 More Time", in the
    // singular.
    window->view().showNotice(error04, QStringLiteral("Error 04"));
    window->view().showNotice(error04, QStringLiteral("Error 04"));
    ASSERT_EQ(openBoxes(QStringLiteral("Error 04")).size(), 1);
    EXPECT_EQ(openBoxes(QStringLiteral("Error 04"))[0]->informativeText(),
              QStringLiteral("And 1 More Time Since This Box Opened ."));
    ASSERT_TRUE(waitUntil([&] { return boxes.boxes.size() == 3; }));
    // Which of the first two boxes is answered first depends on which one Qt holds as the active
    // modal widget, so the titles are sorted before they are compared.
    QStringList answered = boxes.titles();
    answered.sort();
    EXPECT_EQ(answered, (QStringList{"Caution", "Error 04", "Error 04"}));
}

// Bringing the window forward.

TEST_F(MainWindowTest, DatagramBringsTheHiddenWindowBackStillMinimised) {
    start();
    press(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_FALSE(window->isVisible());
    UdpClient ann;
    ann.send(QStringLiteral("Hello"), serverPort);
    // The datagram is handled once the event loop runs, so the window cannot be visible directly
    // after the send.
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
    EXPECT_TRUE(window->isMinimized());
    // The text reaches the transcript although the window is only minimised; it does not wait for
    // the operator to open it.
    EXPECT_TRUE(waitUntil([&] { return transcript()->toPlainText() == "Hello\n"; }));
}

// A join whose entry is too long raises "Error 04" after it brought the hidden window back
// minimised; once the box is answered, the icon's double-click brings the window up as it did
// before the box.
TEST_F(MainWindowTest, AfterAnError04BoxTheIconBringsTheWindowBack) {
    start();
    press(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_FALSE(window->isVisible());
    UdpClient ann;
    // Three hundred letters make the entry too long for the roster.
    ann.send(QStringLiteral("StartByte") + QString(300, 'A') + QStringLiteral("/127.0.0.1/9"),
             serverPort);
    // BoxAnswerer records the title and clicks in the same timer call, so once the title is seen
    // here the button has been clicked as well.
    ASSERT_TRUE(waitUntil([&] { return boxes.titles().contains("Error 04"); }));
    ASSERT_TRUE(window->isMinimized());
    tray.report(TrayLayer::kLeftDoubleClick);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// A flood brings the window forward once per turn of the event loop, not per datagram; hidden
// in between, it comes back with the next one all the same.
TEST_F(MainWindowTest, BringForwardAgainOnceHiddenInTheSameTurn) {
    start();
    // The window is already visible. This first call uses up the one bring-forward of the turn,
    // which must not hold back the second call after the hide.
    window->view().bringForward();
    window->hideToTray();
    ASSERT_FALSE(window->isVisible());
    // No event loop has run since the first call. The window must appear directly, without a wait.
    window->view().bringForward();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, BringForwardWhileABoxIsOpenLeavesTheFocusWithTheBox) {
    load();
    openFromTray();
    // Stays false if no box opens or if the check inside it is abandoned, so the test cannot pass
    // without having looked.
    bool boxKeptTheFocus = false;
    boxes.whileOpen = [&] {
        QWidget* box = QApplication::activeModalWidget();
        // Without the focus in the box to begin with, the check below would prove nothing. A
        // failure here leaves the lambda alone, and the flag stays false.
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        window->view().bringForward();
        // Gives an activation that was only queued the chance to take effect before the active
        // window is read.
        QApplication::processEvents();
        boxKeptTheFocus = QApplication::activeWindow() == box;
    };
    window->view().showInformation(QStringLiteral("text"), QStringLiteral("title"));
    EXPECT_TRUE(boxKeptTheFocus);
}

// The tray.

enum class Before { Hidden, Visible, Minimised };

// The state before the message, the message number, and whether the window or the icon menu should
// appear. The message is the raw mouse number, such as 515 in the double-click rows and 516 in
// those of the right button going down.
struct TrayRow {
    const char* name;
    Before before;
    int message;
    bool shows;
    bool opensMenu;
    // On a panel that draws the menu, the program pops up none of its own.
    bool panelDrawsMenu = false;
};

class TrayMessage : public MainWindowTest, public testing::WithParamInterface<TrayRow> {};

TEST_P(TrayMessage, AnswersOnlyWhileTheWindowIsOffTheScreen) {
    const TrayRow& row = GetParam();
    tray.drawsMenu = row.panelDrawsMenu;
    load();
    if (row.before != Before::Hidden) {
        openFromTray();
    }
    if (row.before == Before::Minimised) {
        window->showMinimized();
        // A minimised window still counts as visible in Qt. That is why the checks below ask for
        // both visibility and the minimised state.
        ASSERT_TRUE(window->isVisible());
    }
    auto* iconMenu = control<QMenu>("IconMenu");

    tray.report(row.message);

    // The message never hides the window: it stays visible if it was, and a hidden one becomes
    // visible just in the rows that say so.
    EXPECT_EQ(window->isVisible(), row.before != Before::Hidden || row.shows);
    EXPECT_EQ(iconMenu->isVisible(), row.opensMenu);
    if (row.shows) {
        EXPECT_FALSE(window->isMinimized());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    if (row.before == Before::Minimised && !row.shows) {
        EXPECT_TRUE(window->isMinimized());
    }
    if (row.opensMenu) {
        // The menu opens at the point carried by the message, which the fake sets to (100, 100).
        EXPECT_EQ(iconMenu->pos(), QPoint(100, 100));
        QStringList items;
        for (const QAction* action : iconMenu->actions()) {
            items << action->objectName() + '=' + action->text();
        }
        // Names and texts are checked in order, as the other tests trigger these items by their
        // object names.
        EXPECT_EQ(items,
                  (QStringList{"WShow=Window Show", "WSetting=Setting", "WHide=Hide", "WEnd=End"}));
        // An open pop-up takes the mouse and keyboard, so it is closed before the window is torn
        // down.
        iconMenu->hide();
    }
}

// Two messages do something, and only while the window is hidden or minimised: 515 shows it and
// 516 opens the menu. On a panel that draws the menu itself, 516 does nothing and 515 works as
// before.
INSTANTIATE_TEST_SUITE_P(
    Messages, TrayMessage,
    testing::Values(TrayRow{"HiddenDoubleClick", Before::Hidden, 515, true, false},
                    TrayRow{"HiddenRightDown", Before::Hidden, 516, false, true},
                    TrayRow{"HiddenMove", Before::Hidden, 512, false, false},
                    TrayRow{"HiddenLeftDown", Before::Hidden, 513, false, false},
                    TrayRow{"HiddenLeftUp", Before::Hidden, 514, false, false},
                    TrayRow{"HiddenRightUp", Before::Hidden, 517, false, false},
                    TrayRow{"HiddenRightDoubleClick", Before::Hidden, 518, false, false},
                    TrayRow{"HiddenMiddleDown", Before::Hidden, 519, false, false},
                    TrayRow{"VisibleDoubleClick", Before::Visible, 515, false, false},
                    TrayRow{"VisibleRightDown", Before::Visible, 516, false, false},
                    // Without a taskbar, the icon is the way back to a minimised window.
                    TrayRow{"MinimisedDoubleClick", Before::Minimised, 515, true, false},
                    TrayRow{"MinimisedRightDown", Before::Minimised, 516, false, true},
                    TrayRow{"PanelHiddenRightDown", Before::Hidden, 516, false, false, true},
                    TrayRow{"PanelMinimisedRightDown", Before::Minimised, 516, false, false, true},
                    TrayRow{"PanelHiddenDoubleClick", Before::Hidden, 515, true, false, true}),
    RowName());

// Hiding what is already hidden must change nothing. Showing must also clear the minimised state
// that the load step left behind.
TEST_F(MainWindowTest, WindowShowShowsTheWindowNormalAndHideDoesNothing) {
    load();
    control<QAction>("WHide")->trigger();
    EXPECT_FALSE(window->isVisible());
    control<QAction>("WShow")->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(quitCount, 0);
}

// A panel that draws the menu has it exactly while the right button would open it.
TEST_F(MainWindowTest, OffersTheIconMenuWhileTheWindowIsHiddenOrMinimised) {
    load();
    auto* iconMenu = control<QMenu>("IconMenu");
    // Offered by the load step, since the window starts out hidden. From here on each change of
    // the window's state must offer or withdraw it without a message from the tray.
    EXPECT_EQ(tray.offered, iconMenu);
    openFromTray();
    EXPECT_EQ(tray.offered, nullptr);
    window->showMinimized();
    EXPECT_EQ(tray.offered, iconMenu);
    control<QAction>("WShow")->trigger();
    EXPECT_EQ(tray.offered, nullptr);
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(tray.offered, iconMenu);
}

// A panel may have been left without the menu while a box had the focus: the box's closing
// offers it again over a window off the screen, and withdraws it over one on the screen.
TEST_F(MainWindowTest, ClosingABoxOffersTheIconMenuByTheWindowsStateAlone) {
    load();
    auto* iconMenu = control<QMenu>("IconMenu");
    // Hidden comes first because that is the state after loading; the second round opens the
    // window from there.
    for (const bool shown : {false, true}) {
        if (shown) {
            openFromTray();
        }
        window->view().showNotice(QStringLiteral("Line 1"), QStringLiteral("Error 04"));
        const QList<QMessageBox*> open = openBoxes(QStringLiteral("Error 04"));
        ASSERT_EQ(open.size(), 1);
        // Deliberately set to the opposite of what is expected. Only a new call of offerMenu() on
        // closing the box can put it right, so a value left over from earlier does not pass.
        tray.offered = shown ? iconMenu : nullptr;
        // Closes the box directly. No event loop runs in between, so BoxAnswerer does not get to
        // it first.
        open[0]->accept();
        EXPECT_EQ(tray.offered, shown ? nullptr : iconMenu) << (shown ? "shown" : "hidden");
    }
}

// Just after Ctrl+Q the window system has yet to take the focus from the hidden window, and Qt
// closes every pop-up when the program turns inactive: the icon menu waits for that, a moment at
// most (the test platform never deactivates).
TEST_F(MainWindowTest, IconMenuWaitsForTheDeactivationThatFollowsAHide) {
    load();
    openFromTray();
    auto* iconMenu = control<QMenu>("IconMenu");
    press(Qt::Key_Q, Qt::ControlModifier);
    // The situation the test is about: the window is hidden, but the focus is still recorded as
    // being in it.
    ASSERT_EQ(QGuiApplication::focusWindow(), window->windowHandle());
    tray.report(TrayLayer::kRightButtonDown);
    // Not opened at once, as a deactivation still to come would close it again. The wait that
    // follows shows that the request was kept and not dropped.
    EXPECT_FALSE(iconMenu->isVisible());
    EXPECT_TRUE(waitUntil([&] { return iconMenu->isVisible(); }));
    EXPECT_EQ(iconMenu->pos(), QPoint(100, 100));
    iconMenu->hide();
}

TEST_F(MainWindowTest, HideTakesAMinimisedWindowToTheTray) {
    load();
    openFromTray();
    window->showMinimized();
    control<QAction>("WHide")->trigger();
    EXPECT_FALSE(window->isVisible());
    // One tip from loading and one from hiding. The server has not started, so both are the plain
    // caption.
    EXPECT_EQ(tray.tips, (QStringList{kCaption, kCaption}));
    // Back from the tray, normal.
    tray.report(TrayLayer::kLeftDoubleClick);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(MainWindowTest, DoubleClickWhileTheSettingsWindowIsOpenDoesNothing) {
    load();
    bool stayedHidden = false;
    int settingsWindows = 0;
    // Runs inside the event loop of the settings window, which the trigger further down opens.
    // That trigger returns once the window is closed, so the local variables captured here are
    // still alive when this runs.
    QTimer::singleShot(0, [&] {
        auto* settings = qobject_cast<SettingsWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(waitUntil([&] { return settings->isVisible(); }));
        tray.report(TrayLayer::kLeftDoubleClick);
        stayedHidden = !window->isVisible();
        // Setting again brings the open window forward and opens no second one.
        control<QAction>("WSetting")->trigger();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Counts over the whole application, so a second settings window would be found
            // whoever its parent was.
            settingsWindows += qobject_cast<SettingsWindow*>(widget) != nullptr ? 1 : 0;
        }
        // Ends the settings window's event loop; without it the trigger below would not return.
        settings->close();
    });
    control<QAction>("WSetting")->trigger();
    EXPECT_TRUE(stayedHidden);
    EXPECT_EQ(settingsWindows, 1);
    EXPECT_EQ(quitCount, 0);
}

TEST_F(MainWindowTest, NoNotificationAreaLeavesTheWindowMinimisedInTheTaskbar) {
    // Must be set before load(), as the load step decides whether the window can be hidden at all.
    // Without an icon, a hidden window could not be brought back.
    tray.available = false;
    load();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    window->showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    press(Qt::Key_Q, Qt::ControlModifier);
    // Ctrl+Q minimises here instead of hiding, so the taskbar still shows the window.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
}

TEST_F(MainWindowTest, SystemTrayKeepsTheIconAndTipOfTheFirstAdd) {
    SystemTrayLayer layer;
    auto* icon = layer.findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    QPixmap first(16, 16);
    first.fill(Qt::red);
    layer.add(QIcon(first), kCaption);
    // A later add with another icon and tip must not replace the first. The null icon shows this
    // clearly: had it been taken over, the tray icon would be null.
    layer.add(QIcon(), kCaption + "(127.0.0.1/5000)");
    EXPECT_EQ(icon->toolTip(), kCaption);
    EXPECT_FALSE(icon->icon().isNull());

    QSignalSpy reported(&layer, &TrayLayer::mouseMessage);
    // Emits the signal that Qt would emit for the operator's mouse. The layer passes on two of the
    // four activations: the double click as 515 and the context request as 516.
    emit icon->activated(QSystemTrayIcon::Trigger);
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    emit icon->activated(QSystemTrayIcon::MiddleClick);
    emit icon->activated(QSystemTrayIcon::Context);
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported[0][0].toInt(), 515);
    EXPECT_EQ(reported[1][0].toInt(), 516);
}

// An activation from Qt's tray icon, the kind of tray it comes from, and the mouse message that
// should result.
struct ActivationRow {
    const char* name;
    SystemTrayLayer::Kind kind;
    QSystemTrayIcon::ActivationReason reason;
    int message;  // 0: none
};

class TrayActivation : public testing::TestWithParam<ActivationRow> {};

// An XEmbed tray reports a double-click after the single click; a StatusNotifierItem panel
// sends only the activation, its single click.
TEST_P(TrayActivation, ReportsTheDoubleClickAndTheRightButtonByTheKindOfTray) {
    const ActivationRow& row = GetParam();
    SystemTrayLayer layer(row.kind);
    QSignalSpy reported(&layer, &TrayLayer::mouseMessage);
    emit layer.findChild<QSystemTrayIcon*>()->activated(row.reason);
    // With a zero in the row the layer must stay silent, so the number of reports is checked
    // before the first one is read.
    ASSERT_EQ(reported.size(), row.message != 0 ? 1 : 0);
    if (row.message != 0) {
        EXPECT_EQ(reported[0][0].toInt(), row.message);
    }
}

using Kind = SystemTrayLayer::Kind;
// The kinds differ in Trigger: an XEmbed tray ignores it, as a real double click would follow,
// while on a panel it stands for the double click and becomes 515. Context gives 516 on both, and
// the middle button nothing.
INSTANTIATE_TEST_SUITE_P(
    Reasons, TrayActivation,
    testing::Values(
        ActivationRow{"XEmbedClick", Kind::XEmbed, QSystemTrayIcon::Trigger, 0},
        ActivationRow{"XEmbedDoubleClick", Kind::XEmbed, QSystemTrayIcon::DoubleClick, 515},
        ActivationRow{"XEmbedContext", Kind::XEmbed, QSystemTrayIcon::Context, 516},
        ActivationRow{"XEmbedMiddle", Kind::XEmbed, QSystemTrayIcon::MiddleClick, 0},
        ActivationRow{"PanelActivate", Kind::StatusNotifierItem, QSystemTrayIcon::Trigger, 515},
        ActivationRow{"PanelContextMenu", Kind::StatusNotifierItem, QSystemTrayIcon::Context, 516},
        ActivationRow{"PanelSecondary", Kind::StatusNotifierItem, QSystemTrayIcon::MiddleClick, 0}),
    RowName());

TEST(SystemTrayMenu, APanelGetsTheOfferedItemsAndAnXEmbedTrayNoMenu) {
    QMenu offered;
    offered.addAction(QStringLiteral("Window Show"));
    offered.addAction(QStringLiteral("End"));

    SystemTrayLayer panel(Kind::StatusNotifierItem);
    // On a panel the icon has its menu from construction on, at first empty. Offering fills this
    // same menu, so the pointer stays valid through the checks below.
    const QMenu* drawn = panel.findChild<QSystemTrayIcon*>()->contextMenu();
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(panel.panelDrawsMenu());
    EXPECT_TRUE(drawn->actions().isEmpty());
    panel.offerMenu(&offered);
    // The very same action objects, not copies: choosing an item in the panel's menu triggers the
    // program's own action.
    EXPECT_EQ(drawn->actions(), offered.actions());
    panel.offerMenu(nullptr);
    EXPECT_TRUE(drawn->actions().isEmpty());
    // Withdrawing empties the panel's menu but takes nothing from the one that was offered, which
    // can be offered again.
    EXPECT_EQ(offered.actions().size(), 2);

    SystemTrayLayer tray(Kind::XEmbed);
    tray.offerMenu(&offered);
    EXPECT_FALSE(tray.panelDrawsMenu());
    EXPECT_EQ(tray.findChild<QSystemTrayIcon*>()->contextMenu(), nullptr);
}

// The test platform has no tray.
TEST(SystemTrayMenu, WithoutATraySaysSoOnceOnStandardError) {
    SystemTrayLayer layer(Kind::None);
    ASSERT_FALSE(layer.isAvailable());
    QTemporaryFile captured;
    ASSERT_TRUE(captured.open());
    // Text still buffered from earlier would otherwise be written into the capture file.
    std::fflush(stderr);
    // Keeps a second descriptor for the real standard error, so that it can be put back. No
    // assertion may stand between the redirection and its end: a failed one would return and leave
    // the output of later tests in the temporary file.
    const int saved = dup(STDERR_FILENO);
    dup2(captured.handle(), STDERR_FILENO);
    layer.add(QIcon(), kCaption);
    layer.add(QIcon(), kCaption);
    // Pushes buffered output into the file while the redirection is still in place.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The redirected descriptor shares its file position with this one, so after the writes it
    // stands at the end and has to go back before reading.
    ASSERT_TRUE(captured.seek(0));
    EXPECT_EQ(captured.readAll().count("no notification area"), 1);
}

// The pop-up menu.

struct RightPressRow {
    const char* name;
    const char* control;  // nullptr: the window's free surface
    // Whether pressing the right button at that place opens the window's own pop-up menu, which is
    // another menu than the tray icon's.
    bool opensMenu;
};

class RightPress : public MainWindowTest, public testing::WithParamInterface<RightPressRow> {};

TEST_P(RightPress, OpensTheMenuOnTheFreeSurfaceOnly) {
    load();
    openFromTray();
    auto* menu = control<QMenu>("Menu");
    QWidget* target = GetParam().control != nullptr ? control(GetParam().control) : window;
    // Between the labels and the boxes of the first row lies free surface.
    const QPoint where =
        GetParam().control != nullptr ? target->rect().center() : twipsRect(60, 60, 0, 0).topLeft();
    // Confirms that the chosen point, (4, 4) at 96 dpi, really has no control under it. Otherwise
    // the row would test that control instead of the free surface.
    ASSERT_TRUE(GetParam().control != nullptr || window->childAt(where) == nullptr);
    // A press without its release, since the menu is expected on the press. The release follows at
    // the end.
    QTest::mousePress(target, Qt::RightButton, {}, where);
    EXPECT_EQ(menu->isVisible(), GetParam().opensMenu);
    if (menu->isVisible()) {
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions()[0]->objectName(), "Setting");
        EXPECT_EQ(menu->actions()[0]->text(), "Setting");
        menu->hide();
    }
    QTest::mouseRelease(target, Qt::RightButton, {}, where);
}

// "Strings" is disabled before the start. A press on it must not count as one on the window behind
// it, and neither must one on a label.
INSTANTIATE_TEST_SUITE_P(Places, RightPress,
                         testing::Values(RightPressRow{"FreeSurface", nullptr, true},
                                         RightPressRow{"TextBox", "Handle", false},
                                         RightPressRow{"DisabledTextBox", "Strings", false},
                                         RightPressRow{"Label", "Label5", false}),
                         RowName());

// The end of the program.

TEST_F(MainWindowTest, ClosingTellsEveryMemberOnceClosesTheFilesAndEnds) {
    start();
    UdpClient ann;
    roster().add(ann.entry(QStringLiteral("Ann")));
    // Copied before the close, as the notice to the members carries this entry after the word
    // "Kill".
    const QString own = roster().at(0);

    window->close();
    ASSERT_TRUE(ann.waitFor(1));
    // Closing ends the program without a question, in contrast to the End item of the menu.
    EXPECT_EQ(quitCount, 1);
    EXPECT_TRUE(tray.removed);
    EXPECT_EQ(openFilesIn(dir.path()), QStringList());
    EXPECT_TRUE(window->hasEnded());

    // A termination signal after the end changes nothing: a marker sent now comes next.
    window->runCloseHandling();
    sendMarker(ann);
    // Counts all datagrams so far: the notice and the marker. A second notice from the repeated
    // close handling would arrive before the marker and fail the comparison.
    ASSERT_TRUE(ann.waitFor(2));
    EXPECT_EQ(ann.received(), (QStringList{"Kill" + own, "marker"}));
    EXPECT_EQ(quitCount, 1);
}

TEST_F(MainWindowTest, TerminationSignalRunsTheCloseHandling) {
    start();
    UdpClient ann;
    roster().add(ann.entry(QStringLiteral("Ann")));
    // Must exist and be connected before the signal is raised, as the default action of SIGHUP
    // would end the test process.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, window, &Form1::runCloseHandling);
    std::raise(SIGHUP);
    // Waiting runs the event loop, in which the signal is turned into the close handling. The
    // count and the files are checked after that.
    ASSERT_TRUE(ann.waitFor(1));
    EXPECT_EQ(ann.received(), QStringList{"Kill" + roster().at(0)});
    EXPECT_EQ(quitCount, 1);
    EXPECT_EQ(openFilesIn(dir.path()), QStringList());
}

// The parameter is the button clicked just after the termination request, while the question is
// still up.
class TerminationDuringTheQuestion
    : public MainWindowTest,
      public testing::WithParamInterface<QMessageBox::StandardButton> {};

// The question is closed as its No would, End returns, and only then does the ending run: each
// member is told once, whatever the operator clicked in the same moment.
TEST_P(TerminationDuringTheQuestion, EndsOnceTheQuestionsCommandHasReturned) {
    start();
    UdpClient ann;
    roster().add(ann.entry(QStringLiteral("Ann")));
    boxes.answer = GetParam();
    // Neither 0 nor a possible count, so a question that never opened cannot be taken for one
    // during which nothing ended.
    int quitsWhileOpen = -1;
    boxes.whileOpen = [&] {
        // Asks for the end from inside the question's event loop, while endServer() is still
        // waiting further up the call stack. The end must be put off until that call has returned.
        window->runCloseHandling();
        quitsWhileOpen = quitCount;
    };

    // Does not return before the question is closed. By then the postponed end has run as well, so
    // the checks below need no wait.
    window->chatServer().endServer();

    EXPECT_EQ(quitsWhileOpen, 0);
    EXPECT_EQ(quitCount, 1);
    EXPECT_EQ(openFilesIn(dir.path()), QStringList());
    sendMarker(ann);
    ASSERT_TRUE(ann.waitFor(2));
    EXPECT_EQ(ann.received(), (QStringList{"Kill" + roster().at(0), "marker"}));
}

// Both answers lead to the same result. With Yes there are two reasons to end, and still each
// member is told once.
INSTANTIATE_TEST_SUITE_P(Answers, TerminationDuringTheQuestion,
                         testing::Values(QMessageBox::Yes, QMessageBox::No));

// The answer to the question, and whether the program ends with it.
struct EndRow {
    const char* name;
    QMessageBox::StandardButton answer;
    bool ends;
};

class EndItem : public MainWindowTest, public testing::WithParamInterface<EndRow> {};

TEST_P(EndItem, EndsAfterAYesWithoutTheCloseHandling) {
    start();
    UdpClient ann;
    roster().add(ann.entry(QStringLiteral("Ann")));
    // Hides the window first, as the icon menu that holds End is offered while the window is off
    // the screen.
    press(Qt::Key_Q, Qt::ControlModifier);
    boxes.answer = GetParam().answer;
    control<QAction>("WEnd")->trigger();

    EXPECT_EQ(boxes.titles(), (QStringList{"Server Start", "Please Wait !"}));
    EXPECT_EQ(quitCount, GetParam().ends ? 1 : 0);
    // The tray icon and the open files follow the answer: gone after Yes, kept after No, when the
    // program runs on.
    EXPECT_EQ(tray.removed, GetParam().ends);
    EXPECT_EQ(openFilesIn(dir.path()).isEmpty(), GetParam().ends);
    if (GetParam().ends) {
        // A close that follows finds the program ended: no second notice.
        window->close();
        sendMarker(ann);
        ASSERT_TRUE(ann.waitFor(2));
        EXPECT_EQ(ann.received(), (QStringList{"Kill" + roster().at(0), "marker"}));
        EXPECT_EQ(quitCount, 1);
    } else {
        // After No the server must still receive and show text, which a mere look at the window
        // would not prove.
        ann.send(QStringLiteral("still there"), serverPort);
        ASSERT_TRUE(waitUntil([&] { return transcript()->toPlainText() == "still there\n"; }));
        // Ann has been told nothing, as the question came before any notice to the members.
        EXPECT_TRUE(ann.received().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, EndItem,
                         testing::Values(EndRow{"Yes", QMessageBox::Yes, true},
                                         EndRow{"No", QMessageBox::No, false}),
                         RowName());

// The question is there for a running server. Without one End goes straight to the quit, and the
// files opened by the load step must be closed all the same.
TEST_F(MainWindowTest, EndBeforeTheStartEndsWithoutAQuestion) {
    load();
    control<QAction>("WEnd")->trigger();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(quitCount, 1);
    EXPECT_EQ(openFilesIn(dir.path()), QStringList());
}

}  // namespace
