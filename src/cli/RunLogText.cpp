#include "cli/RunLogText.h"

#include "log/RunLog.h"
#include "text/ConsoleText.h"
#include "text/Cp932.h"
#include "text/RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <optional>

#include <fcntl.h>

namespace RunLogText {

namespace {

// A line of the log begins with its number and a blank; a piece of text behind a line break that
// a chat text holds need not.
std::optional<qint64> lineNumber(QStringView piece) {
    const qsizetype blank = piece.indexOf(' ');
    if (blank <= 0) {
        return std::nullopt;
    }
    const QStringView digits = piece.first(blank);
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    const bool plain =
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    return ok && plain ? std::optional(number) : std::nullopt;
}

// Whether piece `i` begins the line after the one numbered `last`. A line of the file goes on
// behind a line break until the next line's number, greater than its own (lines lost to a full
// disk leave gaps), so that a chat text's CR LF is part of its line and prints no line of its
// own. A text that imitates a line is told by the real one behind it: a piece numbered between
// `last` and its own before any piece numbered higher. Behind the last line nothing tells, so
// there only the next number begins one: a gap is believed where a line behind confirms it.
bool startsLine(const QList<std::optional<qint64>>& numbers, qsizetype i, qint64 last) {
    if (!numbers[i] || *numbers[i] <= last) {
        return false;
    }
    for (qsizetype later = i + 1; later < numbers.size(); ++later) {
        if (numbers[later] && *numbers[later] > *numbers[i]) {
            return true;
        }
        if (numbers[later] && *numbers[later] > last) {
            return false;
        }
    }
    return *numbers[i] == last + 1;
}

}  // namespace

Result<qint16> latestRun(const QDir& directory) {
    const QString path = directory.filePath(RunLog::counterFileName());
    if (!QFileInfo::exists(path)) {
        return Result<qint16>::failure(
            QCoreApplication::translate("RunLogText", "no run yet in %1").arg(directory.path()));
    }
    // Read as the server reads it: never through a link, never blocked by a FIFO.
    QFile counter;
    if (const Outcome opened = RegularFile::open(counter, path, O_RDONLY, QIODevice::ReadOnly);
        !opened.ok()) {
        return Result<qint16>::failure(opened.reason());
    }
    const QByteArray bytes = counter.read(2);
    if (bytes.size() < 2) {
        return Result<qint16>::failure(
            QCoreApplication::translate("RunLogText", "no run yet in %1 (Log.ZQV is empty)")
                .arg(directory.path()));
    }
    return Result<qint16>::of(qFromLittleEndian<qint16>(bytes.constData()));
}

Result<QString> read(const QDir& directory, qint16 run) {
    const QString path = directory.filePath(RunLog::logFileName(run));
    QFile log;
    if (const Outcome opened = RegularFile::open(log, path, O_RDONLY, QIODevice::ReadOnly);
        !opened.ok()) {
        return Result<QString>::failure(
            QCoreApplication::translate("RunLogText", "can not read %1: %2")
                .arg(path, opened.reason()));
    }
    const QString bytes = Cp932::decode(log.readAll());
    QStringList pieces = bytes.split(QStringLiteral("\r\n"));
    // The last line break ends the last line and starts none.
    if (pieces.last().isEmpty()) {
        pieces.removeLast();
    }
    QList<std::optional<qint64>> numbers;
    numbers.reserve(pieces.size());
    for (const QString& piece : pieces) {
        numbers << lineNumber(piece);
    }
    QStringList lines;
    qint64 lastNumber = -1;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (lines.isEmpty() || startsLine(numbers, i, lastNumber)) {
            lines << pieces[i];
            lastNumber = numbers[i].value_or(lastNumber);
        } else {
            // A line break of the text itself, shown as ^M^J.
            lines.last() += QStringLiteral("\r\n") + pieces[i];
        }
    }
    QString text;
    for (const QString& line : lines) {
        text += ConsoleText::printable(line) + '\n';
    }
    return Result<QString>::of(text);
}

}  // namespace RunLogText
