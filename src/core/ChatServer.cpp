#include "core/ChatServer.h"

#include "core/OutgoingChat.h"
#include "core/ServerStart.h"
#include "core/ShutdownNotices.h"

ChatServer::ChatServer(ServerView& view, UdpEndpoint& endpoint, const QDir& workingDirectory,
                       RunLog::Clock clock)
    : m_view(view),
      m_endpoint(endpoint),
      m_runLog(m_state, view, workingDirectory, std::move(clock)),
      m_admissionFile(workingDirectory),
      m_dispatcher(view, endpoint, m_roster, m_state, m_runLog, m_admissionFile) {}

void ChatServer::openRunLog() {
    m_runLog.openRunLog();
}

bool ChatServer::startServer() {
    return ::startServer(m_view, m_endpoint, m_roster);
}

void ChatServer::sendChat() {
    ::sendChat(m_view, m_endpoint, m_roster, m_state, m_runLog);
}

// What has been received is handled before the members hear that the server ends.
void ChatServer::onWindowClose() {
    m_dispatcher.finishArrivals();
    ::onWindowClose(m_view, m_endpoint, m_roster, m_runLog);
}

void ChatServer::endServer() {
    ::endServer(m_view, m_endpoint, m_roster, [this] { m_dispatcher.finishArrivals(); });
}
