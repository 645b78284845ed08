/*
 * Both overloads of append share one template, so UTF-16 and Latin-1 text are cut by the same rule
 * and end alike.
 */
#include "core/TranscriptLine.h"

#include <QCoreApplication>

namespace TranscriptLine {

QString cutMark(qsizetype length) {
    return QCoreApplication::translate("TranscriptLine", " [... cut, %1 characters in all]")
        .arg(length);
}

namespace {

template <typename View>
void appendCut(QString& transcript, View text) {
    // Exactly 4000 characters stay whole; 4001 become the first 4000 and a mark that says 4001.
    if (text.size() > kMostShownCharacters) {
        transcript += text.left(kMostShownCharacters);
        transcript += cutMark(text.size());
    } else {
        transcript += text;
    }
    transcript += QLatin1String("\r\n");
}

}  // namespace

void append(QString& transcript, QStringView text) {
    appendCut(transcript, text);
}

void append(QString& transcript, QLatin1StringView text) {
    appendCut(transcript, text);
}

}  // namespace TranscriptLine
