#pragma once

#include <QString>

// What an input method in its full-width mode makes of the ASCII keys, folded back to ASCII, for
// the boxes that want digits and addresses: U+FF01 to U+FF5E become U+0021 to U+007E, and the
// ideographic space U+3000 a space. Nothing else changes. Full compatibility normalisation
// (NFKC) would go further and read ① as 1, ² as 2 or ㍉ as ミリ: characters nobody types for a
// port or an address would pass as digits.
namespace WidthFolding {

QString fold(QStringView text);

}  // namespace WidthFolding
