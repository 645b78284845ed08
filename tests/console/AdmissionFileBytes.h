#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtEndian>

// The bytes of an Entry.ZQV with a live record for each address, at positions 1, 2 …
inline QByteArray admissionFileBytes(const QStringList& addresses) {
    QByteArray bytes;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        QByteArray record(2, '\0');
        qToLittleEndian(static_cast<qint16>(i + 1), record.data());
        record += addresses[i].toLatin1().leftJustified(15, ' ', true);
        record += '/';
        bytes += record;
    }
    return bytes;
}
