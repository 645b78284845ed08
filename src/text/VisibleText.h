#pragma once

#include <QString>

// Text from the network as a terminal may show it.
namespace VisibleText {

// The line with every control character made visible (^[ for ESC, ^? for DEL, U+FFFD for the
// C1 controls), so that text from the network can not steer the terminal.
QString printable(const QString& line);
// The same, appended to `out`: runs of plain characters are copied whole, without a character
// at a time, since nearly every line of a flood has no control character at all.
void appendPrintable(QString& out, QStringView line);

// A line from the network (made printable) that begins like one of a terminal program's own
// lines ("[" of a box, "-- " of an answer, "== " of the caption) gets the mark "| " in front, so
// that text from the network can not pass for the program's own. A line that begins with the
// mark itself gets it too, so that the mark always means one thing.
QString markedLine(const QString& line);
// True when `line` gets the mark; made printable or not, the answer is the same, since every
// beginning that asks for it is plain text.
bool needsMark(QStringView line);
// The mark itself.
inline constexpr QLatin1StringView kMark("| ");

}  // namespace VisibleText
