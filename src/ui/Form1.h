#pragma once

#include "core/ChatServer.h"
#include "core/ServerView.h"
#include "net/UdpEndpoint.h"
#include "ui/FirstPlacement.h"
#include "ui/Form1Controls.h"
#include "ui/Form1KeyPreview.h"
#include "ui/Form1Menus.h"
#include "ui/SettingsLauncher.h"
#include "ui/SettledPopup.h"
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
class Form1 : public QWidget, public ServerView {
    Q_OBJECT
public:
    // The transcript keeps this many of its newest lines; the run log keeps everything.
    static constexpr int kTranscriptLines = TranscriptFeed::kMostLines;

    // `quitProgram` stops the event loops: the last step of `endProgram`. A null
    // `localAddress` takes the server's address from the host's interfaces.
    Form1(TrayLayer& tray, const QDir& workingDirectory, std::function<void()> quitProgram,
          const QHostAddress& localAddress = {});
    ~Form1() override;

    QString handleText() const override;
    QString portText() const override;
    QString messageText() const override;
    void clearMessage() override;
    void appendTranscript(const QString& text) override;
    QString caption() const override;
    void setCaption(const QString& text) override;
    void setStartedState() override;
    void focusMessage() override;
    void bringForward() override;
    void showInformation(const QString& text, const QString& title) override;
    void showNotice(const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;
    void endProgram() override;

    // Adds the tray icon (once), then hides the window and records it as minimised, the state
    // in which a datagram brings it back. Without a notification area the window is only
    // minimised, so that its taskbar button still leads back to it.
    void hideToTray();
    // Visible, normal and focused, as the tray icon's double-click brings it; also for a second
    // start of the program.
    void showFromTray();
    // The tray's mouse messages. The double-click acts only while the window is hidden; the
    // right button also while it is minimised.
    void Form_MouseMove(int message, const QPoint& pointer);
    // What closing the window does, for the endings that do not close it: the termination
    // signals and the end of the desktop session. Nothing once the program has ended. While a
    // handling waits in a box, that box is closed as its escape button would, and the ending
    // follows once the handling has returned.
    void runCloseHandling();
    bool hasEnded() const { return m_ended; }
    // The icon menu's Window Show.
    void WShow_Click();

    ChatServer& chatServer() { return m_chatServer; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void loadStep();
    // Activates the window unless a modal window holds the input.
    void requestFocus();
    // The icon menu opens on the right button while the window is hidden or minimised.
    bool iconMenuOpens() const;
    void offerIconMenu();

    TrayLayer& m_tray;
    std::function<void()> m_quitProgram;
    QIcon m_icon;
    UdpEndpoint m_ws1;
    Form1Controls m_controls;
    ChatServer m_chatServer;
    SettingsLauncher m_settings;
    WindowBoxes m_boxes;
    FirstPlacement m_placement;
    bool m_ended = false;

    Form1KeyPreview m_keyPreview;
    Form1Menus m_menus;
};
