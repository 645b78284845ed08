#include "core/ChatServer.h"

#include "core/OutgoingChat.h"
#include "core/ServerStart.h"
#include "core/ServerView.h"
#include "core/ShutdownNotices.h"

ChatServer::ChatServer(ServerView& view, UdpEndpoint& endpoint, const QDir& workingDirectory,
                       RunLog::Clock clock)
    : m_view(view),
      m_endpoint(endpoint),
      m_runLog(m_state, view, workingDirectory, std::move(clock)),
      m_admissionFile(workingDirectory),
      m_dispatcher(view, endpoint, m_roster, m_state, m_runLog, m_admissionFile, m_closing) {}

void ChatServer::openRunLog() {
    m_runLog.openRunLog();
}

// The operator's commands may wait in a box ("Server Start", "Error 03", the question of End).
bool ChatServer::startServer() {
    const DeferredClose::Scope command(m_closing);
    return ::startServer(m_view, m_endpoint, m_roster);
}

bool ChatServer::sendChat() {
    const DeferredClose::Scope command(m_closing);
    return ::sendChat(m_view, m_endpoint, m_roster, m_state, m_runLog);
}

// What has been received is handled before the members hear that the server ends.
void ChatServer::onWindowClose() {
    m_dispatcher.finishArrivals();
    ::onWindowClose(m_view, m_endpoint, m_roster, m_runLog);
}

// Chosen while a handling waits in a box, End asks its question once that handling is over.
void ChatServer::endServer() {
    m_closing.requestUnlessClosing([this] {
        const DeferredClose::Scope command(m_closing);
        ::endServer(m_view, m_endpoint, m_roster, [this] { m_dispatcher.finishArrivals(); });
    });
}
