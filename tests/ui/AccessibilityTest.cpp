/*
 * Drives the server's main window and settings window as a keyboard user would, and reads through
 * Qt's accessibility interfaces what a screen reader would be told. The base fixture builds a
 * Form1 on a temporary folder and a tray stub; lines appended through its view reach the
 * ChatAnnouncer, whose showings an event filter counts. A derived fixture opens a SettingsWindow
 * beside it with a state and view of its own. Tests that need keys or focus first open and
 * activate their window through the fixture's helpers.
 */
#include "desktop/ChatAnnouncer.h"
#include "ui/Form1.h"
#include "ui/SettingsWindow.h"
#include "ui/TrayLayer.h"

#include "admission/AdmissionFile.h"
#include "core/ServerState.h"

#include "EventLoop.h"
#include "FakeServerView.h"
#include "QtPrinters.h"
#include "RowName.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kCaption = QStringLiteral("Tavrik Server Edition 1.06");

// Counts the showings of a widget: each one is what Qt's bridge tells a screen reader as the
// object becoming showing. (The offscreen platform has no bridge: the bus test sees the events.)
class ShowCounter : public QObject {
public:
    // Never reset, so tests compare totals: 1 after the first announcement, 2 after the next.
    int shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        shows += event->type() == QEvent::Show ? 1 : 0;
        // False lets the event go on to the watched widget, which still has to become visible.
        return false;
    }
};

// Qt keeps the interface and callers do not delete it. It stays usable while the object lives, so
// a test can hold it and read the name or state again after a change.
QAccessibleInterface* accessible(QObject* object) {
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(found, nullptr);
    return found;
}

// A notification area that is there and reports nothing.
class PresentTray : public TrayLayer {
public:
    void add(const QIcon&, const QString&) override {}
    void remove() override {}
    bool isAvailable() const override { return true; }
    bool panelDrawsMenu() const override { return false; }
    void offerMenu(QMenu*) override {}
};

class AccessibilityTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        window = new Form1(
            tray, QDir(dir.path()), [] {}, QHostAddress(QStringLiteral("127.0.0.1")));
        // Installed before a test can append a line, so no showing is missed. Form1 must have made
        // its announcer by the end of its constructor.
        announcer()->installEventFilter(&announcements);
    }

    // Runs before the members are destroyed, so the window goes while the tray, the folder and the
    // event filter still exist. A settings window that a test left open is then found among the
    // application's top-level widgets; without this loop it would live on into the next test.
    void TearDown() override {
        delete window;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<SettingsWindow*>(widget) != nullptr) {
                delete widget;
            }
        }
    }

    void open() {
        window->showFromTray();
        // Before the window is active, setFocus only marks the child that will get the focus
        // later, and hasFocus stays false.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // As once the server runs: the message box and the transcript take input.
    void openStarted() {
        open();
        window->view().setStartedState();
    }

    // Object name and type must both match: asking for a QLineEdit under the name of another kind
    // of widget gives null, and the failure prints the name.
    template <typename Control = QWidget>
    Control* control(const char* name) const {
        auto* found = window->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QMenu* menu() const { return control<QMenu>("Menu"); }
    ChatAnnouncer* announcer() const { return window->findChild<ChatAnnouncer*>(); }

    QTemporaryDir dir;
    PresentTray tray;
    ShowCounter announcements;
    Form1* window = nullptr;
};

// The main window.

TEST_F(AccessibilityTest, MainWindowIsAFrameNamedByItsCaption) {
    QAccessibleInterface* frame = accessible(window);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), kCaption);
    // The interface from above is read again without a new query: its name has to follow the
    // caption.
    window->view().setCaption(kCaption + "(127.0.0.1/5000)");
    EXPECT_EQ(frame->text(QAccessible::Name), kCaption + "(127.0.0.1/5000)");
}

struct NamedRow {
    // Serves as the test's name and as the object name of the control.
    const char* name;
    QAccessible::Role role;
    const char* accessibleName;
};

class NamedControl : public AccessibilityTest, public testing::WithParamInterface<NamedRow> {};

