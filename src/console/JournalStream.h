#pragma once

#include <QByteArray>

// The journal's priorities for the lines of a service. systemd connects a service's output to
// the journal and names that stream in $JOURNAL_STREAM ("device:inode"); a line there may begin
// with its syslog priority, which the journal takes off and keeps (SyslogLevelPrefix=, on by
// default). Every line then carries one, so that text from the network that begins with "<0>"
// is never read as a priority of its own.
namespace JournalStream {

inline constexpr QByteArrayView kError = "<3>";
inline constexpr QByteArrayView kWarning = "<4>";
inline constexpr QByteArrayView kInfo = "<6>";

// Whether `fd` is the stream that $JOURNAL_STREAM names.
bool isJournal(int fd);
// Each line of `lines` (ending with LF) behind `priority`.
QByteArray withPriority(QByteArrayView lines, QByteArrayView priority);

}  // namespace JournalStream
