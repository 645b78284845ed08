/*
 * Checks a dotted address part by part, refusing at the first part that breaks the form.
 */
#include "text/DottedIPv4.h"

namespace {

constexpr int kParts = 4;
constexpr int kHighestPart = 255;

}  // namespace

namespace DottedIPv4 {

bool isCanonical(QStringView text) {
    int parts = 0;
    for (const QStringView part : text.tokenize(u'.')) {
        // At most three digits keep value within 999, so it cannot overflow; a lone "0" passes,
        // "00" does not.
        if (++parts > kParts || part.isEmpty() || part.size() > 3 ||
            (part.size() > 1 && part[0] == u'0')) {
            return false;
        }
        int value = 0;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9') {
                return false;
            }
            value = value * 10 + (c.unicode() - u'0');
        }
        if (value > kHighestPart) {
            return false;
        }
    }
    return parts == kParts;
}

}  // namespace DottedIPv4
