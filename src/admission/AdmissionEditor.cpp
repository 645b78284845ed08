/*
 * Turns the text of an address box into a button caption and, on a click, into one record written
 * to the admission file. Typing leads through addressChanged() to a lookup that decides the
 * caption. A click takes that caption as the change wanted, repeats the lookup under the lock and
 * leaves its result in m_lastLookup, from which entryOrDelete() tells whether a write took place.
 */
#include "admission/AdmissionEditor.h"

#include "admission/AdmissionEditorView.h"
#include "admission/AdmissionLock.h"
#include "text/BoxView.h"
#include "text/DottedIPv4.h"
#include "text/WidthFolding.h"

#include <QCoreApplication>

namespace {

const QString kEntry = QStringLiteral("Entry");
const QString kDelete = QStringLiteral("Delete");
const QString kFailureTitle = QStringLiteral("DataBase");

// Spaces behind an address vanish in the record's filling, so they may stay.
bool isAddressToEnter(QStringView address) {
    // A 15-character address with a space behind it passes too: the 16th byte is cut off when the
    // record is filled.
    while (address.endsWith(u' ')) {
        address.chop(1);
    }
    return DottedIPv4::isCanonical(address);
}

}  // namespace

AdmissionEditor::AdmissionEditor(BoxView& view, AdmissionEditorView& editorView,
                                 const AdmissionFile& file)
    : m_view(view), m_editorView(editorView), m_file(file) {}

void AdmissionEditor::addressChanged() {
    const QString address = addressText();
    // clearControls() empties the box, and the view reports that here too; returning keeps it from
    // starting another lookup.
    if (address.isEmpty()) {
        return;
    }
    const Result<AdmissionLookup> lookup = m_file.SearchIP(m_view, address);
    if (!lookup.ok()) {
        // Without a caption no write can follow; the address stays for the operator to retry.
        m_lastLookup = AdmissionLookup{};
        m_editorView.setButtonCaption(QString());
        reportFailure(tr("Read"), lookup.reason());
        return;
    }
    m_lastLookup = lookup.value();
    switch (m_lastLookup.lookupOutcome) {
        case AdmissionFile::kFileFull:
            // SearchIP() has already shown the box for a full file.
            clearControls();
            break;
        case AdmissionFile::kListed:
            m_editorView.setButtonCaption(kDelete);
            break;
        default:
            m_editorView.setButtonCaption(kEntry);
            break;
    }
}

AdmissionEditor::Click AdmissionEditor::entryOrDelete(Entering entering) {
    const QString address = addressText();
    if (address.isEmpty()) {
        return Click::Nothing;
    }
    // Read before clearControls() empties it; from here on this copy says which change is wanted.
    const QString caption = m_editorView.buttonCaption();
    if (caption == kEntry && entering == Entering::AddressOnly && !isAddressToEnter(address)) {
        // Named as typed; the text stays in the box to be mended.
        m_view.showWarning(QCoreApplication::translate(
                               "AdmissionEditor",
                               "\"%1\" Is Not A Dotted IPv4 Address Such As 192.168.0.7 .\r\n"
                               "Nothing Was Entered : No Other Text Can Ever Match A Join .")
                               .arg(m_editorView.addressText()),
                           kFailureTitle);
        return Click::Refused;
    }
    // Emptied also before a failure: the next text typed looks the file up afresh.
    clearControls();
    if (caption != kEntry && caption != kDelete) {
        return Click::Nothing;
    }
    // The boxes come once the lock is given back: another writer must not wait on the operator.
    QString step;
    if (const Outcome done = lookUpAndWrite(address, caption, step); !done.ok()) {
        reportFailure(step, done.reason());
        return Click::Failed;
    }
    // The result found under the lock: with the caption Entry, kListed means the address was there
    // by then and nothing was written.
    switch (m_lastLookup.lookupOutcome) {
        case AdmissionFile::kFileFull:
            AdmissionFile::showFileFull(m_view);
            return Click::Failed;
        case AdmissionFile::kListed:
            return caption == kDelete ? Click::Written : Click::Nothing;
        default:
            return caption == kEntry ? Click::Written : Click::Nothing;
    }
}

Outcome AdmissionEditor::lookUpAndWrite(const QString& address, const QString& caption,
                                        QString& step) {
    // Held until return, so no other change that takes the lock comes between the lookup and the
    // write.
    const AdmissionLock lock(m_file.filePath());
    step = tr("Lock");
    if (!lock.outcome().ok()) {
        return lock.outcome();
    }
    step = tr("Read");
    const Result<AdmissionLookup> lookup = m_file.find(address);
    if (!lookup.ok()) {
        return lookup.outcome();
    }
    m_lastLookup = lookup.value();
    step = tr("Write");
    const qint16 position = m_lastLookup.recordNumber;
    if (caption == kEntry && m_lastLookup.lookupOutcome == AdmissionFile::kNotListed) {
        // With records 1 to 3 in use the lookup gives 4: the record goes to byte 54 and carries
        // the number 4.
        return m_file.writeRecord(position, AdmissionRecord::live(position, address));
    }
    if (caption == kDelete && m_lastLookup.lookupOutcome == AdmissionFile::kListed) {
        // The record gets the number 999, which lookups step over; 0 would end their search here
        // and hide the records behind it.
        return m_file.writeRecord(position, AdmissionRecord::deleted());
    }
    return Outcome::success();
}

QString AdmissionEditor::addressText() const {
    return WidthFolding::fold(m_editorView.addressText());
}

void AdmissionEditor::clearControls() {
    m_editorView.setAddressText(QString());
    m_editorView.setButtonCaption(QString());
}

void AdmissionEditor::reportFailure(const QString& action, const QString& reason) {
    // One arg() call takes all three texts, so a %3 inside the path is not replaced.
    m_view.showInformation(tr("Can Not %1 %2 .\r\n%3").arg(action, m_file.filePath(), reason),
                           kFailureTitle);
}
