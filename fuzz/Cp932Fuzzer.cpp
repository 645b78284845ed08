// The CP932 codec over arbitrary bytes, and the encoder over the same bytes read as UTF-16
// (lone surrogates included).

#include "FuzzSupport.h"
#include "text/Cp932.h"

#include <cstdint>
#include <cstring>

namespace {

bool isAscii(QByteArrayView bytes) {
    for (char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80) {
            return false;
        }
    }
    return true;
}

void decodeBytes(QByteArrayView bytes) {
    const QString text = Cp932::decode(bytes);
    // One character at most per byte; plain ASCII passes unchanged.
    FUZZ_CHECK(text.size() <= bytes.size());
    if (isAscii(bytes)) {
        FUZZ_CHECK(text == QString::fromLatin1(bytes.data(), bytes.size()));
    }
    // Whatever was decoded can be written back and reads the same again.
    const QByteArray written = Cp932::encode(text);
    QString expected = text;
    expected.replace(QChar(0xFFFD), QLatin1Char('?'));
    FUZZ_CHECK(Cp932::decode(written) == expected);
}

void encodeUnits(QByteArrayView bytes) {
    QString text(bytes.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), bytes.data(), static_cast<size_t>(text.size()) * 2);
    const QByteArray written = Cp932::encode(text);
    // Two bytes at most per UTF-16 unit, and the bytes are a valid text of their own.
    FUZZ_CHECK(written.size() <= 2 * text.size());
    FUZZ_CHECK(!Cp932::decode(written).contains(QChar(0xFFFD)));
    FUZZ_CHECK(Cp932::encode(Cp932::decode(written)) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    decodeBytes(bytes);
    encodeUnits(bytes);
    return 0;
}
