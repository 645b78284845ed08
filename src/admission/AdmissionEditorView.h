#pragma once

#include <QString>

// The two controls of the admission editor: the address box `SaveIP` and the button `EorD`.
class AdmissionEditorView {
public:
    virtual ~AdmissionEditorView() = default;

    virtual QString addressText() const = 0;
    // A change like any other: the view reports it to `AdmissionEditor::addressChanged()`.
    virtual void setAddressText(const QString& text) = 0;
    virtual QString buttonCaption() const = 0;
    virtual void setButtonCaption(const QString& text) = 0;
};
