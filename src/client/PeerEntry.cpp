/*
 * Takes a handle/address/port text apart, refusing what does not fit, and builds such a text from
 * its parts.
 */
#include "client/PeerEntry.h"

#include "net/LocalAddress.h"

#include <algorithm>

std::optional<PeerEntry> PeerEntry::parse(const QString& text) {
    const qsizetype first = text.indexOf('/');
    const qsizetype last = text.lastIndexOf('/');
    if (text.size() > kMostLength || first < 0 || first == last) {
        return std::nullopt;
    }
    const QString address = text.mid(first + 1, last - first - 1);
    const QString portText = text.mid(last + 1);
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    // Stricter than toUInt(), which would take "000080" as 80.
    const bool digitsOnly =
        !portText.isEmpty() && portText.size() <= 5 &&
        std::all_of(portText.begin(), portText.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    if (!isDottedIPv4(address) || !ok || !digitsOnly || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return PeerEntry{text, text.left(first), address, static_cast<quint16>(port)};
}

QString PeerEntry::make(const QString& handle, const QString& address, quint16 port) {
    return handle + '/' + address + '/' + QString::number(port);
}
