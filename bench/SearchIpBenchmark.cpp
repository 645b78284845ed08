// The admission lookup on a full file of 998 records, against one read of that file.

#include "AdmissionRecordBytes.h"
#include "FakeServerView.h"
#include "admission/AdmissionFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>

namespace {

// 998 live records of distinct addresses; the last one is 10.0.3.230.
class FullFile {
public:
    FullFile() : m_file(QDir(m_folder.path())) {
        QByteArray bytes;
        for (int n = 1; n <= AdmissionFile::kCapacity; ++n) {
            bytes += AdmissionRecordBytes::live(static_cast<qint16>(n), addressAt(n).toLatin1());
        }
        QFile file(m_file.filePath());
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    static QString addressAt(int n) {
        return QStringLiteral("10.0.%1.%2").arg(n / 256).arg(n % 256);
    }
    const AdmissionFile& file() const { return m_file; }

private:
    QTemporaryDir m_folder;
    AdmissionFile m_file;
};

FullFile& fullFile() {
    static FullFile file;
    return file;
}

void lookUp(benchmark::State& state, const QString& address, qint16 outcome) {
    FakeServerView view;
    for (auto _ : state) {
        const Result<AdmissionLookup> lookup = fullFile().file().SearchIP(view, address);
        if (!lookup.ok() || lookup.value().lookupOutcome != outcome) {
            state.SkipWithError("unexpected lookup result");
            break;
        }
        benchmark::DoNotOptimize(lookup.value().recordNumber);
        view.boxes.clear();
    }
}

// Absent from a full file: all 998 records are walked and the "Caution" box is shown.
void BM_SearchIP_Absent(benchmark::State& state) {
    lookUp(state, QStringLiteral("192.168.0.7"), AdmissionFile::kFileFull);
}
BENCHMARK(BM_SearchIP_Absent);

void BM_SearchIP_AtRecord998(benchmark::State& state) {
    lookUp(state, FullFile::addressAt(AdmissionFile::kCapacity), AdmissionFile::kListed);
}
BENCHMARK(BM_SearchIP_AtRecord998);

// The least any lookup must do: open the file, read its 17,964 bytes, close it.
void BM_ReadFile(benchmark::State& state) {
    std::array<char, AdmissionFile::kCapacity * AdmissionFile::kRecordSize> buffer;
    for (auto _ : state) {
        QFile file(fullFile().file().filePath());
        if (!file.open(QIODevice::ReadOnly) ||
            file.read(buffer.data(), buffer.size()) != qint64(buffer.size())) {
            state.SkipWithError("the file cannot be read");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_ReadFile);

}  // namespace
