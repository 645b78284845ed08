#include "chat/TranscriptView.h"

#include "text/VisibleText.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTime>

TranscriptView::TranscriptView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setObjectName(QStringLiteral("transcript"));
    setAccessibleName(tr("Transcript"));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Reading with the keyboard: the caret moves, the text stays.
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setTabChangesFocus(true);
    // Nothing is undone in a transcript, and the undo steps of a flood would fill the memory.
    document()->setUndoRedoEnabled(false);
    m_timeFormat.setForeground(QColor(0x70, 0x70, 0x70));
    m_ownFormat.setForeground(QColor(0x1f, 0x4f, 0x9a));
    m_ownFormat.setFontWeight(QFont::Bold);
    m_noteFormat.setForeground(QColor(0x3d, 0x6b, 0x3d));
    m_noteFormat.setFontItalic(true);
    m_historyFormat.setForeground(QColor(0x60, 0x60, 0x60));
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &TranscriptView::flush);
}

void TranscriptView::appendLine(Kind kind, const QString& text, const QString& time) {
    QString shown = text;
    if (kind == Kind::Chat) {
        // One datagram, one line: a line break in it can not make a line of its own.
        const QString cut = text.size() > kMostLineCharacters
                                ? text.left(kMostLineCharacters) + QStringLiteral(" …")
                                : text;
        shown = VisibleText::markedLine(VisibleText::printable(cut));
    }
    if (kind != Kind::Own) {
        emit lineComing(shown);
    }
    m_waiting.push_back(
        {kind, time.isEmpty() ? QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) : time,
         std::move(shown)});
    // What waits is bounded like what is shown: older lines would be trimmed at once anyway.
    while (m_waiting.size() > static_cast<size_t>(kMostLines)) {
        m_waiting.pop_front();
    }
    if (!m_flushTimer.isActive()) {
        m_flushTimer.start(kFlushMs);
    }
}

const QTextCharFormat& TranscriptView::format(Kind kind) const {
    switch (kind) {
        case Kind::Own:
            return m_ownFormat;
        case Kind::Note:
            return m_noteFormat;
        case Kind::History:
            return m_historyFormat;
        case Kind::Chat:
            break;
    }
    return m_chatFormat;
}

// One edit for the whole batch: the control lays it out, and tells a screen reader of it, once.
void TranscriptView::flush() {
    if (m_waiting.empty()) {
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    QString newest;
    const int count = std::min(static_cast<int>(m_waiting.size()), kMostPerFlush);
    for (int taken = 0; taken < count; ++taken) {
        const Waiting& line = m_waiting.front();
        if (!m_lengths.empty()) {
            cursor.insertBlock();
        }
        cursor.insertText(line.time, m_timeFormat);
        cursor.insertText(line.text, format(line.kind));
        m_lengths.push_back(line.time.size() + line.text.size() + 1);
        m_characters += m_lengths.back();
        if (taken == count - 1) {
            newest = line.time + line.text;
        }
        m_waiting.pop_front();
    }
    trim();
    cursor.endEditBlock();
    if (!m_waiting.empty()) {
        m_flushTimer.start(kFlushMs);
    }
    // Someone who scrolled back to read stays where they are.
    if (atEnd) {
        bar->setValue(bar->maximum());
    }
    emit linesShown(newest, count);
}

void TranscriptView::trim() {
    int drop = 0;
    while (m_lengths.size() > 1 &&
           (m_lengths.size() > static_cast<size_t>(kMostLines) || m_characters > kMostCharacters)) {
        m_characters -= m_lengths.front();
        m_lengths.pop_front();
        ++drop;
    }
    if (drop == 0) {
        return;
    }
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, drop);
    cursor.removeSelectedText();
}
