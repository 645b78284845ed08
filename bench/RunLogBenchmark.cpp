// Run-log lines as a flood writes them: gathered and written once per slice of 64 lines, against
// one write(2) of the same finished bytes per line (what writing each line as it comes costs
// at the least).

#include "FakeServerView.h"
#include "core/ServerState.h"
#include "log/RunLog.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSlice = 64;
const QString kChat = QStringLiteral("chat 000123 hello everybody, how are you today ?");

void BM_RunLogSlices(benchmark::State& state) {
    QTemporaryDir folder;
    ServerState serverState;
    FakeServerView view;
    RunLog runLog(serverState, view, QDir(folder.path()));
    runLog.openRunLog();
    serverState.pendingLogText = kChat;
    for (auto _ : state) {
        for (int i = 0; i < kSlice; ++i) {
            runLog.writeLogLine();
        }
        runLog.flush();
    }
    state.SetItemsProcessed(state.iterations() * kSlice);
    runLog.closeRunLog();
}
BENCHMARK(BM_RunLogSlices);

void BM_WriteEachLine(benchmark::State& state) {
    QTemporaryDir folder;
    const int fd = ::open(qPrintable(folder.filePath("baseline")), O_WRONLY | O_CREAT, 0644);
    const QByteArray line = "123456 12/22/26 05:10:00 " + kChat.toLatin1() + "\r\n";
    for (auto _ : state) {
        for (int i = 0; i < kSlice; ++i) {
            benchmark::DoNotOptimize(::write(fd, line.constData(), size_t(line.size())));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSlice);
    ::close(fd);
}
BENCHMARK(BM_WriteEachLine);

}  // namespace
