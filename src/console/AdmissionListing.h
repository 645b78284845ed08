#pragma once

#include "text/Outcome.h"

#include <QList>
#include <QString>

class AdmissionFile;

struct ListedAddress {
    int recordNumber = 0;
    // The stored field with its filling spaces taken off; spaces in front stay.
    QString address;
};

// The live records of the admission file, in order: those a lookup can match, from record 1 up
// to the first empty record. Reads the file and never creates it (a missing file lists nothing).
Result<QList<ListedAddress>> readAdmissionList(const AdmissionFile& file);
