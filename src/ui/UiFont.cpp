#include "ui/UiFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace UiFont {

QFont programFont() {
    const QStringList families = QFontDatabase::families();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The font database may list the first under its Japanese or its English name.
    for (const QString& family :
         {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"),
          QStringLiteral("Noto Sans Mono CJK JP")}) {
        if (families.contains(family)) {
            font = QFont(family);
            break;
        }
    }
    font.setPointSize(9);
    return font;
}

}  // namespace UiFont
