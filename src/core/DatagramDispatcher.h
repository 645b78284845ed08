#pragma once

#include "net/UdpEndpoint.h"
#include "text/Outcome.h"

#include <QObject>

class AdmissionFile;
class Roster;
class RunLog;
class ServerView;
struct ServerState;
struct UserEntry;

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
    void scheduleHandling();
    void handleArrivals();

    void onChat(const QString& data);
    Outcome onWelcome(const QString& data, const QString& source);
    Outcome admit(const QString& payload, const UserEntry& entry);
    Outcome refuse(const UserEntry& entry, const QString& source);
    Outcome onGoodLuck(const QString& data, const QString& source);
    void removeLeavingMember(const UserEntry& leaving);
    void writeLogLine(const QString& text);

    ServerView& m_view;
    UdpEndpoint& m_endpoint;
    Roster& m_roster;
    ServerState& m_state;
    RunLog& m_runLog;
    const AdmissionFile& m_admissionFile;
    // A handling is waiting in the event queue.
    bool m_scheduled = false;
    // A handling is running, possibly inside a box it raised.
    bool m_busy = false;
};
