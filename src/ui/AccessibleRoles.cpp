#include "ui/AccessibleRoles.h"

#include "ui/AccessiblePageTabs.h"
#include "ui/Form1.h"
#include "ui/SettingsWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTabBar>

namespace {

// A window named by its caption also while it is minimised, where Qt would name it by its icon
// text, which nothing sets.
class CaptionedWindow : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return widget()->windowTitle();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (className == QLatin1String(Form1::staticMetaObject.className())) {
        return new CaptionedWindow(widget, QAccessible::Window);
    }
    if (className == QLatin1String(SettingsWindow::staticMetaObject.className())) {
        return new CaptionedWindow(widget, QAccessible::Dialog);
    }
    if (className == QLatin1String(QTabBar::staticMetaObject.className())) {
        return new AccessiblePageTabs(static_cast<QTabBar*>(widget));
    }
    return nullptr;
}

}  // namespace

// Qt ignores a factory it has already.
void AccessibleRoles::install() {
    QAccessible::installFactory(makeInterface);
}
