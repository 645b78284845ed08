#include "core/DatagramDispatcher.h"

#include "admission/AdmissionFile.h"
#include "core/DeferredClose.h"
#include "core/EntrySender.h"
#include "core/KeywordScan.h"
#include "core/OwnSocket.h"
#include "core/Roster.h"
#include "core/RosterLimits.h"
#include "core/ServerState.h"
#include "core/ServerView.h"
#include "core/TranscriptLine.h"
#include "core/UserEntry.h"
#include "core/WireProtocol.h"
#include "log/RunLog.h"
#include "text/Cp932.h"

#include <QElapsedTimer>

namespace {

// Line feed before carriage return: the box has always read this way.
constexpr QStringView kError04Text = u"Error Appeared .\n\rConnection Error .";
constexpr QStringView kError04Title = u"Error 04";
// The longest run of handling between two looks at the socket.
constexpr qint64 kSliceNs = 1000000;
// A view that keeps the transcript pieces it is handed makes every piece fresh memory. A slice of
// long lines would make a piece of a megabyte, which the allocator maps anew from the system
// each time (page faults and clearing took a tenth of the event thread); pieces of at most
// this many characters stay below its mapping threshold and reuse the memory of dropped ones.
constexpr qsizetype kMostPieceCharacters = 32 * 1024;

// The address and port part that every log text of a join or leave ends with.
QString userIpAndPort(const UserEntry& entry) {
    return QStringLiteral("UserIP = ") + entry.address + QStringLiteral(" / UserPort = ") +
           QString::number(entry.port);
}

Outcome noEntry() {
    return Outcome::failure(QStringLiteral("The datagram holds no handle/address/port entry ."));
}

// An entry longer than any client's is taken for a malformed one: it would be sent on to
// every member.
std::optional<UserEntry> boundedEntry(const QString& payload) {
    if (payload.size() > RosterLimits::kLongestEntry) {
        return std::nullopt;
    }
    return Extraction(payload);
}

}  // namespace

DatagramDispatcher::DatagramDispatcher(ServerView& view, UdpEndpoint& endpoint, Roster& roster,
                                       ServerState& state, RunLog& runLog,
                                       const AdmissionFile& admissionFile, DeferredClose& closing)
    : m_view(view),
      m_noticeView(view),
      m_endpoint(endpoint),
      m_roster(roster),
      m_state(state),
      m_runLog(runLog),
      m_admissionFile(admissionFile),
      m_closing(closing),
      m_loss(endpoint, [this](const QString& text) { recordNote(text); }) {
    connect(&m_endpoint, &UdpEndpoint::dataArrival, this, &DatagramDispatcher::scheduleHandling);
}

// The handling runs from the event queue, never inside the arrival signal: the socket does not
// signal new arrivals while a slot of its own signal is still running, and a box opened here
// would otherwise keep the endpoint from reading what arrives meanwhile.
void DatagramDispatcher::scheduleHandling() {
    if (m_busy || m_scheduled) {
        return;
    }
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &DatagramDispatcher::handleArrivals, Qt::QueuedConnection);
}

// Arrivals during a box raised below stay in the endpoint's queue; this loop takes them in
// order once that handling has ended. After kSliceNs it lets the event loop run before it goes
// on, so that the window stays responsive under a flood.
void DatagramDispatcher::handleArrivals() {
    m_scheduled = false;
    if (m_busy || m_finished) {
        return;
    }
    bool more = false;
    {
        const DeferredClose::Scope handling(m_closing);
        m_busy = true;
        QElapsedTimer slice;
        slice.start();
        while (!more && nextArrival()) {
            handleNextArrival();
            // The clock is read once a batch.
            more = m_next == m_batch.count() && slice.nsecsElapsed() >= kSliceNs;
        }
        m_runLog.releaseClock();
        flushTranscript();
        m_busy = false;
        m_loss.check();
    }
    if (more) {
        scheduleHandling();
    }
}

bool DatagramDispatcher::nextArrival() {
    if (m_next < m_batch.count()) {
        return true;
    }
    m_next = 0;
    if (!m_endpoint.takeBatch(m_batch) || m_batch.count() == 0) {
        return false;
    }
    // Arrivals of one receive call are handled within a moment: their lines share a stamp.
    m_runLog.holdClock();
    return true;
}

