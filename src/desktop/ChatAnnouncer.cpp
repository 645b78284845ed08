#include "desktop/ChatAnnouncer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include <utility>

namespace {

QAccessibleInterface* notificationRole(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr ||
        className != QLatin1String(ChatAnnouncer::staticMetaObject.className())) {
        return nullptr;
    }
    return new QAccessibleWidget(widget, QAccessible::Notification);
}

}  // namespace

ChatAnnouncer::ChatAnnouncer(QWidget& window, const QWidget& transcript)
    : QWidget(&window), m_transcript(transcript), m_text(new QLabel(this)) {
    // Before anything asks for this object's interface: Qt keeps the first it makes. Qt ignores
    // a factory it has already.
    QAccessible::installFactory(notificationRole);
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

// Past the first lines only counted: a long burst costs a look at each line, no copies.
void ChatAnnouncer::announce(const QString& text) {
    for (QStringView line : QStringView(text).tokenize(u'\n', Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        if (m_waiting.size() < kMostLines) {
            m_waiting.append(line.toString());
        } else {
            ++m_more;
        }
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
    QStringList lines;
    lines.swap(m_waiting);
    const qsizetype more = std::exchange(m_more, 0);
    if (lines.isEmpty() || !window()->isVisible() || m_transcript.hasFocus()) {
        return;
    }
    if (more == 1) {
        lines.append(tr("and 1 more line"));
    } else if (more > 1) {
        lines.append(tr("and %1 more lines").arg(more));
    }
    const QString said = lines.join(u'\n');
    m_text->setText(said);
    setAccessibleName(said);
    show();
    m_gap.start(kGapMs);
}
