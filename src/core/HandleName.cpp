/*
 * Looks for a "/" anywhere in a handle and words the refusal; with the handle a/b, Extraction
 * would read the address b/host out of a/b/host/5000.
 */
#include "core/HandleName.h"

namespace HandleName {

bool isAllowed(const QString& handle) {
    return !handle.contains('/');
}

QString refusal(const QString& handle) {
    return QStringLiteral(
               "The handle name %1 holds a \"/\" : a handle name may not, since the "
               "clients read the server's entry Handle/Address/Port at its first "
               "\"/\" .")
        .arg(handle);
}

}  // namespace HandleName
