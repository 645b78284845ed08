#pragma once

#include <functional>

class ChatServer;
class TrayLayer;
class WindowBoxes;

// How the desktop program ends: the close handling, which the window's closing and the outside
// endings run, and the end itself, after which neither runs again.
class ProgramEnding {
public:
    // `quitProgram` stops the event loops: the last step of the end.
    ProgramEnding(ChatServer& chatServer, TrayLayer& tray, WindowBoxes& boxes,
                  std::function<void()> quitProgram);

    // Closes the run log and removes the tray icon, then stops the event loops. Once only.
    void endProgram();
    // What closing the window does. Nothing once the program has ended. While a handling waits
    // in a box, that box is closed as its escape button would, and the ending follows once the
    // handling has returned.
    void runCloseHandling();
    bool hasEnded() const { return m_ended; }

private:
    ChatServer& m_chatServer;
    TrayLayer& m_tray;
    WindowBoxes& m_boxes;
    std::function<void()> m_quitProgram;
    bool m_ended = false;
};
