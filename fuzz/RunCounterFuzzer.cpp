// Opening the run log over an arbitrary run counter "Log.ZQV", with some of the following runs'
// log files already present.
//
// Input: the first byte says how many of the next run numbers already have a log file (0 to 3);
// the rest is the counter file.

#include "FakeServerView.h"
#include "FuzzSupport.h"
#include "core/ServerState.h"
#include "log/RunLog.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

qint16 next(qint16 number) {
    return number == 32767 ? qint16(1) : qint16(number + 1);
}

QString logName(qint16 number) {
    return QStringLiteral("Log%1.Log").arg(number);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    const QDir directory(folder.path());
    const QString counterPath = directory.filePath(QStringLiteral("Log.ZQV"));
    const QByteArray counter(reinterpret_cast<const char*>(data) + 1,
                             static_cast<qsizetype>(size - 1));
    FUZZ_CHECK(writeWholeFile(counterPath, counter));

    char stored[2] = {0, 0};
    std::memcpy(stored, counter.constData(), std::min<size_t>(2, counter.size()));
    qint16 expected = next(qFromLittleEndian<qint16>(stored));
    const QByteArray earlierRun = QByteArrayLiteral("an earlier run\r\n");
    for (int taken = data[0] % 4; taken > 0; --taken) {
        FUZZ_CHECK(writeWholeFile(directory.filePath(logName(expected)), earlierRun));
        expected = next(expected);
    }

    ServerState state;
    FakeServerView view;
    RunLog runLog(state, view, directory);
    runLog.openRunLog();
    FUZZ_CHECK(view.boxes.empty());
    FUZZ_CHECK(runLog.runNumber() == expected);
    FUZZ_CHECK(runLog.logFileName() == logName(expected));

    // The counter holds the run; every byte behind the first two is kept.
    QByteArray raised = counter.size() < 2 ? QByteArray(2, '\0') : counter;
    qToLittleEndian(expected, raised.data());
    FUZZ_CHECK(readWholeFile(counterPath) == raised);

    state.pendingLogText = QStringLiteral("Hello");
    runLog.writeLogLine();
    runLog.closeRunLog();
    const QByteArray log = readWholeFile(directory.filePath(runLog.logFileName()));
    FUZZ_CHECK(log.startsWith("1 ") && log.endsWith(" Hello\r\n"));
    // The earlier runs' logs are never emptied.
    for (const QFileInfo& info : directory.entryInfoList({QStringLiteral("Log*.Log")})) {
        if (info.fileName() != runLog.logFileName()) {
            FUZZ_CHECK(readWholeFile(info.filePath()) == earlierRun);
        }
    }
    return 0;
}
