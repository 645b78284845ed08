/*
 * Cuts a text into lines in one pass, collecting characters until a break ends the line.
 */
#include "console/ConsoleText.h"

namespace ConsoleText {

QStringList lines(const QString& text) {
    QStringList result;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != '\r' && c != '\n') {
            current += c;
            continue;
        }
        // Only the opposite character completes a pair, so "a\n\nb" gives "a", "" and "b".
        const QChar partner = c == '\r' ? QChar('\n') : QChar('\r');
        if (i + 1 < text.size() && text.at(i + 1) == partner) {
            ++i;
        }
        result << current;
        current.clear();
    }
    // An empty text still gives one empty line.
    if (!current.isEmpty() || result.isEmpty()) {
        result << current;
    }
    return result;
}

}  // namespace ConsoleText
