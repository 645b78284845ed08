/*
 * Checks the line at each edit and hands a sendable one on as a signal. A change of the text runs
 * onTextChanged(), which refreshes the counter, the problem text and the Send button together.
 * Enter and the button both end in onSend(), which emits sendRequested() and then clears the edit;
 * that clearing runs the same refresh again.
 */
#include "chat/MessageLine.h"

#include "client/ChatSession.h"
#include "text/CodePoints.h"
#include "text/Cp932.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MessageLine::MessageLine(QWidget* parent)
    : QWidget(parent),
      m_edit(new QLineEdit(this)),
      m_counter(new QLabel(this)),
      m_problem(new QLabel(this)),
      m_send(new QPushButton(tr("&Send"), this)) {
    auto* label = new QLabel(tr("M&essage:"), this);
    // The buddy is what lets Alt+E, the label's mnemonic, move the focus to the edit.
    label->setBuddy(m_edit);
    m_edit->setObjectName(QStringLiteral("message"));
    m_edit->setAccessibleName(tr("Message"));
    m_edit->setMaxLength(static_cast<int>(ChatSession::kMessageLimit));
    m_counter->setObjectName(QStringLiteral("counter"));
    m_counter->setAccessibleDescription(tr("Characters used of the line"));
    m_problem->setObjectName(QStringLiteral("messageProblem"));
    m_problem->setAccessibleDescription(tr("Problem with the message"));
    m_problem->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    m_send->setObjectName(QStringLiteral("send"));
    m_send->setAccessibleName(tr("Send"));
    // Enter on the focused button too, not only Space.
    m_send->setAutoDefault(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_edit, 0, 1);
    layout->addWidget(m_counter, 0, 2);
    layout->addWidget(m_send, 0, 3);
    layout->addWidget(m_problem, 1, 1, 1, 3);

    connect(m_edit, &QLineEdit::textChanged, this, &MessageLine::onTextChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, &MessageLine::onSend);
    connect(m_send, &QPushButton::clicked, this, &MessageLine::onSend);
    // A new edit emits no textChanged, so without this call the counter would be blank and Send
    // enabled on an empty line.
    onTextChanged({});
}

QString MessageLine::problemText() const {
    // isHidden() tells whether the label itself was hidden; isVisible() would also be false while
    // the window is not shown.
    return m_problem->isHidden() ? QString() : m_problem->text();
}

QString MessageLine::counterText() const {
    return m_counter->text();
}

void MessageLine::onTextChanged(const QString& text) {
    m_counter->setText(
        QStringLiteral("%1/%2").arg(CodePoints::count(text)).arg(ChatSession::kMessageLimit));
    const QString refusal = Cp932::lineRefusal(text);
    m_problem->setText(refusal);
    m_problem->setHidden(refusal.isEmpty());
    m_send->setEnabled(!text.isEmpty() && refusal.isEmpty());
}

void MessageLine::onSend() {
    const QString text = m_edit->text();
    // Enter emits returnPressed even while Send is disabled, so the conditions of onTextChanged()
    // are tested again here.
    if (text.isEmpty() || !Cp932::lineRefusal(text).isEmpty()) {
        return;
    }
    emit sendRequested(text);
    m_edit->clear();
}