// Chat is nearly every datagram of a flood: told from the rest on its raw bytes, shown and
// logged without a dotted source address or a call to the view per line, and plain ASCII chat
// without decoding. Anything else takes the whole handling, after the chat before it has reached
// the transcript.
void DatagramDispatcher::handleNextArrival() {
    const int i = m_next++;
    const QByteArrayView bytes = m_batch.bytes(i);
    if (KeywordScan::mayHoldKeyword(bytes)) {
        const QString data = Cp932::decode(bytes);
        if (data.contains(WireProtocol::kJoinKeyword) ||
            data.contains(WireProtocol::kLeaveKeyword)) {
            flushTranscript();
            onDatagram({data, m_batch.source(i)});
            return;
        }
    }
    if (m_state.informMode == 1) {
        m_view.bringForward();
    }
    if (QtPrivate::isAscii(QLatin1StringView(bytes.data(), bytes.size()))) {
        TranscriptLine::append(m_transcript, QLatin1StringView(bytes.data(), bytes.size()));
        m_runLog.writeAsciiLine(bytes);
    } else {
        onChat(Cp932::decode(bytes));
    }
    if (m_viewKeepsPieces && m_transcript.size() >= kMostPieceCharacters) {
        flushTranscript();
    }
}

// The view takes the piece's text without a copy; one that keeps it leaves the next piece a
// buffer of its own, of the same size.
void DatagramDispatcher::flushTranscript() {
    if (m_transcript.isEmpty()) {
        return;
    }
    m_view.appendTranscript(m_transcript);
    m_viewKeepsPieces = !m_transcript.isDetached();
    if (m_viewKeepsPieces) {
        const qsizetype size = m_transcript.size();
        m_transcript = QString();
        m_transcript.reserve(size);
    }
    m_transcript.resize(0);
}

void DatagramDispatcher::finishArrivals() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    // Inside a handling (a box it raised is open) nothing can be handled without re-entering it.
    if (!m_busy) {
        m_busy = true;
        m_endpoint.collectReceived();
        const qint64 received = m_endpoint.queuedCount();
        QElapsedTimer drain;
        drain.start();
        while (
            drain.elapsed() < kDrainMs &&
            (m_next < m_batch.count() || (m_endpoint.takenCount() < received && nextArrival()))) {
            handleNextArrival();
        }
        m_runLog.releaseClock();
        flushTranscript();
        m_busy = false;
    }
    const qint64 left = m_batch.count() - m_next + m_endpoint.stopReceiving();
    m_batch.clear();
    m_next = 0;
    m_loss.finish(left);
}

void DatagramDispatcher::recordNote(const QString& text) {
    flushTranscript();
    m_view.appendFaultNote(text);
    writeLogLine(text);
}

void DatagramDispatcher::onDatagram(const Datagram& datagram) {
    const QString& data = datagram.text;
    if (m_state.informMode == 1) {
        m_view.bringForward();
    }
    Outcome outcome = Outcome::success();
    if (data.contains(WireProtocol::kJoinKeyword)) {
        outcome = onWelcome(data, datagram.source);
    } else if (data.contains(WireProtocol::kLeaveKeyword)) {
        outcome = onGoodLuck(data, datagram.source);
    } else {
        onChat(data);
        flushTranscript();
    }
    if (!outcome.ok()) {
        m_view.showNotice(kError04Text.toString(), kError04Title.toString());
    }
}

void DatagramDispatcher::onChat(const QString& data) {
    TranscriptLine::append(m_transcript, data);
    writeLogLine(data);
}

// The entry is cut after the keyword's length from the start, wherever the keyword stood.
Outcome DatagramDispatcher::onWelcome(const QString& data, const QString& source) {
    const QString payload = data.mid(WireProtocol::kJoinKeyword.size());
    const std::optional<UserEntry> entry = boundedEntry(payload);
    if (!entry) {
        return noEntry();
    }
    const Result<AdmissionLookup> lookup = m_admissionFile.SearchIP(m_noticeView, entry->address);
    if (!lookup.ok()) {
        // Refused as unlisted, so that the client is not left waiting; the "Error 04" box
        // follows as always, and the operator learns the cause, once.
        if (const QString note = m_lookupFailure.lineFor(lookup.reason()); !note.isEmpty()) {
            recordNote(note);
        }
        const Outcome refused = refuse(*entry, source);
        return refused.ok() ? lookup.outcome() : refused;
    }
    m_lookupFailure.fileRead();
    // The server's own socket is never a member: every later join would be sent back to it.
    if (lookup.value().lookupOutcome != AdmissionFile::kListed || entry->address != source ||
        isOwnSocket(m_endpoint, entry->address, entry->port)) {
        return refuse(*entry, source);
    }
    switch (RosterLimits::fit(m_roster, payload, entry->address)) {
        case RosterLimits::Fit::New:
            return admit(payload, *entry, true);
        case RosterLimits::Fit::Copy:
            return admit(payload, *entry, false);
        case RosterLimits::Fit::Full:
            break;
    }
    return refuse(*entry, source);
}