TEST_P(NamedControl, SaysWhatItIsWithoutAVisibleChange) {
    // The window is not opened here: role and name must be there while it is still hidden.
    QAccessibleInterface* box = accessible(control(GetParam().name));
    EXPECT_EQ(box->role(), GetParam().role);
    EXPECT_EQ(box->text(QAccessible::Name), GetParam().accessibleName);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, NamedControl,
    testing::Values(NamedRow{"Handle", QAccessible::EditableText, "Handle Name"},
                    NamedRow{"ServerPort", QAccessible::EditableText, "Server Port"},
                    NamedRow{"Strings", QAccessible::EditableText, "Send String"},
                    NamedRow{"All", QAccessible::EditableText, "Transcript"},
                    NamedRow{"UserList", QAccessible::List, "Roster"}),
    RowName());

struct MenuKeyRow {
    const char* name;
    const char* focused;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool opens;
};

class MenuKey : public AccessibilityTest, public testing::WithParamInterface<MenuKeyRow> {};

TEST_P(MenuKey, OpensTheMenuAtTheFocusedControlWithItsItemChosen) {
    open();
    const MenuKeyRow& row = GetParam();
    QWidget* focused = control(row.focused);
    focused->setFocus();
    QTest::keyClick(focused, row.key, row.modifiers);
    // Compared in both directions, so that a row with `opens` false fails if the menu does come
    // up.
    ASSERT_EQ(menu()->isVisible(), row.opens);
    if (row.opens) {
        // Its own menu, not the control's.
        EXPECT_EQ(QApplication::activePopupWidget(), menu());
        // The menu's corner lies at the middle of the focused control, in screen coordinates,
        // wherever the mouse pointer is.
        EXPECT_EQ(menu()->pos(), focused->mapToGlobal(focused->rect().center()));
        // An item is active from the start, so that Enter works without an arrow key; the test
        // that opens the settings by Enter relies on it.
        ASSERT_NE(menu()->activeAction(), nullptr);
        EXPECT_EQ(menu()->activeAction()->objectName(), "Setting");
        menu()->close();
    }
}

// A line edit, a list and a button have the focus in turn. The last two rows are near misses: F10
// needs Shift, and Shift with nothing added.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKey,
    testing::Values(MenuKeyRow{"ShiftF10", "Handle", Qt::Key_F10, Qt::ShiftModifier, true},
                    MenuKeyRow{"MenuKeyInTheList", "UserList", Qt::Key_Menu, {}, true},
                    MenuKeyRow{"MenuKeyOnAButton", "CmdSet", Qt::Key_Menu, {}, true},
                    MenuKeyRow{"F10Alone", "Handle", Qt::Key_F10, {}, false},
                    MenuKeyRow{"CtrlShiftF10", "Handle", Qt::Key_F10,
                               Qt::ControlModifier | Qt::ShiftModifier, false}),
    RowName());

// On X11 the Menu key also comes as a context menu request of the keyboard.
TEST_F(AccessibilityTest, KeyboardContextMenuRequestOpensTheWindowsMenuOnce) {
    open();
    QLineEdit* handle = control<QLineEdit>("Handle");
    handle->setFocus();
    QTest::keyClick(handle, Qt::Key_Menu);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, handle->rect().center(),
                              handle->mapToGlobal(handle->rect().center()));
    // The key press has already opened the menu when this request arrives. One close() must then
    // leave no popup, so the request may bring up neither a second menu nor the line edit's own.
    QApplication::sendEvent(handle, &request);
    EXPECT_EQ(QApplication::activePopupWidget(), menu());
    menu()->close();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The whole way without a mouse: Shift+F10, Enter on "Setting", Escape.
