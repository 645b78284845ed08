#include "ui/TranscriptFeed.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <utility>

namespace {

// The least a chunk may hold, however slow the last one was.
constexpr qsizetype kLeastChunkCharacters = 1024;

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
    m_waiting.append(text);
    // Trimming now and then stays cheap, and a flood leaves little behind.
    if (m_waiting.lines() > kMostLines + kMostLines / kWaitingSlack ||
        m_waiting.size() > kMostCharacters + kMostCharacters / kWaitingSlack) {
        m_waiting.keepNewest(kMostLines, kMostCharacters);
    }
    m_sinceAppend.start();
    if (m_shown()) {
        schedule();
    }
}

void TranscriptFeed::windowShown() {
    schedule();
}

bool TranscriptFeed::flooding() const {
    return m_sinceAppend.isValid() && m_sinceAppend.elapsed() < kQuietMs;
}

// During a flood the timer looks again every kQuietMs at the latest, so that the rest goes in
// as soon as the flood ends.
void TranscriptFeed::schedule() {
    if (m_timer.isActive() || m_waiting.isEmpty()) {
        return;
    }
    qint64 wait = 0;
    if (flooding() && m_sinceChunk.isValid()) {
        wait = std::min(kFloodGapMs - m_sinceChunk.elapsed(), kQuietMs - m_sinceAppend.elapsed());
    }
    m_timer.start(static_cast<int>(std::max<qint64>(0, wait)));
}

void TranscriptFeed::showWaiting() {
    if (m_waiting.isEmpty() || !m_shown()) {
        return;
    }
    if (!flooding() || !m_sinceChunk.isValid() || m_sinceChunk.elapsed() >= kFloodGapMs) {
        showChunk();
    }
    schedule();
}

// Inserted at the end, never by setting the whole text again: appending stays cheap however
// long the transcript is, and the control drops its oldest lines beyond kMostLines itself. The
// editor turns each CR LF into one line break. When what waits fills the transcript alone (a
// hidden window shown again after a flood), the control starts afresh with it.
void TranscriptFeed::showChunk() {
    QElapsedTimer took;
    took.start();
    if (m_waiting.lines() >= kMostLines) {
        m_waiting.keepNewest(kMostLines, kMostCharacters);
        m_control.clear();
    }
    const QString chunk = m_waiting.take(m_chunkCharacters);
    // After every change the control lays out its last page anew, which costs more than a chunk
    // of long lines: it hears of the chunks at most every kFloodGapMs, and of the last one.
    const bool shows =
        m_waiting.isEmpty() || !m_sinceShowing.isValid() || m_sinceShowing.elapsed() >= kFloodGapMs;
    QAbstractTextDocumentLayout* layout = m_control.document()->documentLayout();
    layout->blockSignals(!shows);
    QTextCursor cursor(m_control.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(chunk);
    trimControl();
    layout->blockSignals(false);
    if (shows) {
        QTextCursor end(m_control.document());
        end.movePosition(QTextCursor::End);
        m_control.setTextCursor(end);
        m_control.ensureCursorVisible();
        m_sinceShowing.start();
    }
    const qint64 ns = std::max<qint64>(1, took.nsecsElapsed());
    // At most twice the last budget: a cheap chunk of a few lines says little about a big one.
    m_chunkCharacters = std::clamp(static_cast<qsizetype>(chunk.size() * kChunkMs * 1000000 / ns),
                                   kLeastChunkCharacters, 2 * m_chunkCharacters);
    m_sinceChunk.start();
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
