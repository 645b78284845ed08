#pragma once

#include <QAccessibleInterface>
#include <QPersistentModelIndex>
#include <QPointer>

class QListWidget;

// One row of the member list to a screen reader: a check box, checked while ticked; its action
// ticks or clears it, as Space does. A check box, not a list item: Qt 6.4's bridge does not pass
// on that an item is checkable, and a reader then says nothing of an unticked one; of a check box
// it says "not checked".
class AccessibleMemberRow : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleMemberRow(QListWidget* list, const QModelIndex& index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QModelIndex index() const { return m_index; }

private:
    QPointer<QListWidget> m_list;
    QPersistentModelIndex m_index;
};
