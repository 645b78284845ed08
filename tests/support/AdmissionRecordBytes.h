#pragma once

#include <QByteArray>
#include <QtGlobal>

// Admission records as they stand in "Entry.ZQV", built byte by byte, so that expectations do not
// lean on the writer under test.
namespace AdmissionRecordBytes {

inline QByteArray record(qint16 number, const QByteArray& address, char separator) {
    QByteArray bytes;
    bytes.append(char(number & 0xFF));
    bytes.append(char((number >> 8) & 0xFF));
    bytes.append(address.leftJustified(15, ' ', true));
    bytes.append(separator);
    return bytes;
}

inline QByteArray live(qint16 position, const QByteArray& address) {
    return record(position, address, '/');
}

inline QByteArray deleted() {
    return record(999, QByteArray(), ' ');
}

}  // namespace AdmissionRecordBytes
