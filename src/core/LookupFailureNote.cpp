/*
 * Keeps the reasons already told in m_told, so a repeated one gives an empty line until fileRead()
 * clears them.
 */
#include "core/LookupFailureNote.h"

QString LookupFailureNote::lineFor(const QString& reason) {
    if (m_told.contains(reason)) {
        return {};
    }
    m_told << reason;
    return QStringLiteral("Entry.ZQV cannot be read: %1 .").arg(reason);
}
