#include "admission/AdmissionChange.h"

namespace {

const QString kEntry = QStringLiteral("Entry");
const QString kDelete = QStringLiteral("Delete");

}  // namespace

AdmissionChange::AdmissionChange(const AdmissionFile& file, BoxOnlyView::Show show)
    : m_view(std::move(show)),
      m_editorView([this] { m_editor.addressChanged(); }),
      m_editor(m_view, m_editorView, file) {}

AdmissionChange::Result AdmissionChange::apply(Action action, const QString& address,
                                               AdmissionEditor::Entering entering) {
    m_editorView.setAddressText(address);
    const QString caption = m_editorView.buttonCaption();
    if (caption == (action == Action::Entry ? kEntry : kDelete)) {
        // The button looks the address up again under the admission lock: another change may
        // have made this one already.
        switch (m_editor.entryOrDelete(entering)) {
            case AdmissionEditor::Click::Written:
                return Result::Done;
            case AdmissionEditor::Click::Nothing:
                return action == Action::Entry ? Result::AlreadyListed : Result::NotListed;
            case AdmissionEditor::Click::Refused:
            case AdmissionEditor::Click::Failed:
                return Result::Failed;
        }
    }
    m_editorView.setAddressText(QString());
    m_editorView.setButtonCaption(QString());
    if (caption == kEntry) {
        return Result::NotListed;
    }
    if (caption == kDelete) {
        return Result::AlreadyListed;
    }
    // The lookup has shown its box (a full or unreadable file).
    return Result::Failed;
}
