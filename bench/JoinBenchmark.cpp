// A join while the roster holds 1,000 members: from the join request handled to the last of
// its 2,001 datagrams ("Server" and 1,000 "Up" to the newcomer, one "Up" to each member),
// against 2,001 bare sends of the same bytes to the same places.

#include "FakeServerView.h"
#include "admission/AdmissionFile.h"
#include "core/DatagramDispatcher.h"
#include "core/DeferredClose.h"
#include "core/Roster.h"
#include "core/ServerStart.h"
#include "core/ServerState.h"
#include "core/UserEntry.h"
#include "log/RunLog.h"
#include "net/UdpEndpoint.h"
#include "text/Cp932.h"

#include <QDir>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// Must divide evenly by kReceivers, because settle() expects exactly 1000 / 10 = 100 datagrams on
// each member socket.
constexpr int kMembers = 1000;
constexpr int kReceivers = 10;
constexpr int kDatagrams = 2 * kMembers + 1;
const QString kNewcomerAddress = QStringLiteral("127.0.0.2");

// A loopback socket that takes what the server sends to one address.
class Receiver {
public:
    // Nothing reads this socket while a join or a bare run is under way, so its datagrams queue in
    // the kernel until settle(). The newcomer's socket alone has to hold 1,001 of them, hence the
    // large buffer request.
    explicit Receiver(const QString& address) : m_fd(socket(AF_INET, SOCK_DGRAM, 0)) {
        const int buffer = 4 * 1024 * 1024;
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        sockaddr_in own{};
        own.sin_family = AF_INET;
        own.sin_addr.s_addr = htonl(QHostAddress(address).toIPv4Address());
        bind(m_fd, reinterpret_cast<sockaddr*>(&own), sizeof own);
        // The bind used port 0, so the system picked a free port; getsockname() reads it back for
        // the roster entries and the bare sends.
        socklen_t length = sizeof own;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&own), &length);
        m_port = ntohs(own.sin_port);
    }
    ~Receiver() { close(m_fd); }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    quint16 port() const { return m_port; }

    // Takes `count` datagrams; false when fewer arrive.
    bool take(int count) {
        // The contents are thrown away, so all receivers can share one buffer.
        static char datagram[65536];
        pollfd waiting{m_fd, POLLIN, 0};
        for (int taken = 0; taken < count; ++taken) {
            // Each datagram gets up to a second of its own to arrive.
            if (poll(&waiting, 1, 1000) != 1 || recv(m_fd, datagram, sizeof datagram, 0) < 0) {
                return false;
            }
        }
        // Nothing more than that.
        return recv(m_fd, datagram, sizeof datagram, MSG_DONTWAIT) < 0;
    }

private:
    int m_fd;
    quint16 m_port = 0;
};

// A started server whose roster holds 1,000 members on ten receiving sockets.
class JoinScene {
public:
    JoinScene()
        : m_directory(m_folder.path()),
          m_runLog(m_state, m_view, m_directory),
          m_admission(m_directory),
          m_dispatcher(m_view, m_endpoint, m_roster, m_state, m_runLog, m_admission, m_closing),
          m_newcomer(kNewcomerAddress) {
        // The newcomer's address is put on record as live before the first join asks for
        // admission.
        m_admission.writeRecord(1, AdmissionRecord::live(1, kNewcomerAddress));
        m_view.handle = QStringLiteral("Bob");
        m_view.port = QStringLiteral("0");
        m_runLog.openRunLog();
        // Has to come before the members are added: the rest of the class counts on the server's
        // entry at index 0 and the members at 1 to 1000.
        startServer(m_view, m_endpoint, m_roster);
        // The "Server Start" box; any later one would be a failure of the join.
        m_view.boxes.clear();
        for (int r = 0; r < kReceivers; ++r) {
            m_members.push_back(
                std::make_unique<Receiver>(QStringLiteral("127.0.0.%1").arg(3 + r)));
        }
        for (int i = 0; i < kMembers; ++i) {
            const Receiver& receiver = *m_members[i % kReceivers];
            m_roster.add(UserEntry::join(QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')),
                                         QStringLiteral("127.0.0.%1").arg(3 + i % kReceivers),
                                         receiver.port()));
        }
        m_newcomerEntry =
            UserEntry::join(QStringLiteral("Ann"), kNewcomerAddress, m_newcomer.port());
        m_bare.bind(QHostAddress::AnyIPv4, 0);
        // Reads the roster and the newcomer's entry, so it comes after both are complete and
        // before any join.
        buildBareSends();
    }

