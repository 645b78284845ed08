#pragma once

#include "text/Outcome.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QString>

class BoxView;

// The result of one lookup, kept by the caller alone.
struct AdmissionLookup {
    qint16 lookupOutcome = 0;  // kNotListed, kListed or kFileFull
    qint16 recordNumber = 0;   // the match; else the first empty record; 999 when full
};

// One record as it is stored: number, address fitted to 15 bytes, separator.
struct AdmissionRecord {
    qint16 recordNumber = 0;
    QString address;
    char separator = '/';

    static AdmissionRecord live(qint16 position, const QString& address);
    static AdmissionRecord deleted();
};

// One live record, as the listing shows it.
struct ListedAddress {
    int recordNumber = 0;
    // The stored field with its filling spaces taken off; spaces in front stay.
    QString address;
};

// The admission file "Entry.ZQV": headerless 18-byte records, at most 998. Never held open:
// every operation opens and closes it, and returns a failure with the system's reason. A link, a
// FIFO or anything else that is not a plain file in its place is such a failure.
class AdmissionFile {
    Q_DECLARE_TR_FUNCTIONS(AdmissionFile)

public:
    static constexpr qint16 kNotListed = 0;
    static constexpr qint16 kListed = 1;
    static constexpr qint16 kFileFull = 999;
    static constexpr qint16 kDeletedRecord = 999;
    static constexpr int kRecordSize = 18;
    static constexpr int kAddressSize = 15;
    static constexpr int kCapacity = 998;

    explicit AdmissionFile(QDir directory);

    // Looks `address` up; shows the "Caution" box through `view` when the file is full.
    Result<AdmissionLookup> SearchIP(BoxView& view, const QString& address) const;
    // The same lookup without the box, for a caller that must not wait in it (holding a lock).
    Result<AdmissionLookup> find(const QString& address) const;
    // The "Caution" box of a full file.
    static void showFileFull(BoxView& view);
    // The live records, in order: those a lookup can match, from record 1 up to the first empty
    // record. Read as the lookup reads the file, but never creating it (a missing file lists
    // nothing).
    Result<QList<ListedAddress>> listAddresses() const;
    // Writes `record` at `position` (1 to 998), overwriting or extending the file.
    Outcome writeRecord(int position, const AdmissionRecord& record) const;

    QString filePath() const;
    // The address in CP932, cut at the last whole character that fits into 15 bytes and filled
    // up with spaces.
    static QByteArray fitAddress(const QString& address);

private:
    QDir m_directory;
};
