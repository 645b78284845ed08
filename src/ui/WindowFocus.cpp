#include "ui/WindowFocus.h"

#include <QApplication>
#include <QWidget>

namespace WindowFocus {

void request(QWidget& window) {
    if (QApplication::activeModalWidget() != nullptr) {
        return;
    }
    window.activateWindow();
}

}  // namespace WindowFocus
