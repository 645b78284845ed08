#pragma once

#include "core/ChatServer.h"
#include "desktop/WindowActivation.h"
#include "net/UdpEndpoint.h"
#include "ui/FirstPlacement.h"
#include "ui/Form1Controls.h"
#include "ui/Form1KeyPreview.h"
#include "ui/Form1Menus.h"
#include "ui/Form1View.h"
#include "ui/ProgramEnding.h"
#include "ui/SettingsLauncher.h"
#include "ui/TranscriptFeed.h"
#include "ui/WindowBoxes.h"

#include <QDir>
#include <QHostAddress>
#include <QIcon>
#include <QWidget>

#include <functional>

class TrayLayer;

// The main window `Form1`: the operator's controls, the endpoint `WS1`, and the chat core they
// drive. Creating it runs the load step, which ends with the window hidden in the tray.
class Form1 : public QWidget {
    Q_OBJECT
public:
    // The transcript keeps this many of its newest lines; the run log keeps everything.
    static constexpr int kTranscriptLines = TranscriptFeed::kMostLines;

    // `quitProgram` stops the event loops: the last step of `endProgram`. A null
    // `localAddress` takes the server's address from the host's interfaces.
    Form1(TrayLayer& tray, const QDir& workingDirectory, std::function<void()> quitProgram,
          const QHostAddress& localAddress = {});
    ~Form1() override;

    // What the chat core sees of the window.
    ServerView& view() { return m_view; }
    ChatServer& chatServer() { return m_chatServer; }

    // Adds the tray icon (once), then hides the window and records it as minimised, the state
    // in which a datagram brings it back. Without a notification area the window is only
    // minimised, so that its taskbar button still leads back to it.
    void hideToTray();
    // Visible, normal and focused, as the tray icon's double-click brings it; also for a second
    // start of the program, with the activation token it was launched with.
    void showFromTray(const QString& activationToken = {});
    // The tray's mouse messages. Both the double-click and the right button act only while the
    // window is off the screen (see offScreen).
    void Form_MouseMove(int message, const QPoint& pointer);
    // Shift+F10 and the Menu key: the pop-up menu at the focused control, as the right button
    // opens it on the window's free surface.
    void popupMenuFromKeyboard();
    // The icon menu's Window Show.
    void WShow_Click();
    // What closing the window does, for the endings that do not close it: the termination
    // signals and the end of the desktop session.
    void runCloseHandling() { m_ending.runCloseHandling(); }
    bool hasEnded() const { return m_ending.hasEnded(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void loadStep();
    // Hidden or minimised; on Wayland, hidden or no window of the program focused.
    bool offScreen() const;
    // Offers the icon's menu to a panel that draws it while the window is off the screen.
    void offerIconMenu();
    void offerIconMenuAfterBox();

    TrayLayer& m_tray;
    QIcon m_icon;
    UdpEndpoint m_ws1;
    WindowActivation m_activation;
    FirstPlacement m_placement;
    Form1Controls m_controls;
    WindowBoxes m_boxes;
    Form1View m_view;
    ChatServer m_chatServer;
    ProgramEnding m_ending;
    SettingsLauncher m_settings;
    Form1KeyPreview m_keyPreview;
    Form1Menus m_menus;
};
