#include "core/TranscriptLine.h"

namespace TranscriptLine {

QString cutMark(qsizetype length) {
    return QStringLiteral(" [... cut, %1 characters in all]").arg(length);
}

void append(QString& transcript, QStringView text) {
    if (text.size() > kMostShownCharacters) {
        transcript += text.left(kMostShownCharacters);
        transcript += cutMark(text.size());
    } else {
        transcript += text;
    }
    transcript += QLatin1String("\r\n");
}

}  // namespace TranscriptLine
