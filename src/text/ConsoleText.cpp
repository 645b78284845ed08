/*
 * Cuts text into lines in one forward scan; lines() merely collects copies of the views that
 * forEachLine() hands out.
 */
#include "text/ConsoleText.h"

namespace ConsoleText {

QStringList lines(const QString& text) {
    QStringList result;
    forEachLine(text, [&](QStringView line) { result << line.toString(); });
    return result;
}

void forEachLine(QStringView text, const std::function<void(QStringView)>& take) {
    qsizetype start = 0;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != '\r' && c != '\n') {
            continue;
        }
        take(text.sliced(start, i - start));
        any = true;
        // The opposite character right behind belongs to the same break, while a repeated one
        // starts an empty line: "a\r\n\nb" gives "a", "" and "b".
        const QChar partner = c == '\r' ? QChar('\n') : QChar('\r');
        if (i + 1 < text.size() && text[i + 1] == partner) {
            ++i;
        }
        start = i + 1;
    }
    // Text without a break is one line, even when empty.
    if (start < text.size() || !any) {
        take(text.sliced(start));
    }
}

}  // namespace ConsoleText
