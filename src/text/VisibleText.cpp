#include "text/VisibleText.h"

namespace VisibleText {

QString printable(const QString& line) {
    QString result;
    result.reserve(line.size());
    for (const QChar c : line) {
        const char16_t code = c.unicode();
        if (code == '\t' || (code >= 0x20 && code < 0x7F) || code > 0x9F) {
            result += c;
        } else if (code < 0x20) {
            result += '^';
            result += QChar(code + 0x40);
        } else if (code == 0x7F) {
            result += QStringLiteral("^?");
        } else {
            result += QChar(QChar::ReplacementCharacter);
        }
    }
    return result;
}

QString markedLine(const QString& line) {
    static const QLatin1String kOwnBeginnings[] = {QLatin1String("["), QLatin1String("-- "),
                                                   QLatin1String("== "), QLatin1String("| ")};
    for (const QLatin1String beginning : kOwnBeginnings) {
        if (line.startsWith(beginning)) {
            return QStringLiteral("| ") + line;
        }
    }
    return line;
}

}  // namespace VisibleText
