#pragma once

#include "core/ServerView.h"

#include <QIODevice>

#include <functional>

class ConsoleLineWriter;
class ConsoleYesNoQuestion;

// What the main window holds (the handle, port and message boxes, the caption) kept as text,
// with the transcript and every box printed as lines.
class ConsoleServerView : public ServerView {
public:
    // `errorsUntilRunning`: where the boxes go until the server runs and once it has ended (a
    // service says there why it can not run), or null. `onEnd` runs once, when the program ends.
    ConsoleServerView(ConsoleLineWriter& lines, ConsoleYesNoQuestion& question,
                      QIODevice* errorsUntilRunning, std::function<void()> onEnd);

    void setHandle(const QString& text) { m_handle = text; }
    void setPort(const QString& text) { m_port = text; }
    void setMessage(const QString& text) { m_message = text; }
    bool isRunning() const { return m_stage == Stage::Running; }
    bool hasEnded() const { return m_stage == Stage::Ended; }

    QString handleText() const override { return m_handle; }
    QString portText() const override { return m_port; }
    QString messageText() const override { return m_message; }
    void clearMessage() override { m_message.clear(); }
    void appendTranscript(const QString& text) override;
    void appendFaultNote(const QString& text) override;
    QString caption() const override { return m_caption; }
    void setCaption(const QString& text) override;
    void setStartedState() override;
    // Nothing to move: the terminal has one input.
    void focusMessage() override {}
    // There is no window to bring forward.
    void bringForward() override {}
    void showInformation(const QString& text, const QString& title) override;
    // Printed as every box is (the console's boxes never wait), as a fault.
    void showNotice(const QString& text, const QString& title) override;
    // As the console's own line, so that no chat text can pass for one.
    void showAccess(const QString& logText) override;
    bool askYesNo(const QString& text, const QString& title) override;
    void endProgram() override;

private:
    enum class Stage { Starting, Running, Ended };

    // Until the server runs, a service's boxes say why it can not: they go to the errors.
    bool wentToErrors(const QString& text, const QString& title);

    ConsoleLineWriter& m_lines;
    ConsoleYesNoQuestion& m_question;
    QIODevice* m_errorsUntilRunning;
    std::function<void()> m_onEnd;
    Stage m_stage = Stage::Starting;
    QString m_handle;
    QString m_port;
    QString m_message;
    QString m_caption = QStringLiteral("Tavrik Server Edition 1.06");
};
