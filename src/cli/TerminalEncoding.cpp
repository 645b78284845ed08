#include "cli/TerminalEncoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>

namespace {

bool isUtf8(const QByteArray& codeset) {
    const QByteArray name = codeset.toUpper();
    return name == "UTF-8" || name == "UTF8";
}

}  // namespace

TerminalEncoding::TerminalEncoding() {
    // Only the character type is taken from the environment; nothing else depends on it here.
    std::setlocale(LC_CTYPE, "");
    m_codeset = nl_langinfo(CODESET);
}

TerminalEncoding::TerminalEncoding(QByteArray codeset) : m_codeset(std::move(codeset)) {}

QByteArray TerminalEncoding::encode(const QString& text) const {
    const QByteArray utf8 = text.toUtf8();
    if (isUtf8(m_codeset)) {
        return utf8;
    }
    iconv_t converter = iconv_open(m_codeset.constData(), "UTF-8");
    if (converter == iconv_t(-1)) {
        return utf8;
    }
    // At most four bytes per character in any encoding iconv knows, and a "?" per skipped byte.
    QByteArray out(utf8.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* to = out.data();
    size_t toLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &to, &toLeft) != size_t(-1) || errno != EILSEQ) {
            break;
        }
        // Skip the whole UTF-8 character that the encoding can not hold.
        *to++ = '?';
        --toLeft;
        do {
            ++in;
            --inLeft;
        } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    }
    iconv(converter, nullptr, nullptr, &to, &toLeft);
    iconv_close(converter);
    out.truncate(to - out.data());
    return out;
}
