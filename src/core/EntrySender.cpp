/*
 * Turns a stored entry's text into a destination for one datagram, reporting a malformed entry or
 * failed send as an Outcome.
 */
#include "EntrySender.h"

#include "UserEntry.h"
#include "net/UdpEndpoint.h"

#include <QCoreApplication>

Outcome sendToEntry(UdpEndpoint& endpoint, const QString& entryText, const QString& message) {
    const std::optional<UserEntry> entry = Extraction(entryText);
    // Returning before setRemote leaves the endpoint's earlier destination untouched, and nothing
    // is sent.
    if (!entry) {
        return Outcome::failure(
            QCoreApplication::translate("EntrySender",
                                        "\"%1\" is not an entry of the form handle/address/port")
                .arg(entryText));
    }
    endpoint.setRemote(entry->address, entry->port);
    return endpoint.sendData(message);
}
