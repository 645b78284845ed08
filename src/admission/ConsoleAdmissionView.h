#pragma once

#include "admission/AdmissionEditorView.h"

#include <functional>

// The address box and the button of the admission editor, held as texts. Like the box of the
// settings window, every change of the address reaches the editor.
class ConsoleAdmissionView : public AdmissionEditorView {
public:
    explicit ConsoleAdmissionView(std::function<void()> addressChanged)
        : m_addressChanged(std::move(addressChanged)) {}

    QString addressText() const override { return m_address; }
    void setAddressText(const QString& text) override;
    QString buttonCaption() const override { return m_caption; }
    void setButtonCaption(const QString& text) override { m_caption = text; }

private:
    std::function<void()> m_addressChanged;
    QString m_address;
    QString m_caption;
};
