/*
 * Sets up the accessible form of the member list and reports ticks through it, doing nothing when
 * no assistive technology is active.
 */
#include "chat/MemberListWidget.h"

#include "chat/AccessibleMemberList.h"

#include <QAccessible>

MemberListWidget::MemberListWidget() {
    AccessibleMemberList::install();
}

void MemberListWidget::tellCheckChanged(int row) {
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface* rowInterface = list != nullptr ? list->child(row) : nullptr;
    if (rowInterface == nullptr) {
        return;
    }
    QAccessible::State changed;
    // This names the state that changed, not its new value, so it is set for clearing too.
    changed.checked = true;
    QAccessibleStateChangeEvent event(rowInterface, changed);
    QAccessible::updateAccessibility(&event);
}
