#pragma once

#include <QFont>

namespace UiFont {

// The font of every control: "ＭＳ ゴシック" at 9 points where it is installed, otherwise another
// Japanese-capable fixed-pitch font (IPAGothic, Noto Sans Mono CJK JP), otherwise the system's
// fixed-pitch font.
QFont programFont();

}  // namespace UiFont
