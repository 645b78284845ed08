#pragma once

#include <QAccessibleWidget>
#include <QPersistentModelIndex>

#include <vector>

class QListWidget;

// The member list as a screen reader gets it: a list whose rows are checkable objects, ticked or
// not, so that "not checked" is read as well as "checked" (of Qt 6.4's own rows a reader hears
// only the ticked state). The rows are those of AccessibleMemberRow, made at the first look and
// kept while their row lasts.
class AccessibleMemberList : public QAccessibleWidget {
public:
    explicit AccessibleMemberList(QListWidget* list);
    ~AccessibleMemberList() override;

    // Makes the interface for every MemberListWidget from now on.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    QListWidget* list() const;

    // The row interfaces made so far, by the row they stand for; a row gone is forgotten.
    mutable std::vector<std::pair<QPersistentModelIndex, QAccessible::Id>> m_rows;
};
