#pragma once

#include <QString>
#include <QStringList>

// Why the admission file could not be read for a join, told to the operator once per kind of
// cause: every join is refused meanwhile, and a flood of them must not flood the log with the same
// line. Once the file has been read again, a failure is news again.
class LookupFailureNote {
public:
    // "Entry.ZQV cannot be read: Permission denied .", or empty when this cause has been told.
    QString lineFor(const QString& reason);
    // A lookup has read the file.
    void fileRead() { m_told.clear(); }

private:
    QStringList m_told;
};
