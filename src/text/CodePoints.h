#pragma once

#include <QString>

// Lengths as a reader counts them: one for each character, also for one outside the BMP, which
// takes two UTF-16 units. Every limit of a box (10 for a handle, 50 for a line) counts so.
namespace CodePoints {

qsizetype count(QStringView text);
// The first `limit` characters of `text`; never half of a surrogate pair.
QString left(const QString& text, qsizetype limit);

}  // namespace CodePoints
