#pragma once

#include <QAccessibleWidget>
#include <QList>

class QTabBar;

// The tab strip as a screen reader meets it. Qt's own page tabs mark the current tab focused
// even while the focus is elsewhere, and never selected: these mark the current page selected,
// and focused only while the strip has the focus.
class AccessiblePageTabs : public QAccessibleWidget {
public:
    explicit AccessiblePageTabs(QTabBar* tabBar);
    ~AccessiblePageTabs() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    // Named, as Qt names it, by the current tab.
    QString text(QAccessible::Text t) const override;

private:
    QTabBar* tabBar() const;

    // One interface per tab, made when first asked for; the registry owns them until then.
    mutable QList<QAccessible::Id> m_tabs;
};
