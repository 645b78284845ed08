#include "ui/SettingsLauncher.h"
#include "ui/SettingsWindow.h"

#include "admission/AdmissionFile.h"
#include "core/ServerState.h"

#include "AdmissionRecordBytes.h"
#include "EventLoop.h"
#include "FakeServerView.h"
#include "QtPrinters.h"
#include "RowName.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

// A failing row is named, not dumped byte by byte.
template <typename Row>
requires requires(const Row& row) {
    // The constraint limits this overload to types with a `name` member; other types keep the
    // printing they already had.
    row.name;
}
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// A twip is 1/1440 inch, so the result depends on the screen's logical DPI, taken separately per
// axis. At 96 DPI, 3300 by 2670 twips becomes 220 by 178 pixels.
QPoint twipsToPixels(int left, int top) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return QPoint(qRound(left * screen->logicalDotsPerInchX() / 1440.0),
                  qRound(top * screen->logicalDotsPerInchY() / 1440.0));
}

// Finds windows the fixture holds no pointer to, such as those the launcher creates. Hidden
// windows are listed too, so an empty result means destroyed, not merely closed.
QList<SettingsWindow*> openSettingsWindows() {
    QList<SettingsWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<SettingsWindow*>(widget)) {
            windows << window;
        }
    }
    return windows;
}

class SettingsWindowTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void TearDown() override {
        // The QPointer is null if closing has already destroyed the window, and deleting null does
        // nothing. The sweep afterwards removes leftovers of a failed test, before the state and
        // file members go away.
        delete window;
        qDeleteAll(openSettingsWindows());
    }

    // A window as the launcher makes it, shown and active.
    void open() {
        // The window has no parent to delete it, so TearDown does. A test that needs a particular
        // starting mode must set it in `state` before this call.
        window = new SettingsWindow(state, serverView, admissionFile, mainWindow);
        window->show();
        window->activateWindow();
        // A widget has keyboard focus only in the active window, so focus checks need this wait. A
        // failed ASSERT leaves open() only; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Gives nullptr when no child has both this object name and this type. Asking for QWidget
    // matches a named control of whatever widget class.
    template <typename Control>
    Control* control(const char* name) const {
        return window->findChild<Control*>(QString::fromLatin1(name));
    }
    QTabWidget* tabStrip() const { return control<QTabWidget>("TabStrip1"); }
    QRadioButton* option1() const { return control<QRadioButton>("Option1"); }
    QRadioButton* option2() const { return control<QRadioButton>("Option2"); }
    QGroupBox* frame() const { return control<QGroupBox>("DataBaseFrame"); }
    QLineEdit* saveIP() const { return control<QLineEdit>("SaveIP"); }
    QPushButton* eorD() const { return control<QPushButton>("EorD"); }

    void clickTab(int qtIndex) const {
        QTabBar* bar = tabStrip()->tabBar();
        // tabRect() is in the tab bar's coordinates, so the click must go to the bar and not to
        // the tab widget around it.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(qtIndex).center());
    }

    // Which of the overlaid controls the operator can see.
    QStringList visibleControls() const {
        QStringList names;
        // The order here fixes the order of the names, and the expected lists must follow it. The
        // casts give the braced list a single element type.
        for (QWidget* widget : {static_cast<QWidget*>(option1()), static_cast<QWidget*>(option2()),
                                static_cast<QWidget*>(frame()), static_cast<QWidget*>(saveIP()),
                                static_cast<QWidget*>(eorD())}) {
            // isVisible() also needs visible ancestors, so a control on a hidden page is left out.
            if (widget->isVisible()) {
                names << widget->objectName();
            }
        }
        return names;
    }

    // A file that is missing and one that is empty both give an empty array, which tests read as
    // nothing stored.
    QByteArray admissionBytes() const {
        QFile in(admissionFile.filePath());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Must stay ahead of `admissionFile`, whose initialiser uses its path. Members are destroyed
    // in reverse, so the directory is removed after the file object is gone.
    QTemporaryDir dir;
    ServerState state;
    FakeServerView serverView;
    AdmissionFile admissionFile{QDir(dir.path())};
    QWidget mainWindow;
    // Becomes null by itself when the window is destroyed, as happens on close with
    // WA_DeleteOnClose.
    QPointer<SettingsWindow> window;
};

TEST_F(SettingsWindowTest, IsAFixedOwnerlessModalWindowWithACloseButtonOnly) {
    open();
    EXPECT_EQ(window->windowTitle(), "Setting");
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    const QPoint size = twipsToPixels(3300, 2670);
    // Equal minimum and maximum sizes are what make the window impossible to resize.
    EXPECT_EQ(window->minimumSize(), QSize(size.x(), size.y()));
    EXPECT_EQ(window->maximumSize(), QSize(size.x(), size.y()));

    EXPECT_EQ(tabStrip()->count(), 2);
    EXPECT_EQ(tabStrip()->tabText(0), "Inform");
    EXPECT_EQ(tabStrip()->tabToolTip(0), "Inform You ?");
    EXPECT_EQ(tabStrip()->tabText(1), "DataBase");
    EXPECT_EQ(tabStrip()->tabToolTip(1), "Do You Entry Or Delete This IP ?");
    EXPECT_EQ(option1()->text(), "Inform You When Get Message");
    EXPECT_EQ(option2()->text(), "Not Inform You When Get Message");
    EXPECT_EQ(frame()->title(), "DataBase");
    // Fifteen characters hold the longest dotted IPv4 address, such as 255.255.255.255.
    EXPECT_EQ(saveIP()->maxLength(), 15);
}

// Pairs a stored mode with the option it must switch on: 1 selects Option1, 2 selects Option2.
struct ModeRow {
    std::string name;
    qint16 informMode;
    bool option1On;
};

class SettingsWindowOpening : public SettingsWindowTest,
                              public testing::WithParamInterface<ModeRow> {};

TEST_P(SettingsWindowOpening, OpensOnTheInformPageWithTheCurrentModeOn) {
    state.informMode = GetParam().informMode;
    open();
    EXPECT_EQ(tabStrip()->currentIndex(), 0);
    EXPECT_EQ(visibleControls(), (QStringList{"Option1", "Option2"}));
    EXPECT_EQ(option1()->isChecked(), GetParam().option1On);
    EXPECT_EQ(option2()->isChecked(), !GetParam().option1On);
    EXPECT_EQ(saveIP()->text(), QString());
    EXPECT_EQ(eorD()->text(), QString());
    // Setting a radio button from code emits toggled() as a click does, so this checks that
    // opening does not change the mode.
    EXPECT_EQ(state.informMode, GetParam().informMode);
}

INSTANTIATE_TEST_SUITE_P(Modes, SettingsWindowOpening,
                         testing::Values(ModeRow{"InformMode1", 1, true},
                                         ModeRow{"InformMode2", 2, false}),
                         RowName());

TEST_F(SettingsWindowTest, TabsShowTheirOwnControlsOnlyAndKeepTheTexts) {
    open();
    clickTab(1);
    EXPECT_EQ(visibleControls(), (QStringList{"DataBaseFrame", "SaveIP", "EorD"}));
    QTest::keyClicks(saveIP(), "10.0.0.5");
    // The caption is empty while the box is empty and reads "Entry" for this address, as the fresh
    // directory holds no record of it.
    ASSERT_EQ(eorD()->text(), "Entry");

    clickTab(0);
    EXPECT_EQ(visibleControls(), (QStringList{"Option1", "Option2"}));
    clickTab(1);
    EXPECT_EQ(visibleControls(), (QStringList{"DataBaseFrame", "SaveIP", "EorD"}));
    EXPECT_EQ(saveIP()->text(), "10.0.0.5");
    EXPECT_EQ(eorD()->text(), "Entry");
}

TEST_F(SettingsWindowTest, OptionsSetTheInformModeAtOnce) {
    open();
    QTest::mouseClick(option2(), Qt::LeftButton);
    EXPECT_EQ(state.informMode, 2);
    EXPECT_FALSE(option1()->isChecked());
    // The caption's second line answers a click too.
    QTest::mouseClick(option1(), Qt::LeftButton, {},
                      QPoint(option1()->width() / 2, option1()->height() - 2));
    EXPECT_EQ(state.informMode, 1);
    EXPECT_FALSE(option2()->isChecked());
}

struct EnterRow {
    std::string name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class SettingsWindowEnter : public SettingsWindowTest,
                            public testing::WithParamInterface<EnterRow> {};

TEST_P(SettingsWindowEnter, InTheAddressBoxActsAsAClickAndInsertsNothing) {
    open();
    clickTab(1);
    saveIP()->setFocus();
    QTest::keyClicks(saveIP(), "10.0.0.5");
    ASSERT_EQ(eorD()->text(), "Entry");
    // Created after typing, and stays at zero only if the key is handled before the line edit acts
    // on it.
    QSignalSpy returnPressed(saveIP(), &QLineEdit::returnPressed);

    QTest::keyClick(saveIP(), GetParam().key, GetParam().modifiers);
    // The stored record together with the emptied box and caption shows that Enter did the
    // button's whole job.
    EXPECT_EQ(admissionBytes(), AdmissionRecordBytes::live(1, "10.0.0.5"));
    EXPECT_EQ(saveIP()->text(), QString());
    EXPECT_EQ(eorD()->text(), QString());
    EXPECT_EQ(returnPressed.count(), 0) << "the box received Enter";
}

// Qt reports the main Return key and the keypad's Enter as different key codes, so both need a
// row.
INSTANTIATE_TEST_SUITE_P(Modifiers, SettingsWindowEnter,
                         testing::Values(EnterRow{"Plain", Qt::Key_Return, Qt::NoModifier},
                                         EnterRow{"Shift", Qt::Key_Return, Qt::ShiftModifier},
                                         EnterRow{"Ctrl", Qt::Key_Return, Qt::ControlModifier},
                                         EnterRow{"Alt", Qt::Key_Return, Qt::AltModifier},
                                         EnterRow{"ShiftCtrlAlt", Qt::Key_Return,
                                                  Qt::ShiftModifier | Qt::ControlModifier |
                                                      Qt::AltModifier},
                                         EnterRow{"Keypad", Qt::Key_Enter, Qt::KeypadModifier}),
                         RowName());

struct OtherControlRow {
    // Doubles as the object name used to look up the control.
    std::string name;
    int tab;  // Qt's index of the page the control is on
};

class SettingsWindowEnterElsewhere : public SettingsWindowTest,
                                     public testing::WithParamInterface<OtherControlRow> {};

TEST_P(SettingsWindowEnterElsewhere, DoesNothing) {
    open();
    clickTab(1);
    // Leaves an address ready to be entered, so a stray click on the button would show up in the
    // file and the box.
    QTest::keyClicks(saveIP(), "10.0.0.5");
    ASSERT_EQ(eorD()->text(), "Entry");
    QSignalSpy clicked(eorD(), &QPushButton::clicked);
    // The page must be switched before setFocus(), since a control on a hidden page cannot take
    // focus.
    clickTab(GetParam().tab);
    const QString name = QString::fromStdString(GetParam().name);
    // For the tab strip, the inner bar is the widget that takes the key.
    QWidget* target =
        name == "TabStrip1" ? tabStrip()->tabBar() : control<QWidget>(name.toLatin1());
    target->setFocus();
    ASSERT_TRUE(target->hasFocus());

    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(tabStrip()->currentIndex(), GetParam().tab);
    // Mode 1 is the starting value, so the Option2 row shows that Enter does not select the
    // focused option.
    EXPECT_EQ(state.informMode, 1);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(admissionBytes(), QByteArray());
    EXPECT_EQ(saveIP()->text(), "10.0.0.5");
    EXPECT_EQ(eorD()->text(), "Entry");
}

INSTANTIATE_TEST_SUITE_P(Controls, SettingsWindowEnterElsewhere,
                         testing::Values(OtherControlRow{"TabStrip1", 0},
                                         OtherControlRow{"Option1", 0},
                                         OtherControlRow{"Option2", 0}),
                         RowName());

// The focused button answers Enter as it answers Space: once, as a click.
TEST_F(SettingsWindowTest, EnterOnTheFocusedButtonClicksIt) {
    open();
    clickTab(1);
    QTest::keyClicks(saveIP(), "10.0.0.5");
    QSignalSpy clicked(eorD(), &QPushButton::clicked);
    eorD()->setFocus();
    ASSERT_TRUE(eorD()->hasFocus());

    QTest::keyClick(eorD(), Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(admissionBytes(), AdmissionRecordBytes::live(1, "10.0.0.5"));
    EXPECT_EQ(saveIP()->text(), QString());
}

TEST_F(SettingsWindowTest, StandsAtItsOwnPlaceWhileTheMainWindowIsHidden) {
    open();
    // At 96 DPI this is the point (480, 485).
    EXPECT_EQ(window->frameGeometry().topLeft(), twipsToPixels(7200, 7275));
}

TEST_F(SettingsWindowTest, MeetsTheTopLeftCornerOfAVisibleMainWindow) {
    // setGeometry() places the client area, and the frame may begin further up and left. The
    // comparison below therefore uses frame corners on both sides.
    mainWindow.setGeometry(130, 70, 400, 200);
    mainWindow.show();
    // The window system may settle the frame only once the window is on screen, so the wait comes
    // before the settings window is opened.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    open();
    EXPECT_EQ(window->frameGeometry().topLeft(), mainWindow.frameGeometry().topLeft());
}

// Left minimised, the modal window would block the main window with nothing to answer.
TEST_F(SettingsWindowTest, MinimisedComesBack) {
    open();
    window->showMinimized();
    // Window state changes arrive as events, so the restored state has to be waited for.
    EXPECT_TRUE(waitUntil([&] { return !window->isMinimized(); }));
    EXPECT_TRUE(window->isVisible());
}

// The launcher's window is modal: the test acts from inside its loop.
class SettingsLauncherTest : public SettingsWindowTest {
protected:
    // Opens the window and runs `whileOpen` in it; the window is closed afterwards.
    void openAndRun(const std::function<void(SettingsWindow&)>& whileOpen) {
        // Queued before openSettings(), which blocks; the timer then fires inside the modal loop.
        // The captures by reference rely on that blocking to keep `whileOpen` alive.
        QTimer::singleShot(0, [&] {
            const QList<SettingsWindow*> windows = openSettingsWindows();
            // EXPECT rather than ASSERT, so a failure still reaches close(), without which the
            // modal loop would not end.
            EXPECT_EQ(windows.size(), 1);
            for (SettingsWindow* open : windows) {
                EXPECT_EQ(QApplication::activeModalWidget(), open);
                whileOpen(*open);
                open->close();
            }
        });
        launcher.openSettings();
    }

    // Declared in the derived fixture, so it is destroyed before the base members it was given.
    SettingsLauncher launcher{state, serverView, admissionFile, mainWindow};
};

TEST_F(SettingsLauncherTest, ReturnsWhenClosedAndDestroysTheWindow) {
    QPointer<SettingsWindow> seen;
    // Guards against a callback that never runs, which would leave `seen` null and let the later
    // checks pass for nothing.
    bool ranWhileOpen = false;
    openAndRun([&](SettingsWindow& open) {
        seen = &open;
        ranWhileOpen = true;
        EXPECT_TRUE(launcher.isVisible());
        EXPECT_EQ(open.parentWidget(), nullptr);
    });
    EXPECT_TRUE(ranWhileOpen);
    EXPECT_FALSE(launcher.isVisible());
    EXPECT_TRUE(seen.isNull());
    EXPECT_TRUE(openSettingsWindows().isEmpty());
}

TEST_F(SettingsLauncherTest, OpeningAgainWhileOpenBringsTheSameWindowForward) {
    openAndRun([&](SettingsWindow& open) {
        launcher.openSettings();  // returns at once, or this test never ends
        // The nested call must not have created a second window.
        EXPECT_EQ(openSettingsWindows(), QList<SettingsWindow*>{&open});
        EXPECT_TRUE(open.isVisible());
        EXPECT_TRUE(launcher.isVisible());
    });
}

TEST_F(SettingsLauncherTest, ReopensFreshOnTheInformPageWithTheModeLastChosen) {
    openAndRun([&](SettingsWindow& open) {
        // Lends the launcher's window to the control helpers. The pointer clears itself when that
        // window is destroyed, so TearDown does not delete it twice.
        window = &open;
        QTest::mouseClick(option2(), Qt::LeftButton);
        clickTab(1);
        QTest::keyClicks(saveIP(), "10.0.0.5");
        EXPECT_EQ(eorD()->text(), "Entry");
    });
    // The mode outlives the window because it is kept in `state`, while the typed address below is
    // expected to be gone.
    EXPECT_EQ(state.informMode, 2);

    openAndRun([&](SettingsWindow& open) {
        window = &open;
        EXPECT_EQ(tabStrip()->currentIndex(), 0);
        EXPECT_EQ(visibleControls(), (QStringList{"Option1", "Option2"}));
        EXPECT_TRUE(option2()->isChecked());
        EXPECT_EQ(saveIP()->text(), QString());
        EXPECT_EQ(eorD()->text(), QString());
    });
}

}  // namespace
