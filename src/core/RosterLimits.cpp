/*
 * Walks the members once, looking for the same text and counting entries at the same address, then
 * applies both bounds.
 */
#include "core/RosterLimits.h"

#include "core/Roster.h"
#include "core/UserEntry.h"

RosterLimits::Fit RosterLimits::fit(const Roster& roster, const QString& entryText,
                                    const QString& address) {
    int fromAddress = 0;
    // Entry 0 is the server itself, so it is neither a copy nor counted.
    for (int i = 1; i < roster.count(); ++i) {
        const QString member = roster.at(i);
        if (member == entryText) {
            // Returned before the bounds are tested, so a copy is a Copy even in a full roster.
            return Fit::Copy;
        }
        const std::optional<UserEntry> entry = Extraction(member);
        if (entry && entry->address == address) {
            ++fromAddress;
        }
    }
    const int members = roster.count() - 1;
    return members >= kMembers || fromAddress >= kEntriesPerAddress ? Fit::Full : Fit::New;
}