    // Hands the request straight to the dispatcher, without a socket in between. Success is read
    // from the roster: server, 1,000 members and newcomer make 1,002, so settle() must have
    // removed the previous newcomer first.
    bool join() {
        m_dispatcher.onDatagram(
            Datagram{QStringLiteral("StartByte") + m_newcomerEntry, kNewcomerAddress});
        return m_roster.count() == kMembers + 2;
    }

    // The bytes and destinations are ready beforehand, leaving just the sends to be timed. Their
    // results are not looked at here; a lost datagram shows up in settle().
    void sendBare() {
        for (const BareSend& send : m_bareSends) {
            m_bare.writeDatagram(send.bytes, send.address, send.port);
        }
    }

    // Every datagram of one join arrived; the roster is back to its 1,000 members.
    bool settle() {
        // True after a join but not after sendBare(), which leaves the roster alone. The newcomer
        // is the last entry, at index 1001.
        if (m_roster.count() == kMembers + 2) {
            m_roster.removeAt(kMembers + 1);
        }
        bool complete = m_newcomer.take(kMembers + 1);
        for (const auto& member : m_members) {
            // take() stands on the left so that every socket is read even when an earlier one came
            // up short.
            complete = member->take(kMembers / kReceivers) && complete;
        }
        return complete && m_view.boxes.empty();
    }

private:
    struct BareSend {
        QByteArray bytes;
        QHostAddress address;
        quint16 port;
    };

    void buildBareSends() {
        const QHostAddress newcomer(kNewcomerAddress);
        m_bareSends.push_back({Cp932::encode(QStringLiteral("Server") + m_roster.at(0)), newcomer,
                               m_newcomer.port()});
        for (int i = 1; i <= kMembers; ++i) {
            m_bareSends.push_back({Cp932::encode(QStringLiteral("Up") + m_roster.at(i)), newcomer,
                                   m_newcomer.port()});
        }
        for (int i = 1; i <= kMembers; ++i) {
            // The destination is taken from the member's own roster entry.
            const std::optional<UserEntry> member = Extraction(m_roster.at(i));
            m_bareSends.push_back({Cp932::encode(QStringLiteral("Up") + m_newcomerEntry),
                                   QHostAddress(member->address),
                                   static_cast<quint16>(member->port)});
        }
    }

    // The order of the fields matters: the log, the admission file and the dispatcher are built
    // from fields above them, and the folder, declared first, is destroyed last.
    QTemporaryDir m_folder;
    QDir m_directory;
    FakeServerView m_view;
    UdpEndpoint m_endpoint{QHostAddress::LocalHost};
    ServerState m_state;
    Roster m_roster;
    RunLog m_runLog;
    AdmissionFile m_admission;
    DeferredClose m_closing;
    DatagramDispatcher m_dispatcher;
    Receiver m_newcomer;
    std::vector<std::unique_ptr<Receiver>> m_members;
    QString m_newcomerEntry;
    QUdpSocket m_bare;
    std::vector<BareSend> m_bareSends;
};

// Built on the first call and shared by both benchmarks, so each iteration has to leave the roster
// and the sockets as it found them.
JoinScene& scene() {
    static JoinScene joinScene;
    return joinScene;
}

// Outside the timing: every datagram must have arrived, or the figure would mean nothing.
bool settled(benchmark::State& state) {
    state.PauseTiming();
    if (!scene().settle()) {
        state.SkipWithError("not every datagram of the join arrived");
        return false;
    }
    state.ResumeTiming();
    return true;
}

void BM_Join1000Members(benchmark::State& state) {
    for (auto _ : state) {
        if (!scene().join()) {
            state.SkipWithError("the newcomer was not admitted");
            break;
        }
        if (!settled(state)) {
            break;
        }
    }
    // A fixed label for the report, not a measurement; settle() is what checks the number.
    state.counters["datagrams"] = kDatagrams;
}
BENCHMARK(BM_Join1000Members)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareSends2001(benchmark::State& state) {
    for (auto _ : state) {
        scene().sendBare();
        if (!settled(state)) {
            break;
        }
    }
    state.counters["datagrams"] = kDatagrams;
}
BENCHMARK(BM_BareSends2001)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
