#pragma once

#include <QString>
#include <QStringList>

// Texts of the chat core as terminal lines.
namespace ConsoleText {

// Splits at every line break: CR LF, LF CR (the "Error 04" box has it), a lone CR or a lone LF.
// A break at the very end starts no further line.
QStringList lines(const QString& text);

// The line with every control character made visible (^[ for ESC, ^? for DEL, U+FFFD for the
// C1 controls), so that text from the network can not steer the operator's terminal.
QString printable(const QString& line);

// A transcript line (made printable) that begins like one of the console's own lines ("[" of a
// box, "-- " of an answer, "== " of the caption) gets the mark "| " in front, so that text from
// the network can not pass for the console's own. A line that begins with the mark itself gets
// it too, so that the mark always means one thing.
QString markedTranscriptLine(const QString& line);

}  // namespace ConsoleText
