/*
 * Rewrites control characters and marks lines that resemble a program's own; the two functions
 * that return a new string rely on appendPrintable() and needsMark() for the scanning.
 */
#include "text/VisibleText.h"

namespace VisibleText {

namespace {

// Tab is the one control character let through; 0x7F to 0x9F (DEL and C1) are refused.
bool isShownAsItIs(char16_t code) {
    return code == '\t' || (code >= 0x20 && code < 0x7F) || code > 0x9F;
}

}  // namespace

QString printable(const QString& line) {
    QString result;
    result.reserve(line.size());
    appendPrintable(result, line);
    return result;
}

void appendPrintable(QString& out, QStringView line) {
    // Start of the run not yet copied; it is flushed before each replacement and once more after
    // the loop.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t code = line[i].unicode();
        if (isShownAsItIs(code)) {
            continue;
        }
        out += line.sliced(plain, i - plain);
        plain = i + 1;
        // Caret notation: ESC is 0x1B, and adding 0x40 gives 0x5B, "[", so it shows as "^[".
        if (code < 0x20) {
            out += '^';
            out += QChar(code + 0x40);
        } else if (code == 0x7F) {
            out += QLatin1StringView("^?");
        } else {
            out += QChar(QChar::ReplacementCharacter);
        }
    }
    out += line.sliced(plain);
}

bool needsMark(QStringView line) {
    static constexpr QLatin1StringView kOwnBeginnings[] = {
        QLatin1StringView("["), QLatin1StringView("-- "), QLatin1StringView("== "), kMark};
    for (const QLatin1StringView beginning : kOwnBeginnings) {
        if (line.startsWith(beginning)) {
            return true;
        }
    }
    return false;
}

QString markedLine(const QString& line) {
    return needsMark(line) ? kMark + line : line;
}

}  // namespace VisibleText
