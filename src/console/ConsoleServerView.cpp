/*
 * Turns the server's view calls into console output: transcript, caption and access lines go
 * straight to the line writer, while boxes first pass a check of the stage. The stage begins at
 * Starting, and setStartedState and endProgram move it on. Outside Running, a view that was given
 * an error device sends its boxes there.
 */
#include "console/ConsoleServerView.h"

#include "console/ConsoleLineWriter.h"
#include "console/ConsoleYesNoQuestion.h"

ConsoleServerView::ConsoleServerView(ConsoleLineWriter& lines, ConsoleYesNoQuestion& question,
                                     QIODevice* errorsUntilRunning, std::function<void()> onEnd)
    : m_lines(lines),
      m_question(question),
      m_errorsUntilRunning(errorsUntilRunning),
      m_onEnd(std::move(onEnd)) {}

void ConsoleServerView::appendTranscript(const QString& text) {
    m_lines.transcript(text);
}

void ConsoleServerView::appendFaultNote(const QString& text) {
    m_lines.fault(text);
}

void ConsoleServerView::setCaption(const QString& text) {
    m_caption = text;
    m_lines.caption(text);
}

void ConsoleServerView::setStartedState() {
    m_stage = Stage::Running;
}

void ConsoleServerView::showInformation(const QString& text, const QString& title) {
    if (!wentToErrors(text, title)) {
        m_lines.box(text, title);
    }
}

void ConsoleServerView::showNotice(const QString& text, const QString& title) {
    if (!wentToErrors(text, title)) {
        m_lines.notice(text, title);
    }
}

bool ConsoleServerView::wentToErrors(const QString& text, const QString& title) {
    if (!m_errorsUntilRunning || isRunning()) {
        return false;
    }
    // boxLines is static and knows no priorities, so these lines go out without the journal prefix
    // that box and notice may add.
    m_errorsUntilRunning->write(ConsoleLineWriter::boxLines(text, title));
    return true;
}

bool ConsoleServerView::askYesNo(const QString& text, const QString& title) {
    return m_question.ask(text, title);
}

void ConsoleServerView::endProgram() {
    if (hasEnded()) {
        return;
    }
    // Set before the callback, so that a call of endProgram from within it returns at once.
    m_stage = Stage::Ended;
    m_onEnd();
}

void ConsoleServerView::showAccess(const QString& logText) {
    m_lines.note(logText);
}
