#include "ui/ChatAnnouncer.h"

#include <QLabel>

ChatAnnouncer::ChatAnnouncer(QWidget& window, const QWidget& transcript)
    : QWidget(&window), m_transcript(transcript), m_text(new QLabel(this)) {
    setObjectName(QStringLiteral("ChatAnnouncer"));
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Chat text is text: a line that looks like markup is read as it came.
    m_text->setTextFormat(Qt::PlainText);
    // Shown only for an announcement, not with the window.
    hide();
    m_gap.setSingleShot(true);
    connect(&m_gap, &QTimer::timeout, this, &ChatAnnouncer::announceWaiting);
}

// Only the newest lines are looked at: a long burst costs no more than a short one.
void ChatAnnouncer::announce(const QString& text) {
    QStringList newest;
    qsizetype end = text.size();
    while (end > 0 && newest.size() < kMostLines) {
        const qsizetype start = text.lastIndexOf(u'\n', end - 1) + 1;
        const QString line = QStringView(text).sliced(start, end - start).trimmed().toString();
        if (!line.isEmpty()) {
            newest.prepend(line);
        }
        end = start - 1;
    }
    m_waiting += newest;
    if (m_waiting.size() > kMostLines) {
        m_waiting.remove(0, m_waiting.size() - kMostLines);
    }
    if (!m_gap.isActive()) {
        announceWaiting();
    }
}

QString ChatAnnouncer::announced() const {
    return m_text->text();
}

// Hidden first, so that every announcement is a change to showing; after the gap, hidden
// again unless more came.
void ChatAnnouncer::announceWaiting() {
    hide();
    const QString lines = m_waiting.join(u'\n');
    m_waiting.clear();
    if (lines.isEmpty() || !window()->isVisible() || m_transcript.hasFocus()) {
        return;
    }
    m_text->setText(lines);
    setAccessibleName(lines);
    show();
    m_gap.start(kGapMs);
}
