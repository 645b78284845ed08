/*
 * Reads the admission file in one go and walks its fixed-size records, a two-byte little-endian
 * number followed by the address field. A number of 0 ends the walk, while a deleted record is
 * passed over. The caller gets the list or the reason why the file could not be read.
 */
#include "console/AdmissionListing.h"

#include "admission/AdmissionFile.h"
#include "text/Cp932.h"

#include <QFile>
#include <QtEndian>

Result<QList<ListedAddress>> readAdmissionList(const AdmissionFile& file) {
    using List = QList<ListedAddress>;
    QFile entries(file.filePath());
    if (!entries.exists()) {
        return Result<List>::of({});
    }
    if (!entries.open(QIODevice::ReadOnly)) {
        return Result<List>::failure(entries.errorString());
    }
    // The lookup never looks behind record 998.
    QByteArray bytes = entries.read(qint64(AdmissionFile::kCapacity) * AdmissionFile::kRecordSize);
    if (entries.error() != QFileDevice::NoError) {
        return Result<List>::failure(entries.errorString());
    }
    // A short last record reads with zero bytes in place of the missing ones.
    const qsizetype records =
        (bytes.size() + AdmissionFile::kRecordSize - 1) / AdmissionFile::kRecordSize;
    bytes.resize(records * AdmissionFile::kRecordSize, '\0');
    List listed;
    for (qsizetype n = 0; n < records; ++n) {
        const char* record = bytes.constData() + n * AdmissionFile::kRecordSize;
        // Read bytewise as little-endian, so neither the machine's byte order nor the record's
        // alignment matters.
        const qint16 number = qFromLittleEndian<qint16>(record);
        if (number == 0) {
            break;
        }
        if (number != AdmissionFile::kDeletedRecord) {
            QString address =
                Cp932::decode(QByteArrayView(record + 2, AdmissionFile::kAddressSize));
            while (address.endsWith(' ')) {
                address.chop(1);
            }
            // Numbers are places in the file, counted from 1, and deleted records keep theirs:
            // with record 2 deleted, the list goes from 1 to 3.
            listed.append({int(n + 1), address});
        }
    }
    return Result<List>::of(listed);
}
