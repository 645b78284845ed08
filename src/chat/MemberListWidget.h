#pragma once

#include <QListWidget>

// The member list's control: a list widget of its own class, so that a screen reader gets its
// rows as checkable objects (AccessibleMemberList).
class MemberListWidget : public QListWidget {
    Q_OBJECT
public:
    // Made without a parent and put in place by a layout: the interface a screen reader gets is
    // made at the first look, which a parent set while constructing would make too early, for a
    // plain list widget.
    MemberListWidget();

    // Tells a screen reader that row `row` was ticked or cleared.
    void tellCheckChanged(int row);
};
