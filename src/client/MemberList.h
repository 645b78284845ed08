#pragma once

#include "client/PeerEntry.h"

#include <QList>
#include <QString>

// The server and the members the server has named, numbered as the server's console numbers
// its roster: 0 is the server, then the members in the order they joined. Each has a selection
// mark; a typed line goes to the selected ones.
class MemberList {
public:
    // The cap keeps a flood of "Up" datagrams from taking the memory: the server and the 1,024
    // members its roster holds at most, so that a full server's every member is listed.
    static constexpr qsizetype kMostMembers = 1 + 1024;

    struct Member {
        PeerEntry entry;
        bool selected = true;
    };

    enum class Added { Added, AlreadyThere, Full };

    // Entry 0. Selected, as everybody is until the selection is narrowed.
    void setServer(const PeerEntry& server);
    bool hasServer() const { return m_hasServer; }
    bool isServer(const QString& entryText) const;

    // A newcomer is selected while everybody listed is, so that "everybody" stays everybody;
    // once the selection has been narrowed, newcomers stay out of it.
    Added add(const PeerEntry& entry);
    // Every entry with exactly this text; false when there was none.
    bool remove(const QString& entryText);

    qsizetype count() const { return m_members.size(); }
    const Member& at(qsizetype number) const { return m_members.at(number); }
    // False, and nothing changes, when a number is not listed.
    bool setSelected(const QList<qsizetype>& numbers, bool selected);

private:
    bool everybodySelected() const;

    QList<Member> m_members;
    bool m_hasServer = false;
};
