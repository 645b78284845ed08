#pragma once

#include <QString>

#include <optional>

// A member as the chat knows it: the text handle/address/port, split into its parts.
struct UserEntry {
    QString handle;
    QString address;
    qint32 port = 0;
    // 1-based positions of the first and the last "/" in the text.
    int firstSlash = 0;
    int lastSlash = 0;

    // handle + "/" + address + "/" + port in decimal.
    static QString join(const QString& handle, const QString& address, qint64 port);
};

// Splits an entry text. Empty when the text holds fewer than two "/" or when what follows the
// last "/" is not a decimal number that fits in 32 bits.
std::optional<UserEntry> Extraction(const QString& entryText);
