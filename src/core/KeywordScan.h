#pragma once

#include <QByteArrayView>

// The first look at a datagram: whether its raw bytes may hold one of the two keywords
// ("StartByte", "EndByte"), in one search over them, without decoding. CP932 makes an ASCII letter
// only out of that same byte, so bytes without either keyword are chat for certain. Bytes with one
// may still be chat (the keyword's first letter can be the second byte of a double-byte character):
// they are decoded and looked at as text.
namespace KeywordScan {

bool mayHoldKeyword(QByteArrayView bytes);

}  // namespace KeywordScan
