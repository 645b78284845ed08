/*
 * Describes one row of the list as a checkable object with a name, a place on the screen, a state
 * and a toggle action. Answers are read from the widget at each call, so nothing here has to be
 * updated when the row changes.
 */
#include "chat/AccessibleMemberRow.h"

#include <QListWidget>

AccessibleMemberRow::AccessibleMemberRow(QListWidget* list, const QModelIndex& index)
    : m_list(list), m_index(index) {}

// A screen reader may hold the object after the row or the list has gone, so methods that use the
// list ask this first.
bool AccessibleMemberRow::isValid() const {
    return !m_list.isNull() && m_index.isValid();
}

QWindow* AccessibleMemberRow::window() const {
    return isValid() ? m_list->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleMemberRow::parent() const {
    return isValid() ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
}

QString AccessibleMemberRow::text(QAccessible::Text t) const {
    if (t != QAccessible::Name || !isValid()) {
        return {};
    }
    return m_index.data(Qt::DisplayRole).toString();
}

QRect AccessibleMemberRow::rect() const {
    if (!isValid()) {
        return {};
    }
    const QRect shown = m_list->visualRect(m_index);
    // Only the corner needs mapping to the screen; the size is the same in both systems.
    return {m_list->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
}

QAccessible::State AccessibleMemberRow::state() const {
    QAccessible::State state;
    if (!isValid()) {
        // Tells the reader to drop the object; no other flag is set.
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.selectable = true;
    state.checkable = true;
    state.checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    state.focused = m_list->hasFocus() && m_list->currentIndex() == m_index;
    state.selected = m_list->selectionModel()->isSelected(m_index);
    // A row scrolled wholly out of view is invisible; a partly shown one is not.
    state.invisible = !m_list->viewport()->rect().intersects(m_list->visualRect(m_index));
    return state;
}

void* AccessibleMemberRow::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters: Qt turns the void pointer straight back into an action interface, so it
    // must point at that base.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

QStringList AccessibleMemberRow::actionNames() const {
    return {toggleAction()};
}

// As Space on the row: the list reports the change as the person's.
void AccessibleMemberRow::doAction(const QString& actionName) {
    if (actionName != toggleAction() || !isValid()) {
        return;
    }
    QListWidgetItem* item = m_list->item(m_index.row());
    // Any state other than checked becomes checked.
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
