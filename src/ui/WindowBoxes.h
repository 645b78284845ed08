#pragma once

#include "ui/NoticeBoxes.h"

#include <QMessageBox>
#include <QString>

#include <vector>

class QWidget;

// The boxes the program shows the operator, placed by the main window's state, and the ones
// among them that wait for their answer.
class WindowBoxes {
public:
    explicit WindowBoxes(QWidget& mainWindow);

    void showInformation(const QString& text, const QString& title);
    void showWarning(const QString& text, const QString& title);
    void showNotice(const QString& text, const QString& title);
    bool askYesNo(const QString& text, const QString& title);
    // Closes every box that waits for its answer, as its escape button would.
    void closeWaiting();

private:
    QWidget* boxParent();
    // A box with one OK button that waits for it.
    void showOkBox(QMessageBox::Icon icon, const QString& text, const QString& title);
    // Runs a box that waits for its answer; the answer.
    int waitForBox(QMessageBox& box);

    QWidget& m_mainWindow;
    NoticeBoxes m_notices;
    // The boxes waiting for their answer, the innermost last.
    std::vector<QMessageBox*> m_waitingBoxes;
};
