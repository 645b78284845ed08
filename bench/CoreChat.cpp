// The chat core receiving a flood, with a recording view in place of the window: the real
// endpoint, dispatcher and run log in a fresh folder. Stands in for the whole program where no
// desktop is at hand, and shows what the core alone can carry.
// Usage: bench_core_chat PORT COUNT IDLE_MS
// Prints "ready" once started; ends after COUNT chat datagrams or IDLE_MS without progress.

#include "FakeServerView.h"
#include "core/ChatServer.h"
#include "net/UdpEndpoint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Counts the chat lines instead of keeping them; the core hands over several at a time.
class CountingView : public FakeServerView {
public:
    void appendTranscript(const QString& text) override {
        lastNs = clock.nsecsElapsed();
        if (handled == 0) {
            firstNs = lastNs;
        }
        handled += text.count(u'\n');
        if (handled >= expected) {
            QCoreApplication::quit();
        }
    }

    QElapsedTimer clock;
    long expected = 0;
    long handled = 0;
    qint64 firstNs = 0;
    qint64 lastNs = 0;
};

long countLines(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count("\r\n") : -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PORT COUNT IDLE_MS\n", argv[0]);
        return 2;
    }
    const long count = std::atol(argv[2]);
    const int idleMs = std::atoi(argv[3]);

    QTemporaryDir folder;
    CountingView view;
    view.clock.start();
    view.expected = count;
    view.handle = QStringLiteral("Bob");
    view.port = QString::fromLatin1(argv[1]);
    UdpEndpoint endpoint{QHostAddress::LocalHost};
    ChatServer server(view, endpoint, QDir(folder.path()));
    server.openRunLog();
    if (!server.startServer()) {
        std::fprintf(stderr, "the server does not start on port %s\n", argv[1]);
        return 1;
    }

    std::printf("ready\n");
    std::fflush(stdout);
    long seen = -1;
    qint64 progressNs = 0;
    QTimer idle;
    QObject::connect(&idle, &QTimer::timeout, [&] {
        const qint64 now = view.clock.nsecsElapsed();
        if (view.handled != seen) {
            seen = view.handled;
            progressNs = now;
        } else if (seen > 0 && now - progressNs > idleMs * 1000000LL) {
            app.quit();
        }
    });
    idle.start(5);
    app.exec();

    server.runLog().closeRunLog();
    const long logged = countLines(QDir(folder.path()).filePath(server.runLog().logFileName()));
    std::printf("handled %ld seconds %.6f logged %ld\n", view.handled,
                double(view.lastNs - view.firstNs) / 1e9, logged);
    return 0;
}
