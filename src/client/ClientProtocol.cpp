/*
 * Builds the texts a client sends and sorts arriving ones by their keyword, which counts only when
 * the rest parses as an entry.
 */
#include "client/ClientProtocol.h"

#include <array>
#include <utility>

namespace ClientProtocol {

QString join(const QString& ownEntry) {
    return kJoinKeyword.toString() + ownEntry;
}

QString leave(const QString& ownEntry) {
    return kLeaveKeyword.toString() + ownEntry;
}

QString chat(const QString& handle, const QString& text) {
    return QStringLiteral("From ") + handle + QStringLiteral(" >> ") + text;
}

Arrival classify(const QString& text) {
    // The whole text must match; a longer line that begins with the refusal is chat.
    if (text == kRefusal) {
        return {Kind::Refusal, {}};
    }
    static constexpr std::array<std::pair<QStringView, Kind>, 3> kKeywords = {{
        {kServerKeyword, Kind::ServerEntry},
        {kUpKeyword, Kind::MemberUp},
        {kKillKeyword, Kind::MemberKill},
    }};
    // No keyword is the beginning of another, so the order of the table does not affect the
    // result.
    for (const auto& [keyword, kind] : kKeywords) {
        if (text.startsWith(keyword)) {
            if (std::optional<PeerEntry> entry = PeerEntry::parse(text.mid(keyword.size()))) {
                return {kind, std::move(*entry)};
            }
        }
    }
    return {Kind::Chat, {}};
}

}  // namespace ClientProtocol
