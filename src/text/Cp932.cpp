#include "Cp932.h"

#include <QCoreApplication>
#include <QStringList>

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Qt's own checks, which look at many characters at a time: nearly all chat is ASCII, and a flood
// passes every datagram and every log line through here.
bool isAscii(QByteArrayView bytes) {
    return QtPrivate::isAscii(QLatin1StringView(bytes.data(), bytes.size()));
}

bool isAscii(QStringView text) {
    return QtPrivate::isAscii(text);
}

// One conversion descriptor for the length of one call.
class Converter {
public:
    Converter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) {
            iconv_close(m_handle);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of [in, in + inLeft) as it can into `out`; returns errno of the stop, or 0.
    int convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
        char* input = const_cast<char*>(in);
        const size_t result = iconv(m_handle, &input, &inLeft, &out, &outLeft);
        in = input;
        return result == static_cast<size_t>(-1) ? errno : 0;
    }

private:
    iconv_t m_handle;
};

}  // namespace

namespace Cp932 {

QString decode(QByteArrayView bytes) {
    if (isAscii(bytes)) {
        return QString::fromLatin1(bytes.data(), bytes.size());
    }
    Converter converter("UTF-16LE", "CP932");
    if (!converter.valid()) {
        return QString(bytes.size(), QChar(kReplacement));
    }
    // Each byte gives at most one UTF-16 unit.
    QString text(bytes.size(), Qt::Uninitialized);
    char* out = reinterpret_cast<char*>(text.data());
    size_t outLeft = static_cast<size_t>(text.size()) * sizeof(char16_t);
    const char* in = bytes.data();
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        if (converter.convert(in, inLeft, out, outLeft) == 0) {
            break;
        }
        // An invalid byte, or a lead byte with nothing usable behind it: one replacement, and
        // go on with the next byte.
        const char16_t replacement = kReplacement;
        std::memcpy(out, &replacement, sizeof replacement);
        out += sizeof replacement;
        outLeft -= sizeof replacement;
        ++in;
        --inLeft;
    }
    text.truncate(static_cast<qsizetype>((out - reinterpret_cast<char*>(text.data())) /
                                         static_cast<std::ptrdiff_t>(sizeof(char16_t))));
    return text;
}

QByteArray encode(QStringView text) {
    if (isAscii(text)) {
        return text.toLatin1();
    }
    Converter converter("CP932", "UTF-16LE");
    if (!converter.valid()) {
        return QByteArray(text.size(), '?');
    }
    // Each UTF-16 unit gives at most two bytes.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char* out = bytes.data();
    size_t outLeft = static_cast<size_t>(bytes.size());
    const char* in = reinterpret_cast<const char*>(text.data());
    size_t inLeft = static_cast<size_t>(text.size()) * sizeof(char16_t);
    while (inLeft > 0) {
        if (converter.convert(in, inLeft, out, outLeft) == 0) {
            break;
        }
        // A character the code page cannot hold (or a lone surrogate): one "?" for the whole
        // character, then go on.
        *out++ = '?';
        --outLeft;
        char16_t unit;
        std::memcpy(&unit, in, sizeof unit);
        size_t skip = sizeof(char16_t);
        if (QChar::isHighSurrogate(unit) && inLeft >= 2 * sizeof(char16_t)) {
            char16_t next;
            std::memcpy(&next, in + sizeof(char16_t), sizeof next);
            if (QChar::isLowSurrogate(next)) {
                skip = 2 * sizeof(char16_t);
            }
        }
        in += skip;
        inLeft -= skip;
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

QString unencodable(QStringView text) {
    QString found;
    if (isAscii(text)) {
        return found;
    }
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const QStringView character = text.mid(i, length);
        if (character != u"?" && encode(character) == "?" && !found.contains(character)) {
            found += character;
        }
        i += length;
    }
    return found;
}

QString nameUnencodable(QStringView text) {
    QStringList named;
    const QString found = unencodable(text);
    for (qsizetype i = 0; i < found.size(); ++i) {
        char32_t code = found[i].unicode();
        QString shown;
        if (found[i].isHighSurrogate() && i + 1 < found.size() && found[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(found[i], found[i + 1]);
            shown = found.mid(i++, 2) + QLatin1Char(' ');
        } else if (!found[i].isSurrogate()) {
            shown = found[i] + QLatin1Char(' ');
        }
        // A lone surrogate shows as nothing a terminal could print: its code alone.
        named << shown +
                     QStringLiteral("(U+%1)").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
    }
    return named.join(QStringLiteral(", "));
}

QString lineRefusal(QStringView text) {
    const QString named = nameUnencodable(text);
    if (named.isEmpty()) {
        return {};
    }
    return QCoreApplication::translate(
               "Cp932", "Code page 932, in which chat goes out, lacks %1 : the line is not sent .")
        .arg(named);
}

QString carried(QStringView text) {
    return decode(encode(text));
}

}  // namespace Cp932