TEST_F(AccessibilityTest, ShiftF10ThenEnterOpensTheSettingsAndEscapeClosesThem) {
    open();
    QPointer<SettingsWindow> seen;
    bool opened = false;
    QTimer escape;
    // Escape has to come from a timer, because the test is held in the key click on the menu while
    // the settings window is open. The timer fires every 5 ms, so `opened` keeps it from sending
    // the key twice, and it waits for the window to be active so that the key has a focused widget
    // to go to.
    QObject::connect(&escape, &QTimer::timeout, [&] {
        auto* settings = qobject_cast<SettingsWindow*>(QApplication::activeModalWidget());
        if (settings != nullptr && !opened && settings->isActiveWindow()) {
            opened = true;
            seen = settings;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
    });
    escape.start(5);
    control("Handle")->setFocus();
    QTest::keyClick(control("Handle"), Qt::Key_F10, Qt::ShiftModifier);
    // Returns once the settings window is closed.
    QTest::keyClick(menu(), Qt::Key_Return);
    EXPECT_TRUE(opened);
    // A QPointer turns null when its object is deleted: closing must destroy the window, not only
    // hide it.
    EXPECT_TRUE(seen.isNull());
}

// An arriving line reaches a screen reader.

TEST_F(AccessibilityTest, ArrivingLineIsAnnouncedWhileTheFocusIsElsewhere) {
    openStarted();
    control("Strings")->setFocus();
    // Read as it came, also where it looks like markup.
    const QString line = QStringLiteral("Ann >> <b>hello</b> &amp; you");
    window->view().appendTranscript(line + "\r\n");

    QAccessibleInterface* notice = accessible(announcer());
    EXPECT_EQ(notice->role(), QAccessible::Notification);
    // The \r\n that ended the appended text is not part of the name.
    EXPECT_EQ(notice->text(QAccessible::Name), line);
    EXPECT_FALSE(notice->state().invisible);
    // The notice and its one child both carry the text, whichever of the two is asked.
    ASSERT_EQ(notice->childCount(), 1);
    EXPECT_EQ(notice->child(0)->text(QAccessible::Name), line);
    EXPECT_EQ(announcements.shows, 1);
    // Nothing for the eye: no size, no room on the window's surface.
    EXPECT_TRUE(announcer()->size().isEmpty());
    // The notice is showing at this moment, so null means that it covers nothing in this corner.
    EXPECT_EQ(window->childAt(0, 0), nullptr);

    // Gone once lines stop coming, so that the next one is shown anew.
    EXPECT_TRUE(waitUntil([&] { return notice->state().invisible; }));
}

struct SilentRow {
    const char* name;
    bool shown;
    // Null where `shown` is false, as it is read only for an opened window.
    const char* focused;
};

class NotAnnounced : public AccessibilityTest, public testing::WithParamInterface<SilentRow> {};

// In the focused transcript the reader speaks the inserted text itself; of a window off the
// screen the operator is told nothing, as on the screen.
TEST_P(NotAnnounced, WhereTheReaderSpeaksItOrNobodySeesIt) {
    if (GetParam().shown) {
        openStarted();
        control(GetParam().focused)->setFocus();
        // The silence expected below depends on the focus, so the row stops here if the transcript
        // did not get it.
        ASSERT_TRUE(control(GetParam().focused)->hasFocus());
    }
    window->view().appendTranscript(QStringLiteral("Ann >> hello\r\n"));
    EXPECT_EQ(announcements.shows, 0);
    EXPECT_TRUE(accessible(announcer())->state().invisible);
}

INSTANTIATE_TEST_SUITE_P(Places, NotAnnounced,
                         testing::Values(SilentRow{"TranscriptFocused", true, "All"},
                                         SilentRow{"WindowHidden", false, nullptr}),
                         RowName());

// Both ends are included and each line has its own \r\n: chatLines(7, 10) gives four lines, and a
// `first` above `last` gives none.
QString chatLines(int first, int last) {
    QString text;
    for (int i = first; i <= last; ++i) {
        text += QStringLiteral("line %1\r\n").arg(i);
    }
    return text;
}

// A flood reaches the reader as one announcement a gap, each with the first lines that came
// since the last and the count of the others: no line goes unmentioned.
TEST_F(AccessibilityTest, FloodIsAnnouncedOnceAGapWithEveryLineSaidOrCounted) {
    openStarted();
    control("Strings")->setFocus();
    window->view().appendTranscript(chatLines(1, 1000));
    // Three lines are quoted and the rest counted: 1000 - 3 = 997. No gap is running yet, so this
    // is announced at once.
    EXPECT_EQ(announcer()->announced(), "line 1\nline 2\nline 3\nand 997 more lines");
    // Five appends of 100 lines, 1001 to 1500, fall into the gap that the first announcement
    // began. They are gathered without a new showing and come out together: three quoted, 500 - 3
    // = 497 counted.
    for (int burst = 0; burst < 5; ++burst) {
        window->view().appendTranscript(chatLines(1001 + burst * 100, 1100 + burst * 100));
    }
    EXPECT_EQ(announcements.shows, 1);

    // Waits for up to four gaps, so that a timer that runs late does not fail the test.
    EXPECT_TRUE(waitUntil([&] { return announcements.shows == 2; }, 4 * ChatAnnouncer::kGapMs));
    EXPECT_EQ(announcer()->announced(), "line 1001\nline 1002\nline 1003\nand 497 more lines");
    // With nothing new the announcer hides by itself, and the count stays at 2.
    EXPECT_TRUE(waitUntil([&] { return announcer()->isHidden(); }, 4 * ChatAnnouncer::kGapMs));
    EXPECT_EQ(announcements.shows, 2);
}

// Six lines within a second, one datagram each: the first at once, the other five at the end
// of the gap, the two beyond the first three counted.
TEST_F(AccessibilityTest, LinesWithinAGapAreAnnouncedTogether) {
    openStarted();
    control("Strings")->setFocus();
    for (int line = 1; line <= 6; ++line) {
        window->view().appendTranscript(chatLines(line, line));
    }
    EXPECT_EQ(announcer()->announced(), "line 1");
    EXPECT_TRUE(waitUntil([&] { return announcements.shows == 2; }, 4 * ChatAnnouncer::kGapMs));
    EXPECT_EQ(announcer()->announced(), "line 2\nline 3\nline 4\nand 2 more lines");
    // One line more than are quoted brings out the singular: 4 - 3 = 1 more line.
    window->view().appendTranscript(chatLines(7, 10));
    EXPECT_TRUE(waitUntil([&] { return announcements.shows == 3; }, 4 * ChatAnnouncer::kGapMs));
    EXPECT_EQ(announcer()->announced(), "line 7\nline 8\nline 9\nand 1 more line");
}

// The settings window.

class SettingsAccessibilityTest : public AccessibilityTest {
protected:
    // Shown directly and not through the menu, so that the test goes on beside the open window and
    // can send the keys itself.
    void openSettings() {
        settings = new SettingsWindow(state, serverView, admissionFile, *window);
        settings->show();
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    }

    template <typename Control = QWidget>
    Control* setting(const char* name) const {
        auto* found = settings->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTabBar* tabBar() const { return setting<QTabWidget>("TabStrip1")->tabBar(); }
    // Tabs are no widgets of their own; they are reached by index as children of the bar's
    // interface.
    QAccessibleInterface* tab(int index) const { return accessible(tabBar())->child(index); }
    QString buttonName() const { return accessible(setting("EorD"))->text(QAccessible::Name); }

    ServerState state;
    FakeServerView serverView;
    // Needs `dir`, a member of the base class and so already made when this initialiser runs.
    AdmissionFile admissionFile{QDir(dir.path())};
    // Not an owner: a closed window is deleted and the pointer turns null, and one still open is
    // deleted in TearDown.
    QPointer<SettingsWindow> settings;
};

TEST_F(SettingsAccessibilityTest, IsADialogNamedByItsCaption) {
    openSettings();
    QAccessibleInterface* dialog = accessible(settings);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), "Setting");
}

