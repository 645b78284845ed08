#pragma once

#include "text/VisibleText.h"

#include <QString>
#include <QStringList>

#include <functional>

// Texts of the chat core as terminal lines.
namespace ConsoleText {

// Splits at every line break: CR LF, LF CR (the "Error 04" box has it), a lone CR or a lone LF.
// A break at the very end starts no further line.
QStringList lines(const QString& text);
// Hands every line of `text`, split as lines() splits it, to `take`, without copying it.
void forEachLine(QStringView text, const std::function<void(QStringView)>& take);

// Control characters from the network made visible, and lines that look like the console's own
// marked; they live with the codec so that the client shows them alike.
using VisibleText::markedLine;
using VisibleText::printable;

}  // namespace ConsoleText
