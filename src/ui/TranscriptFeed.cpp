#include "ui/TranscriptFeed.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <utility>

namespace {

// The position just behind the first `lines` line feeds of `text`.
qsizetype afterLines(const QString& text, qsizetype lines) {
    qsizetype at = 0;
    for (qsizetype i = 0; i < lines && at < text.size(); ++i) {
        const qsizetype feed = text.indexOf(u'\n', at);
        if (feed < 0) {
            return text.size();
        }
        at = feed + 1;
    }
    return at;
}

// Where the text must start so that its last `characters` remain, at the start of a line.
qsizetype keepingLast(const QString& text, qsizetype characters) {
    if (text.size() <= characters) {
        return 0;
    }
    const qsizetype feed = text.indexOf(u'\n', text.size() - characters - 1);
    return feed < 0 ? text.size() : feed + 1;
}

}  // namespace

TranscriptFeed::TranscriptFeed(QPlainTextEdit& control, std::function<bool()> shown,
                               QObject* parent)
    : QObject(parent), m_control(control), m_shown(std::move(shown)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TranscriptFeed::showWaiting);
    // One block more than the lines kept: the empty line after the last break, where the caret
    // waits. The limit also switches the undo history off, which would grow without end.
    m_control.setMaximumBlockCount(kMostLines + 1);
}

void TranscriptFeed::append(const QString& text) {
    m_waiting += text;
    m_waitingLines += static_cast<int>(text.count(u'\n'));
    trimWaiting();
    if (m_shown()) {
        schedule();
    }
}

void TranscriptFeed::windowShown() {
    schedule();
}

void TranscriptFeed::trimWaiting() {
    if (m_waitingLines <= kMostLines + kMostLines / kWaitingSlack &&
        m_waiting.size() <= kMostCharacters + kMostCharacters / kWaitingSlack) {
        return;
    }
    const qsizetype start =
        std::max(afterLines(m_waiting, std::max(0, m_waitingLines - kMostLines)),
                 keepingLast(m_waiting, kMostCharacters));
    m_waitingLines -= static_cast<int>(QStringView(m_waiting).left(start).count(u'\n'));
    m_waiting.remove(0, start);
    m_waiting.squeeze();
}

void TranscriptFeed::schedule() {
    if (m_timer.isActive() || m_waiting.isEmpty()) {
        return;
    }
    const qint64 gap = std::max<qint64>(kDelayMs, kBusyShare * m_lastShowingMs);
    const qint64 since = m_sinceShown.isValid() ? m_sinceShown.elapsed() : gap;
    m_timer.start(static_cast<int>(std::max<qint64>(0, gap - since)));
}

// Inserted at the end, never by setting the whole text again: appending stays cheap however
// long the transcript is. The editor turns each CR LF into one line break. Only when more
// lines must go from the top than a quarter of what the transcript keeps - a hidden window
// shown again after a flood - is the text laid out anew: dropping lines one by one from the
// top costs several times more per line than laying them out.
void TranscriptFeed::showWaiting() {
    if (m_waiting.isEmpty()) {
        return;
    }
    QElapsedTimer showing;
    showing.start();
    const int excess = m_control.document()->blockCount() - 1 + m_waitingLines - kMostLines;
    if (excess > kMostLines / 4) {
        // What waits may be all that stays.
        const bool waitingSuffices = m_waitingLines >= kMostLines;
        const QString text = waitingSuffices ? m_waiting : m_control.toPlainText() + m_waiting;
        const qsizetype dropped = waitingSuffices ? m_waitingLines - kMostLines : excess;
        m_control.setPlainText(
            text.mid(std::max(afterLines(text, dropped), keepingLast(text, kMostCharacters))));
    } else {
        QTextCursor cursor(m_control.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(m_waiting);
        trimControl();
    }
    m_waiting = QString();
    m_waitingLines = 0;
    m_sinceShown.start();
    QTextCursor end(m_control.document());
    end.movePosition(QTextCursor::End);
    m_control.setTextCursor(end);
    m_control.ensureCursorVisible();
    m_lastShowingMs = showing.elapsed();
}

void TranscriptFeed::trimControl() {
    QTextDocument* document = m_control.document();
    const qsizetype excess = document->characterCount() - kMostCharacters;
    if (excess <= 0) {
        return;
    }
    const QTextBlock last = document->findBlock(static_cast<int>(excess - 1));
    QTextCursor top(document);
    top.setPosition(std::min(last.position() + last.length(), document->characterCount() - 1),
                    QTextCursor::KeepAnchor);
    top.removeSelectedText();
}
