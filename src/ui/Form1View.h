#pragma once

#include "core/ServerView.h"
#include "ui/WindowAttention.h"

#include <QTimer>

class Form1Controls;
class ProgramEnding;
class QWidget;
class WindowActivation;
class WindowBoxes;

// What the chat core sees of the main window: its controls and caption, the boxes it shows, and
// the program's end.
class Form1View : public ServerView {
public:
    Form1View(QWidget& window, Form1Controls& controls, WindowBoxes& boxes, ProgramEnding& ending,
              WindowActivation& activation);

    QString handleText() const override;
    QString portText() const override;
    QString messageText() const override;
    void clearMessage() override;
    void appendTranscript(const QString& text) override;
    QString caption() const override;
    void setCaption(const QString& text) override;
    void setStartedState() override;
    void focusMessage() override;
    void bringForward() override;
    void showInformation(const QString& text, const QString& title) override;
    void showWarning(const QString& text, const QString& title) override;
    void showNotice(const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;
    void endProgram() override;

private:
    QWidget& m_window;
    Form1Controls& m_controls;
    WindowBoxes& m_boxes;
    ProgramEnding& m_ending;
    WindowAttention m_attention;
    // Runs out at the next turn of the event loop once the window has been brought forward.
    QTimer m_turn;
};
