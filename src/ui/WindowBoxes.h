#pragma once

#include "ui/NoticeBoxes.h"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <vector>

class QWidget;
class WindowActivation;

// The boxes the program shows the operator, placed by the main window's state, and the ones
// among them that wait for their answer. A box raised while the main window is off the screen is
// a window of its own, brought up where the operator can answer it.
class WindowBoxes {
public:
    // `closed` runs after each box has closed.
    WindowBoxes(QWidget& mainWindow, WindowActivation& activation, std::function<void()> closed);

    void showInformation(const QString& text, const QString& title);
    void showWarning(const QString& text, const QString& title);
    void showNotice(const QString& text, const QString& title);
    bool askYesNo(const QString& text, const QString& title);
    // Closes every box that waits for its answer, as its escape button would.
    void closeWaiting();

private:
    QWidget* boxParent();
    // A box of its own asks the desktop to bring it up, once it is shown.
    void bringUpOwn(QMessageBox& box);
    // A box with one OK button that waits for it.
    void showOkBox(QMessageBox::Icon icon, const QString& text, const QString& title);
    // Runs a box that waits for its answer; the answer.
    int waitForBox(QMessageBox& box);

    QWidget& m_mainWindow;
    WindowActivation& m_activation;
    std::function<void()> m_closed;
    NoticeBoxes m_notices;
    // The boxes waiting for their answer, the innermost last.
    std::vector<QMessageBox*> m_waitingBoxes;
};
