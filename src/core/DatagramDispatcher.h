#pragma once

#include "net/UdpEndpoint.h"

#include <QObject>

class AdmissionFile;
class Roster;
class RunLog;
class ServerView;
struct ServerState;

// Handles every datagram that arrives once the server runs: join requests, leave notices and
// chat text. Never re-entered: arrivals during a box that its own handling raised wait, in
// order, until that handling has ended.
class DatagramDispatcher : public QObject {
    Q_OBJECT
public:
    DatagramDispatcher(ServerView& view, UdpEndpoint& endpoint, Roster& roster, ServerState& state,
                       RunLog& runLog, const AdmissionFile& admissionFile);

    // The whole handling of one datagram.
    void onDatagram(const Datagram& datagram);

private:
    ServerView& m_view;
    UdpEndpoint& m_endpoint;
    Roster& m_roster;
    ServerState& m_state;
    RunLog& m_runLog;
    const AdmissionFile& m_admissionFile;
};
