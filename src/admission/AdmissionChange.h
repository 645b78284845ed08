#pragma once

#include "admission/AdmissionEditor.h"
#include "admission/BoxOnlyView.h"
#include "admission/ConsoleAdmissionView.h"

class AdmissionFile;

// One change of the admission list, made as the settings window's editor makes it: the address
// goes into the editor's box, whose lookup sets the button's caption, and the button is pressed
// only when it offers what was asked for. Its boxes (a full or unreadable file) go to `show`.
class AdmissionChange {
public:
    enum class Action { Entry, Delete };
    enum class Result { Done, AlreadyListed, NotListed, Failed };

    AdmissionChange(const AdmissionFile& file, BoxOnlyView::Show show);

    Result apply(Action action, const QString& address,
                 AdmissionEditor::Entering entering = AdmissionEditor::Entering::AddressOnly);

private:
    BoxOnlyView m_view;
    ConsoleAdmissionView m_editorView;
    AdmissionEditor m_editor;
};