TEST_F(SettingsAccessibilityTest, CurrentPageIsSelectedAndFocusedOnlyWithTheStrip) {
    openSettings();
    // A newly opened window has its focus on the strip, which the checks of `focused` and the
    // arrow key below build on.
    ASSERT_TRUE(tabBar()->hasFocus());
    EXPECT_EQ(accessible(tabBar())->role(), QAccessible::PageTabList);
    ASSERT_EQ(accessible(tabBar())->childCount(), 2);
    EXPECT_EQ(tab(0)->role(), QAccessible::PageTab);
    EXPECT_EQ(tab(0)->text(QAccessible::Name), "Inform");
    EXPECT_EQ(tab(1)->text(QAccessible::Description), "Do You Entry Or Delete This IP ?");
    EXPECT_TRUE(tab(0)->state().selected);
    EXPECT_TRUE(tab(0)->state().focused);
    EXPECT_FALSE(tab(1)->state().selected);
    // The way back from a tab to its index must agree with the way down.
    EXPECT_EQ(accessible(tabBar())->indexOfChild(tab(1)), 1);

    QTest::keyClick(tabBar(), Qt::Key_Right);
    EXPECT_FALSE(tab(0)->state().selected);
    EXPECT_TRUE(tab(1)->state().selected);
    EXPECT_TRUE(tab(1)->state().focused);

    // On to the address box: the page stays selected, the focus has left it.
    QTest::keyClick(tabBar(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), setting("SaveIP"));
    EXPECT_TRUE(tab(1)->state().selected);
    EXPECT_FALSE(tab(1)->state().focused);

    // A screen reader's press switches the page as a click does.
    tab(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(setting<QTabWidget>("TabStrip1")->currentIndex(), 0);
    EXPECT_TRUE(setting("Option1")->isVisible());
}

TEST_F(SettingsAccessibilityTest, AddressBoxAndButtonAreNamedForWhatTheyWantAndDo) {
    openSettings();
    EXPECT_EQ(accessible(setting("SaveIP"))->text(QAccessible::Name), "Client IP address");
    // Never a nameless stop, and always the caption's words first.
    const QString empty = buttonName();
    EXPECT_TRUE(empty.startsWith("Entry or Delete")) << empty.toStdString();

    // The address box is on the second page, and a control on a hidden page cannot take the focus.
    tabBar()->setCurrentIndex(1);
    QLineEdit* box = setting<QLineEdit>("SaveIP");
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("10.0.0.5"));
    EXPECT_TRUE(buttonName().startsWith("Entry: ")) << buttonName().toStdString();
    // Return enters the address and the button goes back to its name for an empty box. The same
    // address typed again is now a known one, so the button offers to delete it.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(buttonName(), empty);
    QTest::keyClicks(box, QStringLiteral("10.0.0.5"));
    EXPECT_TRUE(buttonName().startsWith("Delete: ")) << buttonName().toStdString();
}

