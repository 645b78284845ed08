#pragma once

#include <QString>

// Holds an exclusive lock (flock) on the admission file for as long as it lives, so that two
// changes never look up the same first empty record. The file itself is opened and closed by
// each lookup and write as always; the lock rides on a descriptor of its own. Readers (the
// server's lookups at each join) take no lock: one record is written with one write call, so a
// lookup sees it whole or not at all. Where the lock can not be had, the change goes ahead
// without it, as it did before there was one.
class AdmissionLock {
public:
    explicit AdmissionLock(const QString& filePath);
    ~AdmissionLock();
    AdmissionLock(const AdmissionLock&) = delete;
    AdmissionLock& operator=(const AdmissionLock&) = delete;

private:
    int m_fd = -1;
};
