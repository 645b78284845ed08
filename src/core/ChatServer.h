#pragma once

#include "admission/AdmissionFile.h"
#include "core/DatagramDispatcher.h"
#include "core/DeferredClose.h"
#include "core/Roster.h"
#include "core/ServerState.h"
#include "log/RunLog.h"

#include <QDir>

class ServerView;
class UdpEndpoint;

// The chat core as one piece: the shared state, the roster, the run log, the admission file and
// the dispatcher, wired to one endpoint and one view. The front end (the main window, or the
// console) owns the endpoint and the view and forwards the operator's commands here.
class ChatServer {
public:
    ChatServer(ServerView& view, UdpEndpoint& endpoint, const QDir& workingDirectory,
               RunLog::Clock clock = SecondClock());

    // The last step of the load step: raises the run counter and creates this run's log.
    void openRunLog();
    // The Set command; true when the server runs.
    bool startServer();
    // The Go command; true when it walked the selection (nothing was missing or refused).
    bool sendChat();
    // The main window closes: shutdown notices, run log closed, end of the program.
    void onWindowClose();
    // The tray menu's End: asks first when members are present; while a handling waits in a
    // box, once it has returned.
    void endServer();
    // The ending asked for from outside a handling (a termination signal): `close` runs now, or
    // once the handling of arrivals or the operator's command that is waiting in a box has
    // returned (then false).
    bool requestClose(std::function<void()> close) { return m_closing.request(std::move(close)); }

    ServerState& state() { return m_state; }
    Roster& roster() { return m_roster; }
    RunLog& runLog() { return m_runLog; }
    const AdmissionFile& admissionFile() const { return m_admissionFile; }

private:
    ServerView& m_view;
    UdpEndpoint& m_endpoint;
    DeferredClose m_closing;
    ServerState m_state;
    Roster m_roster;
    RunLog m_runLog;
    AdmissionFile m_admissionFile;
    DatagramDispatcher m_dispatcher;
};
