#pragma once

#include "text/Outcome.h"

#include <QCoreApplication>
#include <QString>

// Holds an exclusive lock (flock) on the admission file for as long as it lives, so that two
// changes never look up the same first empty record. Every change takes it for its own lookup
// and write only: the console's and the subcommands', and the settings window's at the click.
// The file is opened as the lookup opens it (never through a link, a FIFO or a device refused at
// once, created when missing), read-only, since a lock needs no more; the lookups and writes
// open it again as always. Readers (the server's lookups at each join) take no lock: one record
// is written with one write call, so a lookup sees it whole or not at all.
class AdmissionLock {
    Q_DECLARE_TR_FUNCTIONS(AdmissionLock)

public:
    // Another change holds the lock for a moment only; one that holds it longer is a failure.
    static constexpr int kWaitMs = 2000;

    explicit AdmissionLock(const QString& filePath);
    ~AdmissionLock();
    AdmissionLock(const AdmissionLock&) = delete;
    AdmissionLock& operator=(const AdmissionLock&) = delete;

    // Success while the lock is held; else why it could not be had.
    const Outcome& outcome() const { return m_outcome; }

private:
    int m_fd = -1;
    Outcome m_outcome = Outcome::success();
};
