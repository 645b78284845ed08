#pragma once

#include "core/ServerView.h"

#include <QStringList>

#include <functional>
#include <vector>

// A ServerView that records what the core asks of the window. Boxes are answered by the test:
// `onBox` runs while a box is "open" (it may spin the event loop), and a question is answered
// with `answerYes`. A notice is recorded with the boxes and returns at once, as on the window.
class FakeServerView : public ServerView {
public:
    struct Box {
        QString text;
        QString title;
        bool question = false;
        bool notice = false;
        bool warning = false;
    };

    QString handleText() const override { return handle; }
    QString portText() const override { return port; }
    QString messageText() const override { return message; }
    void clearMessage() override { message.clear(); }
    void appendTranscript(const QString& text) override {
        transcript += text;
        if (onTranscript) {
            onTranscript();
        }
    }
    QString caption() const override { return captionText; }
    void setCaption(const QString& text) override { captionText = text; }
    void setStartedState() override { started = true; }
    void focusMessage() override { ++focusMessageCount; }
    void bringForward() override { ++bringForwardCount; }
    void showInformation(const QString& text, const QString& title) override;
    void showWarning(const QString& text, const QString& title) override;
    void showNotice(const QString& text, const QString& title) override {
        boxes.push_back({text, title, false, true});
    }
    void showAccess(const QString& logText) override { accesses << logText; }
    bool askYesNo(const QString& text, const QString& title) override;
    void endProgram() override { programEnded = true; }

    QStringList boxTitles() const;

    QString handle;
    QString port;
    QString message;
    QString transcript;
    // The joins, leaves and refusals shown, in the words of their log lines.
    QStringList accesses;
    QString captionText = QStringLiteral("Tavrik Server Edition 1.06");
    bool started = false;
    bool programEnded = false;
    int focusMessageCount = 0;
    int bringForwardCount = 0;
    bool answerYes = true;
    std::vector<Box> boxes;
    std::function<void(const Box&)> onBox;
    // Runs after each transcript text, in the middle of the handling that appended it.
    std::function<void()> onTranscript;

private:
    // Records a box that waits for its answer, and lets the test act while it is open.
    void open(const Box& box);
};