// The newcomer hears who the server and the members are before the members hear of it, and
// joins the roster only when every send has gone out.
Outcome DatagramDispatcher::admit(const QString& payload, const UserEntry& entry, bool newMember) {
    logAccess(entry.handle + QStringLiteral(" Accessed This Server .  ") + userIpAndPort(entry));
    const int n = m_roster.count();
    const QString ownEntry =
        UserEntry::join(m_view.handleText(), m_endpoint.localIP(), m_endpoint.localPort());

    m_endpoint.setRemote(entry.address, entry.port);
    m_endpoint.beginBurst();
    Outcome sent = m_endpoint.sendData(WireProtocol::serverIdentity(ownEntry));
    for (int i = 1; i <= n && sent.ok(); ++i) {
        if (!m_roster.at(i).isEmpty()) {
            sent = m_endpoint.sendData(WireProtocol::memberUp(m_roster.at(i)));
        }
    }
    // An entry already in the roster is answered again; its members are not told again.
    for (int i = 1; i <= n && sent.ok() && newMember; ++i) {
        if (!m_roster.at(i).isEmpty()) {
            sent = sendToEntry(m_endpoint, m_roster.at(i), WireProtocol::memberUp(payload));
        }
    }
    if (const Outcome burst = m_endpoint.endBurst(); sent.ok()) {
        sent = burst;
    }
    if (sent.ok() && newMember) {
        m_roster.add(payload);
    }
    return sent;
}

// The refusal goes back where the request came from, so that no text can aim the server at a
// third host; and not at all when that is the server's own socket (a sender on this host that
// names the server's port), where it would come back as chat. The log line is written either way.
Outcome DatagramDispatcher::refuse(const UserEntry& entry, const QString& source) {
    if (!isOwnSocket(m_endpoint, source, entry.port)) {
        m_endpoint.setRemote(source, entry.port);
        const Outcome sent = m_endpoint.sendData(WireProtocol::kRefusal.toString());
        if (!sent.ok()) {
            return sent;
        }
    }
    logAccess(QStringLiteral("Anybody Accessed This Server .  Handle Name = ") + entry.handle +
              QStringLiteral(" / ") + userIpAndPort(entry));
    return Outcome::success();
}

Outcome DatagramDispatcher::onGoodLuck(const QString& data, const QString& source) {
    const QString payload = data.mid(WireProtocol::kLeaveKeyword.size());
    const std::optional<UserEntry> entry = boundedEntry(payload);
    if (!entry) {
        return noEntry();
    }
    // Only a member can announce its own leave.
    if (entry->address != source) {
        return Outcome::success();
    }
    logAccess(entry->handle + QStringLiteral(" Cut Off This Conection .  ") +
              userIpAndPort(*entry));
    removeLeavingMember(*entry);
    const int m = m_roster.count();
    for (int i = 1; i <= m; ++i) {
        if (m_roster.at(i).isEmpty()) {
            continue;
        }
        const Outcome sent =
            sendToEntry(m_endpoint, m_roster.at(i), WireProtocol::memberKill(payload));
        if (!sent.ok()) {
            return sent;
        }
    }
    return Outcome::success();
}

// Removes the leaving member's own entries only: same handle, same address, never the server's
// entry 0. A prefix of a handle, or another host's entry, must not throw anyone out.
void DatagramDispatcher::removeLeavingMember(const UserEntry& leaving) {
    m_roster.removeWhere(1, [&](const QString& text) {
        const std::optional<UserEntry> stored = Extraction(text);
        return stored && stored->handle == leaving.handle && stored->address == leaving.address;
    });
}

void DatagramDispatcher::writeLogLine(const QString& text) {
    m_state.pendingLogText = text;
    m_runLog.writeLogLine();
}

void DatagramDispatcher::logAccess(const QString& text) {
    writeLogLine(text);
    m_view.showAccess(text);
}
