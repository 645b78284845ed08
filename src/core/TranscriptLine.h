#pragma once

#include <QString>

// How a chat text goes into the transcript: whole up to kMostShownCharacters, beyond that cut
// with a mark that says how long it was (the run log keeps it whole). A flood of the largest
// datagrams would otherwise put 65,507 characters a line into the window's memory.
namespace TranscriptLine {

constexpr qsizetype kMostShownCharacters = 4000;

// The mark after a cut line, with the text's whole length in characters.
QString cutMark(qsizetype length);

// Appends `text`, cut if need be, and CR LF to `transcript`.
void append(QString& transcript, QStringView text);
// The same for plain ASCII bytes, widened straight into `transcript`.
void append(QString& transcript, QLatin1StringView text);

}  // namespace TranscriptLine
