#pragma once

#include <QByteArray>
#include <QString>

// Windows code page 932, the encoding of every byte on the wire and in the program's files.
// Bytes 0x00 to 0x7F are plain ASCII (backslash and tilde included).
namespace Cp932 {

// Invalid or cut sequences become U+FFFD and decoding goes on.
QString decode(QByteArrayView bytes);

// Characters the code page cannot hold become "?".
QByteArray encode(QStringView text);

// The characters of `text` that the code page cannot hold, each once, in the order they come:
// empty when the text goes on the wire as it is.
QString unencodable(QStringView text);

// The same characters named for a person, each with its code: "€ (U+20AC), 😀 (U+1F600)", so
// that one that does not show (a joiner, a lone surrogate) is named too. Empty when none.
QString nameUnencodable(QStringView text);

// Why a line holding such characters is not sent: names them. Empty when the line can go.
QString lineRefusal(QStringView text);

// `text` as the code page carries it: encoded and decoded back, so that a character the table
// maps to another one (〜 to ～, — to ―, ¥ to \) shows as it arrives.
QString carried(QStringView text);

// True when `byte` starts a two-byte character.
constexpr bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace Cp932
