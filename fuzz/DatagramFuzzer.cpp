// The dispatcher's whole handling of datagrams from arbitrary bytes and source addresses, on the
// real core: a started server with its run log and admission file in a fresh folder.
//
// Input: datagrams separated by the byte 0xFF (never part of a CP932 text). The first byte of
// each picks its source address 127.0.0.x; the rest is its payload. Every reply
// goes to a loopback address: admission needs the entry's address to be the source, and a
// refusal goes back to the source.

#include "AdmissionRecordBytes.h"
#include "FakeServerView.h"
#include "FuzzSupport.h"
#include "admission/AdmissionFile.h"
#include "core/DatagramDispatcher.h"
#include "core/DeferredClose.h"
#include "core/Roster.h"
#include "core/RosterLimits.h"
#include "core/ServerStart.h"
#include "core/ServerState.h"
#include "core/UserEntry.h"
#include "log/RunLog.h"
#include "net/UdpEndpoint.h"
#include "text/Cp932.h"

#include <QDir>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QTemporaryDir>

#include <cstdint>

namespace {

constexpr int kMostDatagrams = 16;
constexpr char kSeparator = '\xFF';
const QStringList kListed = {QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3"),
                             QStringLiteral("127.0.0.5")};

// 127.0.0.2 and .3 live, .4 deleted, .5 live behind it.
QByteArray admissionFile() {
    using namespace AdmissionRecordBytes;
    return live(1, "127.0.0.2") + live(2, "127.0.0.3") + deleted() + live(4, "127.0.0.5");
}

int membersOf(const Roster& roster, const UserEntry& leaving) {
    int count = 0;
    for (int i = 1; i < roster.count(); ++i) {
        const std::optional<UserEntry> stored = Extraction(roster.at(i));
        if (stored && stored->handle == leaving.handle && stored->address == leaving.address) {
            ++count;
        }
    }
    return count;
}

bool holds(const Roster& roster, const QString& entryText) {
    for (int i = 1; i < roster.count(); ++i) {
        if (roster.at(i) == entryText) {
            return true;
        }
    }
    return false;
}

bool sendable(const UserEntry& entry) {
    return entry.port >= 1 && entry.port <= 65535;
}

struct Server {
    explicit Server(const QDir& directory)
        : runLog(state, view, directory),
          admission(directory),
          dispatcher(view, endpoint, roster, state, runLog, admission, closing) {
        view.handle = QStringLiteral("Bob");
        view.port = QStringLiteral("0");
        runLog.openRunLog();
        FUZZ_CHECK(startServer(view, endpoint, roster));
        view.boxes.clear();
        ownEntry = roster.at(0);
    }
    ~Server() { runLog.closeRunLog(); }

    // One datagram, with what must follow from it.
    void handle(const QString& data, const QString& source) {
        const int members = roster.count();
        const qint64 lines = state.logLineNumber;
        const QString transcript = view.transcript;
        const size_t boxes = view.boxes.size();

        const bool join = data.contains(u"StartByte");
        const bool leave = !join && data.contains(u"EndByte");
        const QString payload = data.mid(join ? 9 : 7);
        // Longer than any client's entry: malformed.
        const std::optional<UserEntry> entry =
            payload.size() <= RosterLimits::kLongestEntry ? Extraction(payload) : std::nullopt;
        const int leaving = leave && entry ? membersOf(roster, *entry) : 0;
        // Every source is this host: the server's port at it is the server's own socket. Fewer
        // datagrams than the roster's bounds come in one input.
        const bool ownSocket = entry && entry->port == endpoint.localPort();
        const bool copy = holds(roster, payload);

        dispatcher.onDatagram(Datagram{data, source});

        FUZZ_CHECK(roster.at(0) == ownEntry);
        bool errorBox = false;
        qint64 lineAdded = 0;
        int memberChange = 0;
        if (join || leave) {
            // An entry of another host is refused (join) or dropped (leave).
            const bool fromItself = entry && entry->address == source;
            FUZZ_CHECK(view.transcript == transcript);
            if (!entry) {
                errorBox = true;
            } else if (join) {
                const bool admitted = fromItself && kListed.contains(source) && !ownSocket;
                // An admission is logged before its sends, a refusal once it has gone out.
                lineAdded = admitted || sendable(*entry) ? 1 : 0;
                errorBox = !sendable(*entry);
                memberChange = admitted && sendable(*entry) && !copy ? 1 : 0;
            } else if (fromItself) {
                lineAdded = 1;
                memberChange = -leaving;
            }
        } else {
            FUZZ_CHECK(view.transcript == transcript + data + QStringLiteral("\r\n"));
            lineAdded = 1;
        }
        FUZZ_CHECK(roster.count() == members + memberChange);
        if (memberChange == 1) {
            FUZZ_CHECK(roster.at(members) == payload);
        }
        FUZZ_CHECK(state.logLineNumber == lines + lineAdded);
        FUZZ_CHECK(view.boxes.size() == boxes + (errorBox ? 1 : 0));
        if (errorBox) {
            FUZZ_CHECK(view.boxes.back().title == QStringLiteral("Error 04"));
        }
    }

    FakeServerView view;
    UdpEndpoint endpoint{QHostAddress::LocalHost};
    ServerState state;
    Roster roster;
    RunLog runLog;
    AdmissionFile admission;
    DeferredClose closing;
    DatagramDispatcher dispatcher;
    QString ownEntry;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication();
    // Every input binds a socket of its own; asking the system for a proxy each time would
    // take most of the run.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    const QDir directory(folder.path());
    FUZZ_CHECK(writeWholeFile(directory.filePath(QStringLiteral("Entry.ZQV")), admissionFile()));
    Server server(directory);

    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qsizetype start = 0;
    for (int n = 0; n < kMostDatagrams && start < input.size(); ++n) {
        qsizetype end = input.indexOf(kSeparator, start);
        if (end < 0) {
            end = input.size();
        }
        const QByteArrayView chunk = input.sliced(start, end - start);
        start = end + 1;
        if (chunk.isEmpty()) {
            continue;
        }
        // 127.0.0.1 to 127.0.0.254: addresses a datagram can come from.
        const int host = 1 + static_cast<unsigned char>(chunk[0]) % 254;
        const QString source = QStringLiteral("127.0.0.") + QString::number(host);
        server.handle(Cp932::decode(chunk.sliced(1)), source);
    }
    return 0;
}
