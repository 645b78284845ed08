#include "ui/ProgramEnding.h"

#include "core/ChatServer.h"
#include "ui/TrayLayer.h"
#include "ui/WindowBoxes.h"

#include <utility>

ProgramEnding::ProgramEnding(ChatServer& chatServer, TrayLayer& tray, WindowBoxes& boxes,
                             std::function<void()> quitProgram)
    : m_chatServer(chatServer),
      m_tray(tray),
      m_boxes(boxes),
      m_quitProgram(std::move(quitProgram)) {}

// The run log's two files are the only ones the program holds open. Stopping the event loops
// also ends every box and the settings window that may be open below this call.
void ProgramEnding::endProgram() {
    if (m_ended) {
        return;
    }
    m_ended = true;
    m_chatServer.runLog().closeRunLog();
    m_tray.remove();
    m_quitProgram();
}

void ProgramEnding::runCloseHandling() {
    if (m_ended) {
        return;
    }
    const bool ranNow = m_chatServer.requestClose([this] {
        if (!m_ended) {
            m_chatServer.onWindowClose();
        }
    });
    if (!ranNow) {
        // Nobody may be there to answer: the handling must come back for the ending to follow.
        m_boxes.closeWaiting();
    }
}
