#include "text/CodePoints.h"

namespace {

// The UTF-16 length of the first `limit` characters of `text`.
qsizetype unitsOf(QStringView text, qsizetype limit) {
    qsizetype units = 0;
    for (qsizetype characters = 0; characters < limit && units < text.size(); ++characters) {
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size() &&
                          text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return units;
}

}  // namespace

namespace CodePoints {

qsizetype count(QStringView text) {
    qsizetype characters = 0;
    for (qsizetype units = 0; units < text.size(); units += unitsOf(text.mid(units), 1)) {
        ++characters;
    }
    return characters;
}

QString left(const QString& text, qsizetype limit) {
    return text.left(unitsOf(text, limit));
}

}  // namespace CodePoints
