/*
 * Tests a handle against one rule after another and returns the message for the first it breaks,
 * or an empty string when it passes them all. The order decides what the user reads: a handle that
 * is too long and also holds a slash is told of the slash.
 */
#include "text/HandleName.h"

#include "text/CodePoints.h"
#include "text/Cp932.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// all_of is true for an empty string too, so refusal settles the empty case before calling this.
bool isBlank(const QString& handle) {
    return std::all_of(handle.begin(), handle.end(), [](QChar c) { return c.isSpace(); });
}

}  // namespace

namespace HandleName {

QString refusal(const QString& handle, Empty empty) {
    // Allowed excuses only a zero-length handle; one made of spaces is still refused below.
    if (handle.isEmpty()) {
        return empty == Empty::Allowed
                   ? QString()
                   : QCoreApplication::translate(
                         "HandleName",
                         "A handle name has 1 to %1 characters, and this one is empty .")
                         .arg(kLimit);
    }
    if (handle.contains('/')) {
        return QCoreApplication::translate(
                   "HandleName",
                   "The handle name %1 holds a \"/\" : a handle name may not, since every "
                   "program reads an entry Handle/Address/Port at its first \"/\" .")
            .arg(handle);
    }
    // Exactly 10 characters pass, 11 do not.
    if (const qsizetype length = CodePoints::count(handle); length > kLimit) {
        return QCoreApplication::translate(
                   "HandleName",
                   "The handle name %1 has %2 characters : a handle name has at most %3 .")
            // One pass, so that a "%2" in the handle stays as it is.
            .arg(handle, QString::number(length), QString::number(kLimit));
    }
    if (isBlank(handle)) {
        return QCoreApplication::translate(
                   "HandleName",
                   "The handle name \"%1\" is only spaces : a handle name needs a character that "
                   "shows .")
            .arg(handle);
    }
    // An empty result means that every character can be encoded; otherwise the same text goes into
    // the message.
    if (const QString missing = Cp932::nameUnencodable(handle); !missing.isEmpty()) {
        return QCoreApplication::translate(
                   "HandleName",
                   "The handle name %1 holds %2 : code page 932, in which the handle goes on the "
                   "wire, lacks them .")
            .arg(handle, missing);
    }
    return {};
}

}  // namespace HandleName
