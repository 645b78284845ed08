/*
 * Replaces full-width characters by their ASCII counterparts one UTF-16 unit at a time, so the
 * length stays the same.
 */
#include "text/WidthFolding.h"

namespace {

constexpr char16_t kFirstWide = 0xFF01;  // FULLWIDTH EXCLAMATION MARK
constexpr char16_t kLastWide = 0xFF5E;   // FULLWIDTH TILDE
// 0xFF01 - 0x21 = 0xFEE0, so the full-width digit 1, U+FF11, becomes U+0031.
constexpr char16_t kWideOffset = kFirstWide - u'!';
constexpr char16_t kIdeographicSpace = 0x3000;

}  // namespace

namespace WidthFolding {

QString fold(QStringView text) {
    QString folded = text.toString();
    for (QChar& c : folded) {
        const char16_t unit = c.unicode();
        if (unit >= kFirstWide && unit <= kLastWide) {
            c = QChar(char16_t(unit - kWideOffset));
        } else if (unit == kIdeographicSpace) {
            c = QChar(u' ');
        }
    }
    return folded;
}

}  // namespace WidthFolding
