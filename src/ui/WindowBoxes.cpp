#include "ui/WindowBoxes.h"

#include "desktop/WindowActivation.h"
#include "ui/WindowFocus.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QWindow>

namespace {

// A line break in the texts is CR LF; the box shows it, and any lone CR or LF, as one break.
QString boxText(QString text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n\r|\r|\n"));
    return text.replace(lineBreak, QStringLiteral("\n"));
}

}  // namespace

WindowBoxes::WindowBoxes(QWidget& mainWindow, WindowActivation& activation,
                         std::function<void()> closed)
    : m_mainWindow(mainWindow), m_activation(activation), m_closed(std::move(closed)) {
    QObject::connect(&m_notices, &NoticeBoxes::opened,
                     [this](QMessageBox* box) { bringUpOwn(*box); });
    QObject::connect(&m_notices, &NoticeBoxes::closed, [this] { m_closed(); });
}

void WindowBoxes::showInformation(const QString& text, const QString& title) {
    showOkBox(QMessageBox::Information, text, title);
}

void WindowBoxes::showWarning(const QString& text, const QString& title) {
    showOkBox(QMessageBox::Warning, text, title);
}

void WindowBoxes::showOkBox(QMessageBox::Icon icon, const QString& text, const QString& title) {
    QMessageBox box(icon, title, boxText(text), QMessageBox::Ok, boxParent());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    waitForBox(box);
}

void WindowBoxes::showNotice(const QString& text, const QString& title) {
    m_notices.show(boxText(text), title, boxParent());
}

bool WindowBoxes::askYesNo(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Information, title, boxText(text),
                    QMessageBox::Yes | QMessageBox::No, boxParent());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Yes);
    return waitForBox(box) == QMessageBox::Yes;
}

void WindowBoxes::closeWaiting() {
    for (QMessageBox* box : m_waitingBoxes) {
        box->close();
    }
}

// A box stands over the main window while that is on the screen; otherwise it is a window of
// its own, which no desktop hides along with a minimised or hidden main window. Where a
// minimised window cannot be told (Qt forgets the state as soon as it has asked for it), the main
// window counts as on the screen only while the program is the active one.
QWidget* WindowBoxes::boxParent() {
    const bool onScreen =
        m_mainWindow.isVisible() && !m_mainWindow.isMinimized() &&
        (!WindowFocus::cannotTellMinimised() || QGuiApplication::focusWindow() != nullptr);
    return onScreen ? &m_mainWindow : nullptr;
}

void WindowBoxes::bringUpOwn(QMessageBox& box) {
    if (box.parentWidget() != nullptr) {
        return;
    }
    box.winId();
    m_activation.activateOnceShown(*box.windowHandle());
}

int WindowBoxes::waitForBox(QMessageBox& box) {
    bringUpOwn(box);
    m_waitingBoxes.push_back(&box);
    const int answer = box.exec();
    m_waitingBoxes.pop_back();
    m_closed();
    return answer;
}
