#include "ui/WindowBoxes.h"

#include <QMessageBox>
#include <QRegularExpression>

namespace {

// A line break in the texts is CR LF; the box shows it, and any lone CR or LF, as one break.
QString boxText(QString text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n\r|\r|\n"));
    return text.replace(lineBreak, QStringLiteral("\n"));
}

}  // namespace

WindowBoxes::WindowBoxes(QWidget& mainWindow) : m_mainWindow(mainWindow) {}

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
// its own, which no window manager hides along with a minimised or hidden main window.
QWidget* WindowBoxes::boxParent() {
    return m_mainWindow.isVisible() && !m_mainWindow.isMinimized() ? &m_mainWindow : nullptr;
}

int WindowBoxes::waitForBox(QMessageBox& box) {
    m_waitingBoxes.push_back(&box);
    const int answer = box.exec();
    m_waitingBoxes.pop_back();
    return answer;
}
