/*
 * Checks that text is turned into the bytes of the terminal's character set, given by its codeset
 * name, and that a character the set lacks becomes one "?" without stopping the rest.
 */
#include "QtPrinters.h"
#include "RowName.h"
#include "cli/TerminalEncoding.h"

#include <gtest/gtest.h>

namespace {

struct EncodingRow {
    const char* name;
    QByteArray codeset;
    QString text;
    QByteArray bytes;
};

class TerminalEncodingRows : public testing::TestWithParam<EncodingRow> {};

// Compares bytes, not text, so the row also fixes how many "?" appear: five kana in an ASCII
// terminal give five, not one for each UTF-8 byte.
TEST_P(TerminalEncodingRows, WritesWhatTheTerminalShows) {
    const EncodingRow& row = GetParam();
    EXPECT_EQ(TerminalEncoding(row.codeset).encode(row.text), row.bytes);
}

// The Latin1 bytes are written as two literals because "\xd7b" would be read as one longer hex
// escape.
INSTANTIATE_TEST_SUITE_P(
    Rows, TerminalEncodingRows,
    testing::Values(
        EncodingRow{"Utf8", "UTF-8", QStringLiteral("Ann こんにちは"),
                    QByteArray("Ann \xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf")},
        EncodingRow{"EucJp", "EUC-JP", QStringLiteral("こんにちは"),
                    QByteArray("\xa4\xb3\xa4\xf3\xa4\xcb\xa4\xc1\xa4\xcf")},
        // The C locale: every character ASCII can not hold is one "?", the rest goes on.
        EncodingRow{"AsciiReplacesEachCharacter", "ANSI_X3.4-1968",
                    QStringLiteral("a×b こんにちは c"), QByteArray("a?b ????? c")},
        EncodingRow{"Latin1", "ISO-8859-1", QStringLiteral("a×b€"),
                    QByteArray("a\xd7"
                               "b?")},
        EncodingRow{"Empty", "ANSI_X3.4-1968", QString(), QByteArray()}),
    RowName());

}  // namespace
