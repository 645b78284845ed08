/*
 * Stores the address before calling the callback, so the callback already reads the new text.
 */
#include "admission/ConsoleAdmissionView.h"

void ConsoleAdmissionView::setAddressText(const QString& text) {
    m_address = text;
    m_addressChanged();
}
