// The admission file's lookup over arbitrary file contents, and the write that follows it as the
// editor makes it: an entry where the lookup pointed, then its deletion.
//
// Input: the address (CP932) up to the first line feed, then the contents of "Entry.ZQV".

#include "AdmissionRecordBytes.h"
#include "FakeServerView.h"
#include "FuzzSupport.h"
#include "admission/AdmissionFile.h"
#include "text/Cp932.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdint>

namespace {

constexpr int kSize = AdmissionFile::kRecordSize;

// Record `n` as it reads: zero bytes at and past the end of the file.
QByteArray recordAt(const QByteArray& file, int n) {
    return file.mid(qsizetype(n - 1) * kSize, kSize).leftJustified(kSize, '\0');
}

qint16 numberOf(const QByteArray& record) {
    return qFromLittleEndian<qint16>(record.constData());
}

bool matches(const QByteArray& record, const QByteArray& key) {
    const qint16 number = numberOf(record);
    return number != 0 && number != AdmissionFile::kDeletedRecord && record.mid(2, 15) == key;
}

// The lookup against a walk over the file as it is.
void checkLookup(const AdmissionLookup& lookup, const QByteArray& file, const QByteArray& key) {
    const int n = lookup.recordNumber;
    const int walked =
        lookup.lookupOutcome == AdmissionFile::kFileFull ? AdmissionFile::kCapacity : n - 1;
    FUZZ_CHECK(walked >= 0 && walked <= AdmissionFile::kCapacity);
    for (int i = 1; i <= walked; ++i) {
        const QByteArray record = recordAt(file, i);
        FUZZ_CHECK(numberOf(record) != 0 && !matches(record, key));
    }
    switch (lookup.lookupOutcome) {
        case AdmissionFile::kListed:
            FUZZ_CHECK(matches(recordAt(file, n), key));
            break;
        case AdmissionFile::kNotListed:
            FUZZ_CHECK(numberOf(recordAt(file, n)) == 0);
            break;
        case AdmissionFile::kFileFull:
            FUZZ_CHECK(n == AdmissionFile::kFileFull);
            break;
        default:
            FUZZ_CHECK(false);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qsizetype split = input.indexOf('\n');
    if (split < 0) {
        split = input.size();
    }
    const QString address = Cp932::decode(input.left(split));
    const QByteArray contents = input.mid(split + 1);

    QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    const AdmissionFile admission{QDir(folder.path())};
    FUZZ_CHECK(writeWholeFile(admission.filePath(), contents));
    const QByteArray key = AdmissionFile::fitAddress(address);
    FUZZ_CHECK(key.size() == AdmissionFile::kAddressSize);

    FakeServerView view;
    const Result<AdmissionLookup> lookup = admission.SearchIP(view, address);
    FUZZ_CHECK(lookup.ok());
    checkLookup(lookup.value(), contents, key);
    const bool full = lookup.value().lookupOutcome == AdmissionFile::kFileFull;
    FUZZ_CHECK(view.boxes.size() == (full ? 1u : 0u));
    FUZZ_CHECK(readWholeFile(admission.filePath()) == contents);
    if (full) {
        return 0;
    }

    // Entered where the lookup pointed, it is found there; the rest of the file is kept.
    const int n = lookup.value().recordNumber;
    QByteArray written = contents;
    if (lookup.value().lookupOutcome == AdmissionFile::kNotListed) {
        const AdmissionRecord entered = AdmissionRecord::live(static_cast<qint16>(n), address);
        FUZZ_CHECK(admission.writeRecord(n, entered).ok());
        const qsizetype offset = qsizetype(n - 1) * kSize;
        written = contents.leftJustified(std::max(offset, contents.size()), '\0');
        written.replace(offset, kSize, AdmissionRecordBytes::live(static_cast<qint16>(n), key));
        FUZZ_CHECK(readWholeFile(admission.filePath()) == written);
        const Result<AdmissionLookup> found = admission.SearchIP(view, address);
        FUZZ_CHECK(found.ok() && found.value().lookupOutcome == AdmissionFile::kListed &&
                   found.value().recordNumber == n);
    }

    // Deleted, it is found no more at that record: only at a later one, if at all.
    FUZZ_CHECK(admission.writeRecord(n, AdmissionRecord::deleted()).ok());
    const Result<AdmissionLookup> after = admission.SearchIP(view, address);
    FUZZ_CHECK(after.ok());
    checkLookup(after.value(), readWholeFile(admission.filePath()), key);
    FUZZ_CHECK(after.value().recordNumber != n);
    return 0;
}
