#pragma once

#include "core/LookupFailureNote.h"
#include "core/LossReport.h"
#include "core/NoticeView.h"
#include "net/ReceivedBatch.h"
#include "net/UdpEndpoint.h"
#include "text/Outcome.h"

#include <QObject>

class AdmissionFile;
class DeferredClose;
class Roster;
class RunLog;
class ServerView;
struct ServerState;
struct UserEntry;

// Handles every datagram that arrives once the server runs: join requests, leave notices and
// chat text. The boxes it raises itself ("Error 04", the lookup's "Caution") are notices, which
// do not hold it up. Never re-entered: arrivals during a modal box that a handling raised (a
// failed log write) wait, in order, until that handling has ended; so does a request to end.
class DatagramDispatcher : public QObject {
    Q_OBJECT
public:
    DatagramDispatcher(ServerView& view, UdpEndpoint& endpoint, Roster& roster, ServerState& state,
                       RunLog& runLog, const AdmissionFile& admissionFile, DeferredClose& closing);

    // The whole handling of one datagram.
    void onDatagram(const Datagram& datagram);
    // The program ends: what has been received is handled first, for at most kDrainMs; then
    // the receiving ends and the loss record is written when anything was lost. Nothing is
    // handled after it.
    void finishArrivals();

    // How long the end may wait for the received datagrams to be handled.
    static constexpr qint64 kDrainMs = 2000;

private:
    void scheduleHandling();
    void handleArrivals();
    // Makes the next arrival of the current batch available; false when nothing waits.
    bool nextArrival();
    // The next arrival of the current batch, with chat kept on its fast path.
    void handleNextArrival();
    // The chat lines of the current piece of handling go to the view in one piece.
    void flushTranscript();
    // A line of the server's own in the transcript and the run log.
    void recordNote(const QString& text);

    void onChat(const QString& data);
    Outcome onWelcome(const QString& data, const QString& source);
    // `newMember`: the members are told and the roster gains the entry; else it stands there
    // already, and only the newcomer is answered.
    Outcome admit(const QString& payload, const UserEntry& entry, bool newMember);
    Outcome refuse(const UserEntry& entry, const QString& source);
    Outcome onGoodLuck(const QString& data, const QString& source);
    void removeLeavingMember(const UserEntry& leaving);
    void writeLogLine(const QString& text);
    // The log line of a join, a leave or a refusal, also shown where the view shows such.
    void logAccess(const QString& text);

    ServerView& m_view;
    NoticeView m_noticeView;
    UdpEndpoint& m_endpoint;
    Roster& m_roster;
    ServerState& m_state;
    RunLog& m_runLog;
    const AdmissionFile& m_admissionFile;
    DeferredClose& m_closing;
    // A handling is waiting in the event queue.
    bool m_scheduled = false;
    // A handling is running, possibly inside a box it raised.
    bool m_busy = false;
    // The program is ending: nothing more is handled.
    bool m_finished = false;
    // The batch being handled and the position of its next datagram.
    ReceivedBatch m_batch;
    int m_next = 0;
    // Transcript text of the handling so far, not yet given to the view.
    QString m_transcript;
    // Whether the view kept the last piece it was handed (the window's waiting text does).
    bool m_viewKeepsPieces = false;
    LossReport m_loss;
    LookupFailureNote m_lookupFailure;
};
