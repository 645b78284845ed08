#pragma once

#include "admission/AdmissionFile.h"

class AdmissionEditorView;
class BoxView;

// Enters addresses into the admission file and deletes them. Every non-empty change of the
// address box looks the address up and sets the button's caption; the button then writes at the
// position that this editor's own lookup found, whatever other lookups happened meanwhile.
class AdmissionEditor {
public:
    AdmissionEditor(BoxView& view, AdmissionEditorView& editorView, const AdmissionFile& file);

    // After every change of the address box, whatever made it.
    void addressChanged();
    // A click of the button, or Enter in the address box.
    void entryOrDelete();

private:
    void clearControls();
    void reportFailure(const QString& action, const QString& reason);

    BoxView& m_view;
    AdmissionEditorView& m_editorView;
    const AdmissionFile& m_file;
    AdmissionLookup m_lastLookup;  // starts at {0, 0}, which no write ever uses
};
