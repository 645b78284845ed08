/*
 * Builds one translated sentence from a list of members; arrived(), for other than one entry, and
 * sent(), for named receivers, leave the list to names(), which keeps it short.
 */
#include "chat/TranscriptWords.h"

#include "client/PeerEntry.h"
#include "text/VisibleText.h"

QString TranscriptWords::names(const QStringList& handles) {
    QStringList shown;
    for (const QString& handle : handles.mid(0, kMostNames)) {
        const QString visible = VisibleText::printable(handle);
        // Cut after printable(), so that the limit holds for the text as shown; the "…" comes on
        // top of it.
        shown << (visible.size() > kMostHandleCharacters
                      ? visible.left(kMostHandleCharacters) + QStringLiteral("…")
                      : visible);
    }
    const qsizetype more = handles.size() - shown.size();
    if (more > 0) {
        return tr("%1 and %n more", nullptr, int(more)).arg(shown.join(QStringLiteral(", ")));
    }
    // No handles give an empty string; takeLast() below needs at least one name.
    if (shown.size() < 2) {
        return shown.join(QString());
    }
    const QString last = shown.takeLast();
    // Both values go in with one arg() call, so a "%2" inside a handle is not taken for a
    // placeholder.
    return tr("%1 and %2").arg(shown.join(QStringLiteral(", ")), last);
}

QString TranscriptWords::arrived(const QList<PeerEntry>& entries) {
    if (entries.size() == 1) {
        return tr("%1 is here .").arg(VisibleText::printable(entries.first().text));
    }
    QStringList handles;
    for (const PeerEntry& entry : entries) {
        handles << entry.handle;
    }
    return tr("%n members are here: %1 .", nullptr, int(entries.size())).arg(names(handles));
}

QString TranscriptWords::sent(const QStringList& handles, bool everybody, const QString& text) {
    return tr("To %1> %2").arg(everybody ? tr("everybody") : names(handles), text);
}
