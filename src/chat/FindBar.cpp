/*
 * Searches the transcript from a bar that starts hidden and keeps its text between uses. The
 * transcript's own caret is the only search position, so each find() goes on from the last match
 * or from wherever the person has put the caret.
 */
#include "chat/FindBar.h"

#include "chat/TranscriptView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>

// The transcript is held by reference and must outlive the bar's use of it.
FindBar::FindBar(TranscriptView& transcript, QWidget* parent)
    : QWidget(parent),
      m_transcript(transcript),
      m_edit(new QLineEdit(this)),
      m_status(new QLabel(this)) {
    setObjectName(QStringLiteral("findBar"));
    auto* label = new QLabel(tr("F&ind:"), this);
    label->setBuddy(m_edit);
    m_edit->setObjectName(QStringLiteral("findText"));
    m_edit->setAccessibleName(tr("Find in the transcript"));
    m_edit->setAccessibleDescription(tr("Enter or F3 finds the next place, Escape closes"));
    auto* next = new QPushButton(tr("&Next"), this);
    next->setObjectName(QStringLiteral("findNext"));
    next->setAccessibleName(tr("Find the next place"));
    auto* done = new QPushButton(tr("Close"), this);
    done->setObjectName(QStringLiteral("findClose"));
    done->setAccessibleName(tr("Close the find bar"));
    // Enter on a focused button too, not only Space.
    next->setAutoDefault(true);
    done->setAutoDefault(true);
    m_status->setObjectName(QStringLiteral("findStatus"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_edit, 1);
    layout->addWidget(next);
    layout->addWidget(done);
    layout->addWidget(m_status);
    // The lambdas let find() use its default, forward; a pointer to the method would not carry the
    // default argument.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { find(); });
    connect(next, &QPushButton::clicked, this, [this] { find(); });
    connect(done, &QPushButton::clicked, this, &FindBar::close);
    // Hidden explicitly, so that showing the window does not show the bar and isHidden() is true
    // from the start.
    hide();
}

void FindBar::open() {
    show();
    m_edit->setFocus();
    // Typing replaces the former text, while Enter searches for it again.
    m_edit->selectAll();
}

// Hides QWidget::close(), which is not virtual. The search text stays for the next open().
void FindBar::close() {
    hide();
    m_status->clear();
    m_transcript.setFocus();
}

bool FindBar::find(bool backward) {
    const QString text = m_edit->text();
    if (text.isEmpty()) {
        return false;
    }
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    bool found = m_transcript.find(text, flags);
    if (!found) {
        // Round the end (or the start) once.
        QTextCursor cursor = m_transcript.textCursor();
        // Moving the caret also drops the selection. With a single match already selected, the
        // first search forward fails, the caret goes to the start, and the second search finds the
        // same match again.
        cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        m_transcript.setTextCursor(cursor);
        found = m_transcript.find(text, flags);
    }
    m_status->setText(found ? QString() : tr("Not found"));
    // Said by a screen reader: the label's name changes.
    m_status->setAccessibleName(found ? QString() : tr("Not found: %1").arg(text));
    return found;
}

QString FindBar::statusText() const {
    return m_status->text();
}

// Keys that the edit and the buttons leave unused travel up to the bar, so Escape works from each
// of them. Returning early keeps it from going further up to the window.
void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
