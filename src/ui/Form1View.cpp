#include "ui/Form1View.h"

#include "desktop/ChatAnnouncer.h"
#include "ui/Form1Controls.h"
#include "ui/ProgramEnding.h"
#include "ui/TranscriptFeed.h"
#include "ui/WindowBoxes.h"
#include "ui/WindowFocus.h"

#include <QLineEdit>
#include <QWidget>

Form1View::Form1View(QWidget& window, Form1Controls& controls, WindowBoxes& boxes,
                     ProgramEnding& ending, WindowActivation& activation)
    : m_window(window),
      m_controls(controls),
      m_boxes(boxes),
      m_ending(ending),
      m_attention(window, activation) {
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
}

QString Form1View::handleText() const {
    return m_controls.handle()->text();
}

QString Form1View::portText() const {
    return m_controls.serverPort()->text();
}

QString Form1View::messageText() const {
    return m_controls.strings()->text();
}

void Form1View::clearMessage() {
    m_controls.strings()->clear();
}

// Announced first: a screen reader hears of a line no later than the transcript shows it.
void Form1View::appendTranscript(const QString& text) {
    m_controls.announcer().announce(text);
    m_controls.transcript().append(text);
}

QString Form1View::caption() const {
    return m_window.windowTitle();
}

void Form1View::setCaption(const QString& text) {
    m_window.setWindowTitle(text);
}

void Form1View::setStartedState() {
    m_controls.setStartedState();
}

void Form1View::focusMessage() {
    m_controls.strings()->setFocus();
}

// Called for every datagram in inform mode 1: the window is brought forward once per turn of the
// event loop, that is once per piece of handling, and again only if it has been hidden since.
// A window that is already in front costs nothing.
void Form1View::bringForward() {
    if (m_turn.isActive() && m_window.isVisible()) {
        return;
    }
    m_turn.start();
    if (m_window.isVisible() && m_window.isActiveWindow()) {
        return;
    }
    const bool hidden = !m_window.isVisible();
    if (hidden) {
        // A window hidden to the tray comes back minimised (and the icon still leads back from
        // there), however it was hidden.
        WindowFocus::showMinimised(m_window);
    }
    m_attention.request(hidden);
}

void Form1View::showInformation(const QString& text, const QString& title) {
    m_boxes.showInformation(text, title);
}

void Form1View::showWarning(const QString& text, const QString& title) {
    m_boxes.showWarning(text, title);
}

void Form1View::showNotice(const QString& text, const QString& title) {
    m_boxes.showNotice(text, title);
}

bool Form1View::askYesNo(const QString& text, const QString& title) {
    return m_boxes.askYesNo(text, title);
}

void Form1View::endProgram() {
    m_ending.endProgram();
}
