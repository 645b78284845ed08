#pragma once

#include <QString>

// Text from the network as a terminal may show it.
namespace VisibleText {

// The line with every control character made visible (^[ for ESC, ^? for DEL, U+FFFD for the
// C1 controls), so that text from the network can not steer the terminal.
QString printable(const QString& line);

}  // namespace VisibleText
