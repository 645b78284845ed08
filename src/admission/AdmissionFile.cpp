#include "AdmissionFile.h"

#include "text/BoxView.h"
#include "text/Cp932.h"
#include "text/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include <fcntl.h>

namespace {

const QString kFileName = QStringLiteral("Entry.ZQV");
constexpr qint64 kFileLimit = qint64(AdmissionFile::kCapacity) * AdmissionFile::kRecordSize;
constexpr char kSeparatorLive = '/';
constexpr char kSeparatorDeleted = ' ';

// Reads the first `size` bytes of the file into `buffer`, creating the file empty when it is
// missing (unless `create` says no: then it reads as empty); gives the number of bytes read. The
// file is closed again on return.
Result<qint64> readFile(const QString& path, char* buffer, qint64 size, bool create = true) {
    QFile file;
    // Read-only, so that a write-protected list can still be looked up.
    const QIODevice::OpenMode mode = QIODevice::ReadOnly | QIODevice::Unbuffered;
    const Outcome opened = create ? RegularFile::openOrCreate(file, path, O_RDONLY, mode)
                                  : RegularFile::open(file, path, O_RDONLY, mode);
    if (!opened.ok()) {
        // A dangling link is no missing file: the lookup refuses it too.
        if (const QFileInfo info(path); create || info.exists() || info.isSymLink()) {
            return Result<qint64>::failure(opened.reason());
        }
        return Result<qint64>::of(0);
    }
    qint64 total = 0;
    while (total < size) {
        const qint64 got = file.read(buffer + total, size - total);
        if (got < 0) {
            return Result<qint64>::failure(file.errorString());
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    return Result<qint64>::of(total);
}

}  // namespace

AdmissionRecord AdmissionRecord::live(qint16 position, const QString& address) {
    return AdmissionRecord{position, address, kSeparatorLive};
}

AdmissionRecord AdmissionRecord::deleted() {
    return AdmissionRecord{AdmissionFile::kDeletedRecord, QString(), kSeparatorDeleted};
}

AdmissionFile::AdmissionFile(QDir directory) : m_directory(std::move(directory)) {}

Result<AdmissionLookup> AdmissionFile::SearchIP(BoxView& view, const QString& address) const {
    const Result<AdmissionLookup> lookup = find(address);
    if (lookup.ok() && lookup.value().lookupOutcome == kFileFull) {
        showFileFull(view);
    }
    return lookup;
}

Result<AdmissionLookup> AdmissionFile::find(const QString& address) const {
    const QByteArray key = fitAddress(address);

    // One read of the whole file; records walked in place.
    std::array<char, kFileLimit> records;
    const Result<qint64> read = readFile(filePath(), records.data(), kFileLimit);
    if (!read.ok()) {
        return Result<AdmissionLookup>::failure(read.reason());
    }
    const qint64 length = read.value();
    // A short last record reads with zero bytes in place of the missing ones.
    const qint64 recordEnd =
        std::min(kFileLimit, (length + kRecordSize - 1) / kRecordSize * kRecordSize);
    std::memset(records.data() + length, 0, static_cast<size_t>(recordEnd - length));

    const char* record = records.data();
    const char* const end = record + length;
    const char* const wanted = key.constData();
    for (qint16 n = 1; n <= kCapacity; ++n, record += kRecordSize) {
        // A record at or past the end reads as empty.
        if (record >= end) {
            return Result<AdmissionLookup>::of({kNotListed, n});
        }
        const qint16 number = qint16(uchar(record[0]) | uchar(record[1]) << 8);
        if (number == 0) {
            return Result<AdmissionLookup>::of({kNotListed, n});
        }
        if (number != kDeletedRecord && std::memcmp(record + 2, wanted, kAddressSize) == 0) {
            return Result<AdmissionLookup>::of({kListed, n});
        }
    }
    return Result<AdmissionLookup>::of({kFileFull, kFileFull});
}

void AdmissionFile::showFileFull(BoxView& view) {
    view.showInformation(
        QStringLiteral("File Is Full .\r\nYou Must Delete Other User Or Arrange File "
                       "Of Entry.ZQV ."),
        QStringLiteral("Caution"));
}

Result<QList<ListedAddress>> AdmissionFile::listAddresses() const {
    using List = QList<ListedAddress>;
    std::array<char, kFileLimit> records;
    const Result<qint64> read = readFile(filePath(), records.data(), kFileLimit, false);
    if (!read.ok()) {
        return Result<List>::failure(read.reason());
    }
    // A short last record reads with zero bytes in place of the missing ones.
    const qint64 length = read.value();
    const qint64 recordEnd =
        std::min(kFileLimit, (length + kRecordSize - 1) / kRecordSize * kRecordSize);
    std::memset(records.data() + length, 0, static_cast<size_t>(recordEnd - length));
    List listed;
    for (qint64 at = 0; at < recordEnd; at += kRecordSize) {
        const char* record = records.data() + at;
        const qint16 number = qFromLittleEndian<qint16>(record);
        if (number == 0) {
            break;
        }
        if (number != kDeletedRecord) {
            QString address = Cp932::decode(QByteArrayView(record + 2, kAddressSize));
            while (address.endsWith(' ')) {
                address.chop(1);
            }
            listed.append({int(at / kRecordSize + 1), address});
        }
    }
    return Result<List>::of(listed);
}

Outcome AdmissionFile::writeRecord(int position, const AdmissionRecord& record) const {
    if (position < 1 || position > kCapacity) {
        return Outcome::failure(
            tr("record position %1 is outside 1 to %2").arg(position).arg(kCapacity));
    }
    std::array<char, kRecordSize> bytes;
    qToLittleEndian(record.recordNumber, bytes.data());
    std::memcpy(bytes.data() + 2, fitAddress(record.address).constData(), kAddressSize);
    bytes[kRecordSize - 1] = record.separator;

    QFile file;
    // Read and write, because a plain write-only open would empty the file.
    const Outcome opened = RegularFile::openOrCreate(file, filePath(), O_RDWR,
                                                     QIODevice::ReadWrite | QIODevice::Unbuffered);
    if (!opened.ok()) {
        return opened;
    }
    if (!file.seek(qint64(position - 1) * kRecordSize) ||
        file.write(bytes.data(), kRecordSize) != kRecordSize) {
        return Outcome::failure(file.errorString());
    }
    return Outcome::success();
}

QString AdmissionFile::filePath() const {
    return m_directory.filePath(kFileName);
}

QByteArray AdmissionFile::fitAddress(const QString& address) {
    QByteArray bytes = Cp932::encode(address);
    // Cut at the last whole character that fits, so that no half double-byte character arises.
    qsizetype fits = 0;
    while (fits < bytes.size()) {
        const qsizetype width = Cp932::isLeadByte(static_cast<unsigned char>(bytes[fits])) ? 2 : 1;
        if (fits + width > kAddressSize) {
            break;
        }
        fits += width;
    }
    bytes.truncate(std::min(fits, bytes.size()));
    return bytes.leftJustified(kAddressSize, ' ');
}
