/*
 * Keeps the server's entry and the members in one list, so that an index into it is the number the
 * user gives. Once setServer() has run, the server's entry stands at index 0 and m_hasServer is
 * true; remove() and isServer() rely on that place. Entries are told apart by their whole text,
 * never by handle or address alone.
 */
#include "client/MemberList.h"

#include <algorithm>

void MemberList::setServer(const PeerEntry& server) {
    if (m_hasServer) {
        // Only the entry is replaced; the selection mark is kept, so naming the server again does
        // not select it anew.
        m_members.first() = {server, m_members.first().selected};
        return;
    }
    // Members added before the server move up by one number.
    m_members.prepend({server, true});
    m_hasServer = true;
}

bool MemberList::isServer(const QString& entryText) const {
    return m_hasServer && m_members.first().entry.text == entryText;
}

MemberList::Added MemberList::add(const PeerEntry& entry) {
    const auto same = [&](const Member& member) { return member.entry.text == entry.text; };
    if (std::any_of(m_members.begin(), m_members.end(), same)) {
        return Added::AlreadyThere;
    }
    if (m_members.size() >= kMostMembers) {
        return Added::Full;
    }
    // An empty list counts as all selected, so a first entry starts selected. With three entries
    // and one of them unselected, a fourth comes in unselected.
    m_members.append({entry, everybodySelected()});
    return Added::Added;
}

bool MemberList::remove(const QString& entryText) {
    const qsizetype before = m_members.size();
    // The server's own entry is not a member that can leave; its "Kill" ends the session.
    const qsizetype first = m_hasServer ? 1 : 0;
    m_members.erase(
        std::remove_if(m_members.begin() + first, m_members.end(),
                       [&](const Member& member) { return member.entry.text == entryText; }),
        m_members.end());
    return m_members.size() != before;
}

bool MemberList::setSelected(const QList<qsizetype>& numbers, bool selected) {
    // Checked in full before the first mark changes. An empty list of numbers passes and changes
    // nothing.
    const bool allListed = std::all_of(numbers.begin(), numbers.end(), [&](qsizetype number) {
        return number >= 0 && number < m_members.size();
    });
    if (!allListed) {
        return false;
    }
    for (const qsizetype number : numbers) {
        m_members[number].selected = selected;
    }
    return true;
}

bool MemberList::everybodySelected() const {
    return std::all_of(m_members.begin(), m_members.end(),
                       [](const Member& member) { return member.selected; });
}
