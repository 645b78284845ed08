#pragma once

#include <QCoreApplication>

#include "admission/AdmissionFile.h"

class AdmissionEditorView;
class BoxView;

// Enters addresses into the admission file and deletes them. Every non-empty change of the
// address box looks the address up and sets the button's caption. The button looks the address
// up once more, under the admission lock, and writes at the position that this lookup found:
// another writer (a subcommand, a console) may have used that first empty record since the
// caption was set, while the operator was typing.
//
// The box's text is read with full-width ASCII folded (an input method's full-width mode), and
// Entry takes only a dotted IPv4 address: nothing else can ever match a join. Delete takes any
// listed text, so that what another program wrote can go again.
class AdmissionEditor {
    Q_DECLARE_TR_FUNCTIONS(AdmissionEditor)

public:
    // What a click did. Nothing: the box was empty, or the file had changed so that the caption
    // no longer applies (another writer entered or deleted the address meanwhile). Refused: the
    // text is no address to enter; a box has said so and the text stays.
    enum class Click { Nothing, Written, Refused, Failed };
    // What Entry takes: a dotted IPv4 address, or (when the operator insists) any text.
    enum class Entering { AddressOnly, AnyText };

    AdmissionEditor(BoxView& view, AdmissionEditorView& editorView, const AdmissionFile& file);

    // After every change of the address box, whatever made it.
    void addressChanged();
    // A click of the button, or Enter in the address box. A failure has shown its box.
    Click entryOrDelete(Entering entering = Entering::AddressOnly);

private:
    // The lookup and the write of a click, under the admission lock; `step` names the step that
    // failed. Writes only where the lookup still calls for what `caption` says.
    Outcome lookUpAndWrite(const QString& address, const QString& caption, QString& step);
    // The box's text as it is looked up and written.
    QString addressText() const;
    void clearControls();
    void reportFailure(const QString& action, const QString& reason);

    BoxView& m_view;
    AdmissionEditorView& m_editorView;
    const AdmissionFile& m_file;
    AdmissionLookup m_lastLookup;  // starts at {0, 0}, which no write ever uses
};
