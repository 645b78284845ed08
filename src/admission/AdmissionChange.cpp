#include "admission/AdmissionChange.h"

#include "admission/AdmissionLock.h"

namespace {

const QString kEntry = QStringLiteral("Entry");
const QString kDelete = QStringLiteral("Delete");

}  // namespace

AdmissionChange::AdmissionChange(const AdmissionFile& file, BoxOnlyView::Show show)
    : m_file(file),
      m_view(std::move(show)),
      m_editorView([this] { m_editor.addressChanged(); }),
      m_editor(m_view, m_editorView, file) {}

AdmissionChange::Result AdmissionChange::apply(Action action, const QString& address) {
    // Another change (the subcommands, another console) must not find the same first empty
    // record between this lookup and this write.
    const AdmissionLock lock(m_file.filePath());
    const int boxes = m_view.boxCount();
    m_editorView.setAddressText(address);
    const QString caption = m_editorView.buttonCaption();
    if (caption == (action == Action::Entry ? kEntry : kDelete)) {
        m_editor.entryOrDelete();
        return m_view.boxCount() == boxes ? Result::Done : Result::Failed;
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
