#pragma once

#include <QString>

class Roster;

// What one join may add to the roster. Every member is sent every later join, and every
// joiner is sent every member: these bounds keep what any host can make the server hold and
// send small, with room to spare for real clients.
class RosterLimits {
public:
    // A client's entry is a handle of at most 10 characters, an address of at most 15 and a
    // port of at most 5; a longer entry is taken for a malformed one.
    static constexpr int kLongestEntry = 256;
    // Entries from one address: several clients, each with a handle or port of its own, on
    // one PC.
    static constexpr int kEntriesPerAddress = 16;
    // Members in all, besides the server itself: more than the 998 addresses the admission
    // list can hold.
    static constexpr int kMembers = 1024;

    enum class Fit {
        // Not in the roster yet, and within the bounds.
        New,
        // The very same entry text is in the roster already.
        Copy,
        // A new entry that one of the bounds does not let in.
        Full,
    };

    // Where `entryText`, whose address part is `address`, stands with `roster`: one walk over
    // the members.
    static Fit fit(const Roster& roster, const QString& entryText, const QString& address);
};
