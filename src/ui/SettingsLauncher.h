#pragma once

#include <QPointer>

class AdmissionFile;
class QWidget;
class ServerView;
class SettingsWindow;
struct ServerState;

// Opens the settings window: created anew at each opening, modal, destroyed on close.
class SettingsLauncher {
public:
    SettingsLauncher(ServerState& state, ServerView& view, const AdmissionFile& admissionFile,
                     QWidget& mainWindow);

    // Returns when the operator has closed the window. While it is already open, brings it
    // forward and returns at once.
    void openSettings();
    // A window that does not exist counts as not visible.
    bool isVisible() const;

private:
    ServerState& m_state;
    ServerView& m_view;
    const AdmissionFile& m_admissionFile;
    QWidget& m_mainWindow;
    QPointer<SettingsWindow> m_window;
};
