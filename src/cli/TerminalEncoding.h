#pragma once

#include <QByteArray>
#include <QString>

// Text in the character encoding of the user's locale (LC_ALL, LC_CTYPE, LANG), the one the
// terminal shows. A character that encoding can not hold becomes "?".
class TerminalEncoding {
public:
    // Takes the encoding from the environment's locale.
    TerminalEncoding();
    // A given encoding, as iconv names it ("UTF-8", "EUC-JP", "ANSI_X3.4-1968").
    explicit TerminalEncoding(QByteArray codeset);

    QByteArray encode(const QString& text) const;
    const QByteArray& codeset() const { return m_codeset; }

private:
    QByteArray m_codeset;
};