struct EscapeRow {
    const char* name;
    const char* focused;
    // Made current before the focus is set, so that the focused control is on the visible page.
    int page;
};

class EscapeKey : public SettingsAccessibilityTest,
                  public testing::WithParamInterface<EscapeRow> {};

TEST_P(EscapeKey, ClosesTheWindowAsItsCloseButtonDoes) {
    // Set before the window opens and compared after it has gone: Escape must leave the choice as
    // it was.
    state.informMode = 1;
    openSettings();
    tabBar()->setCurrentIndex(GetParam().page);
    setting(GetParam().focused)->setFocus();
    // True for the address box row alone, where text that was typed but not entered must not keep
    // Escape from closing the window.
    if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        QTest::keyClicks(box, QStringLiteral("10.0.0.5"));
    }
    // Sent to the widget that really has the focus, since a QTabWidget passes it on to its tab
    // bar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Waited for, because the window may be deleted only once the event loop runs again.
    EXPECT_TRUE(waitUntil([&] { return settings.isNull(); }));
    EXPECT_EQ(state.informMode, 1);
}

INSTANTIATE_TEST_SUITE_P(Controls, EscapeKey,
                         testing::Values(EscapeRow{"TabStrip", "TabStrip1", 0},
                                         EscapeRow{"Option2", "Option2", 0},
                                         EscapeRow{"AddressBoxWithText", "SaveIP", 1}),
                         RowName());

}  // namespace
