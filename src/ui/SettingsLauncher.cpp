#include "ui/SettingsLauncher.h"

#include "ui/SettingsWindow.h"

#include <QEventLoop>

SettingsLauncher::SettingsLauncher(ServerState& state, ServerView& view,
                                   const AdmissionFile& admissionFile, QWidget& mainWindow)
    : m_state(state), m_view(view), m_admissionFile(admissionFile), m_mainWindow(mainWindow) {}

void SettingsLauncher::openSettings() {
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    // No parent: the window is not owned by the main window. It deletes itself on close.
    m_window = new SettingsWindow(m_state, m_view, m_admissionFile, m_mainWindow);
    QEventLoop loop;
    QObject::connect(m_window, &QObject::destroyed, &loop, &QEventLoop::quit);
    m_window->show();
    loop.exec(QEventLoop::DialogExec);
    // Still there only when the program is ending and its loops were told to stop.
    delete m_window;
}

bool SettingsLauncher::isVisible() const {
    return m_window && m_window->isVisible();
}
