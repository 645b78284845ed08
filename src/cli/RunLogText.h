#pragma once

#include "text/Outcome.h"

#include <QDir>
#include <QString>

#include <optional>

// A run's log as a terminal should show it: decoded from code page 932, one line per line of the
// log (each begins with its number), every control character within it (the line breaks of a
// chat text among them, ESC from the network) made visible. The file itself stays as it is.
namespace RunLogText {

// The run that the run counter "Log.ZQV" names, the latest; fails when there has been none.
Result<qint16> latestRun(const QDir& directory);
// The log of `run`, each line ending with LF.
Result<QString> read(const QDir& directory, qint16 run);

}  // namespace RunLogText
