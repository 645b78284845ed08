#include "UserEntry.h"

QString UserEntry::join(const QString& handle, const QString& address, qint64 port) {
    return handle + '/' + address + '/' + QString::number(port);
}

std::optional<UserEntry> Extraction(const QString& entryText) {
    const qsizetype first = entryText.indexOf('/');
    const qsizetype last = entryText.lastIndexOf('/');
    if (first < 0 || first == last) {
        return std::nullopt;
    }
    bool isNumber = false;
    // A plain decimal conversion: blanks around the number and a sign are accepted; a
    // negative or too large port then fails at the send.
    const qint32 port = entryText.mid(last + 1).toInt(&isNumber, 10);
    if (!isNumber) {
        return std::nullopt;
    }
    UserEntry entry;
    entry.handle = entryText.left(first);
    entry.address = entryText.mid(first + 1, last - first - 1);
    entry.port = port;
    entry.firstSlash = static_cast<int>(first) + 1;
    entry.lastSlash = static_cast<int>(last) + 1;
    return entry;
}
