/*
 * Builds the tree an assistive tool walks over a QTabBar: the strip answers as a page tab list,
 * and each tab as a small interface made on first request. Lookups by screen point and by focus
 * both end in child(), which checks the range, registers a missing interface and keeps its id in
 * m_tabs. A tab interface stores just the strip and a position, and reads text, state and place
 * from the strip on each call.
 */
#include "ui/AccessiblePageTabs.h"

#include <QTabBar>

namespace {

// One tab of the strip: no object of its own, as in Qt's own strip.
class PageTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageTab(QTabBar* tabBar, int index) : m_tabBar(tabBar), m_index(index) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QObject* object() const override { return nullptr; }
    // False once the strip is gone or has shrunk: with three tabs left, the interface for index 3
    // stays registered but is invalid.
    bool isValid() const override { return m_tabBar != nullptr && m_index < m_tabBar->count(); }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_tabBar);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return m_tabBar->tabText(m_index);
            case QAccessible::Description:
                return m_tabBar->tabToolTip(m_index);
            default:
                return {};
        }
    }

    QAccessible::State state() const override {
        // Starts from the strip's own state, so that a hidden strip has hidden tabs. The strip's
        // focus bit is replaced below; its disabled bit is kept, even for a tab that is itself
        // enabled.
        QAccessible::State state = parent()->state();
        const bool current = m_index == m_tabBar->currentIndex();
        state.selectable = true;
        state.selected = current;
        state.focusable = true;
        state.focused = current && m_tabBar->hasFocus();
        state.disabled = state.disabled || !m_tabBar->isTabEnabled(m_index);
        return state;
    }

    QRect rect() const override {
        const QRect tab = m_tabBar->tabRect(m_index);
        return {m_tabBar->mapToGlobal(tab.topLeft()), tab.size()};
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            m_tabBar->setCurrentIndex(m_index);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> m_tabBar;
    int m_index;
};

}  // namespace

AccessiblePageTabs::AccessiblePageTabs(QTabBar* tabBar)
    : QAccessibleWidget(tabBar, QAccessible::PageTabList) {}

// PageTab reports no object, so Qt cannot drop these interfaces along with a QObject: the
// registered ones are deleted here by id.
AccessiblePageTabs::~AccessiblePageTabs() {
    for (const QAccessible::Id id : std::as_const(m_tabs)) {
        if (id != 0) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
}

QTabBar* AccessiblePageTabs::tabBar() const {
    return static_cast<QTabBar*>(widget());
}

int AccessiblePageTabs::childCount() const {
    return tabBar()->count();
}

QAccessibleInterface* AccessiblePageTabs::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // Tabs may be asked for in any order: a first request for index 3 grows the list to 0, 0, 0, 0
    // and then fills the last entry. Zero means not made yet.
    if (m_tabs.size() <= index) {
        m_tabs.resize(index + 1, 0);
    }
    if (m_tabs[index] == 0) {
        m_tabs[index] = QAccessible::registerAccessibleInterface(new PageTab(tabBar(), index));
    }
    return QAccessible::accessibleInterface(m_tabs[index]);
}

// Looks through the interfaces already made and creates none; one that is not among them gives -1.
int AccessiblePageTabs::indexOfChild(const QAccessibleInterface* child) const {
    for (qsizetype i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i] != 0 && QAccessible::accessibleInterface(m_tabs[i]) == child) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QAccessibleInterface* AccessiblePageTabs::childAt(int x, int y) const {
    // Screen coordinates come in, tabAt() takes the strip's own. It gives -1 beside the tabs,
    // which child() turns into null.
    return child(tabBar()->tabAt(tabBar()->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface* AccessiblePageTabs::focusChild() const {
    return tabBar()->hasFocus() ? child(tabBar()->currentIndex()) : nullptr;
}

QString AccessiblePageTabs::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        return tabBar()->tabText(tabBar()->currentIndex());
    }
    return QAccessibleWidget::text(t);
}
