#include "admission/AdmissionEditor.h"

#include "admission/AdmissionEditorView.h"
#include "text/BoxView.h"

namespace {

const QString kEntry = QStringLiteral("Entry");
const QString kDelete = QStringLiteral("Delete");
const QString kFailureTitle = QStringLiteral("DataBase");

}  // namespace

AdmissionEditor::AdmissionEditor(BoxView& view, AdmissionEditorView& editorView,
                                 const AdmissionFile& file)
    : m_view(view), m_editorView(editorView), m_file(file) {}

void AdmissionEditor::addressChanged() {
    const QString address = m_editorView.addressText();
    if (address.isEmpty()) {
        return;
    }
    const Result<AdmissionLookup> lookup = m_file.SearchIP(m_view, address);
    if (!lookup.ok()) {
        // Without a caption no write can follow; the address stays for the operator to retry.
        m_lastLookup = AdmissionLookup{};
        m_editorView.setButtonCaption(QString());
        reportFailure(QStringLiteral("Read"), lookup.reason());
        return;
    }
    m_lastLookup = lookup.value();
    switch (m_lastLookup.lookupOutcome) {
        case AdmissionFile::kFileFull:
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

void AdmissionEditor::entryOrDelete() {
    const QString address = m_editorView.addressText();
    if (address.isEmpty()) {
        return;
    }
    const qint16 position = m_lastLookup.recordNumber;
    const QString caption = m_editorView.buttonCaption();
    Outcome written = Outcome::success();
    if (caption == kEntry) {
        written = m_file.writeRecord(position, AdmissionRecord::live(position, address));
    } else if (caption == kDelete) {
        written = m_file.writeRecord(position, AdmissionRecord::deleted());
    }
    // Emptied also after a failed write: the next text typed looks the file up afresh.
    clearControls();
    if (!written.ok()) {
        reportFailure(QStringLiteral("Write"), written.reason());
    }
}

void AdmissionEditor::clearControls() {
    m_editorView.setAddressText(QString());
    m_editorView.setButtonCaption(QString());
}

void AdmissionEditor::reportFailure(const QString& action, const QString& reason) {
    m_view.showInformation(
        QStringLiteral("Can Not %1 %2 .\r\n%3").arg(action, m_file.filePath(), reason),
        kFailureTitle);
}
