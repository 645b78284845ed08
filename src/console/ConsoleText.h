#pragma once

#include "text/VisibleText.h"

#include <QString>
#include <QStringList>

// Texts of the chat core as terminal lines.
namespace ConsoleText {

// Splits at every line break: CR LF, LF CR (the "Error 04" box has it), a lone CR or a lone LF.
// A break at the very end starts no further line.
QStringList lines(const QString& text);

// Control characters from the network made visible; it lives with the codec so that the
// client shows them alike.
using VisibleText::printable;

// A transcript line (made printable) that begins like one of the console's own lines ("[" of a
// box, "-- " of an answer, "== " of the caption) gets the mark "| " in front, so that text from
// the network can not pass for the console's own. A line that begins with the mark itself gets
// it too, so that the mark always means one thing.
QString markedTranscriptLine(const QString& line);

}  // namespace ConsoleText
