#include "cli/RunLogText.h"

#include "console/ConsoleText.h"
#include "text/Cp932.h"

#include <QFile>
#include <QtEndian>

namespace RunLogText {

Result<qint16> latestRun(const QDir& directory) {
    QFile counter(directory.filePath(QStringLiteral("Log.ZQV")));
    if (!counter.exists()) {
        return Result<qint16>::failure(QStringLiteral("no run yet in %1").arg(directory.path()));
    }
    if (!counter.open(QIODevice::ReadOnly)) {
        return Result<qint16>::failure(counter.errorString());
    }
    const QByteArray bytes = counter.read(2);
    if (bytes.size() < 2) {
        return Result<qint16>::failure(
            QStringLiteral("no run yet in %1 (Log.ZQV is empty)").arg(directory.path()));
    }
    return Result<qint16>::of(qFromLittleEndian<qint16>(bytes.constData()));
}

Result<QString> read(const QDir& directory, qint16 run) {
    // The run log's own name for the file of a run.
    QFile log(directory.filePath(QStringLiteral("Log%1.Log").arg(run)));
    if (!log.open(QIODevice::ReadOnly)) {
        return Result<QString>::failure(
            QStringLiteral("can not read %1: %2").arg(log.fileName(), log.errorString()));
    }
    QStringList lines = Cp932::decode(log.readAll()).split(QStringLiteral("\r\n"));
    // The last line break ends the last line and starts none.
    if (lines.last().isEmpty()) {
        lines.removeLast();
    }
    QString text;
    for (const QString& line : lines) {
        text += ConsoleText::printable(line) + '\n';
    }
    return Result<QString>::of(text);
}

}  // namespace RunLogText
