#include "ui/UiFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace UiFont {

QFont programFont() {
    const QStringList families = QFontDatabase::families();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const QString& family : {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")}) {
        if (families.contains(family)) {
            font = QFont(family);
            break;
        }
    }
    font.setPointSize(9);
    return font;
}

}  // namespace UiFont
