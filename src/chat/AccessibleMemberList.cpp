/*
 * Presents a MemberListWidget to assistive technology as a list with one child object per row. Qt
 * calls the installed factory to make the list object, and lookups by position, by screen point
 * and by focus all end in child(), the one place that creates and remembers rows.
 */
#include "chat/AccessibleMemberList.h"

#include "chat/AccessibleMemberRow.h"
#include "chat/MemberListWidget.h"

#include <QListWidget>

namespace {

// Qt asks once for each class name up the inheritance chain. Answering only for the exact name,
// and null otherwise, leaves other widgets and base classes to other factories.
QAccessibleInterface* memberList(const QString& className, QObject* object) {
    auto* list = qobject_cast<MemberListWidget*>(object);
    if (list == nullptr ||
        className != QLatin1String(MemberListWidget::staticMetaObject.className())) {
        return nullptr;
    }
    return new AccessibleMemberList(list);
}

}  // namespace

AccessibleMemberList::AccessibleMemberList(QListWidget* list)
    : QAccessibleWidget(list, QAccessible::List) {}

AccessibleMemberList::~AccessibleMemberList() {
    // Registered rows belong to Qt's accessibility cache and would outlive the list if not deleted
    // here.
    for (const auto& [index, id] : m_rows) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

// Qt ignores a factory it has already.
void AccessibleMemberList::install() {
    QAccessible::installFactory(memberList);
}

QListWidget* AccessibleMemberList::list() const {
    // The cast holds because the constructor takes nothing but a QListWidget.
    return static_cast<QListWidget*>(widget());
}

int AccessibleMemberList::childCount() const {
    return list()->count();
}

QAccessibleInterface* AccessibleMemberList::child(int index) const {
    if (index < 0 || index >= list()->count()) {
        return nullptr;
    }
    const QModelIndex wanted = list()->model()->index(index, 0);
    QAccessibleInterface* found = nullptr;
    // A few hundred rows at most: a look through them costs less than keeping them in step.
    for (auto row = m_rows.begin(); row != m_rows.end();) {
        // A persistent index turns invalid when its row is removed, and follows the row when
        // others move. The loop runs on after a match so that every stale entry is dropped.
        if (!row->first.isValid()) {
            QAccessible::deleteAccessibleInterface(row->second);
            row = m_rows.erase(row);
            continue;
        }
        if (row->first == wanted) {
            found = QAccessible::accessibleInterface(row->second);
        }
        ++row;
    }
    if (found == nullptr) {
        found = new AccessibleMemberRow(list(), wanted);
        m_rows.emplace_back(wanted, QAccessible::registerAccessibleInterface(found));
    }
    return found;
}

int AccessibleMemberList::indexOfChild(const QAccessibleInterface* child) const {
    const auto* row = dynamic_cast<const AccessibleMemberRow*>(child);
    // Null, a foreign object and a removed row all give -1.
    return row != nullptr && row->isValid() ? row->index().row() : -1;
}

QAccessibleInterface* AccessibleMemberList::childAt(int x, int y) const {
    // indexAt() expects viewport coordinates, while the caller gives screen ones.
    const QModelIndex at = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
    return at.isValid() ? child(at.row()) : nullptr;
}

QAccessibleInterface* AccessibleMemberList::focusChild() const {
    const QModelIndex current = list()->currentIndex();
    return list()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
}
