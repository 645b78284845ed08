#include "chat/JoinDialog.h"

#include "chat/PortSpinBox.h"
#include "client/ClientOptions.h"
#include "net/LocalAddress.h"
#include "text/HandleName.h"
#include "text/WidthFolding.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Often enough that the bar moves smoothly over the five seconds.
constexpr int kProgressStepMs = 100;

}  // namespace

JoinDialog::JoinDialog(const QStringList& ownAddresses, QWidget* parent)
    : QDialog(parent),
      m_serverAddress(new QLineEdit(this)),
      m_serverPort(new PortSpinBox(this)),
      m_handle(new QLineEdit(this)),
      m_ownAddress(new QComboBox(this)),
      m_status(new QLabel(this)),
      m_progress(new QProgressBar(this)),
      m_join(new QPushButton(tr("&Join"), this)) {
    setWindowTitle(tr("Join a Tavrik chat"));
    setObjectName(QStringLiteral("joinDialog"));

    m_serverAddress->setObjectName(QStringLiteral("serverAddress"));
    m_serverAddress->setAccessibleName(tr("Server address"));
    m_serverAddress->setPlaceholderText(tr("for example 192.168.0.2"));
    m_serverAddress->setMaxLength(15);
    m_serverPort->setObjectName(QStringLiteral("serverPort"));
    m_serverPort->setAccessibleName(tr("Server port"));
    m_serverPort->setRange(1, 65535);
    m_serverPort->setValue(JoinRequest::kDefaultServerPort);
    // The spin box's own line, which a screen reader meets as a part of its own.
    m_serverPort->findChild<QLineEdit*>()->setAccessibleName(tr("Server port"));
    m_handle->setObjectName(QStringLiteral("handle"));
    m_handle->setAccessibleName(tr("Your handle"));
    m_handle->setMaxLength(static_cast<int>(ClientOptions::kHandleLimit));
    // The handle ends at the first "/" of an entry.
    m_handle->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^/]*")), m_handle));
    m_ownAddress->setObjectName(QStringLiteral("ownAddress"));
    m_ownAddress->setAccessibleName(tr("Your address"));
    m_ownAddress->addItems(ownAddresses);
    // Another address may be typed: on one machine a client joins from 127.0.0.2 and the like.
    m_ownAddress->setEditable(true);
    // The line inside the box is where the typing goes, and what a screen reader stops at.
    m_ownAddress->lineEdit()->setAccessibleName(tr("Your address"));
    m_ownAddress->setInsertPolicy(QComboBox::NoInsert);

    auto* form = new QFormLayout;
    form->addRow(tr("&Server address:"), m_serverAddress);
    form->addRow(tr("&Port:"), m_serverPort);
    form->addRow(tr("Your &handle:"), m_handle);
    form->addRow(tr("Your &address:"), m_ownAddress);

    m_status->setObjectName(QStringLiteral("joinStatus"));
    m_status->setAccessibleDescription(tr("Join status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_status->setMinimumWidth(360);
    m_progress->setObjectName(QStringLiteral("joinProgress"));
    m_progress->setAccessibleName(tr("Time left for the server's answer"));
    m_progress->setTextVisible(false);
    m_progress->hide();

    m_join->setObjectName(QStringLiteral("join"));
    m_join->setDefault(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_join, QDialogButtonBox::AcceptRole);
    QPushButton* quit = buttons->addButton(tr("&Quit"), QDialogButtonBox::RejectRole);
    quit->setObjectName(QStringLiteral("quit"));
    connect(m_join, &QPushButton::clicked, this, &JoinDialog::onJoin);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addWidget(buttons);

    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        m_progress->setValue(
            static_cast<int>(std::min<qint64>(m_waitingSince.elapsed(), m_answerWaitMs)));
    });
}

// The focus goes to the server address while that is empty, otherwise to the handle. The request's
// ownPort has no field here and is dropped.
void JoinDialog::setRequest(const JoinRequest& request) {
    m_serverAddress->setText(request.serverAddress);
    m_serverPort->setValue(request.serverPort);
    m_handle->setText(request.handle);
    // Without a remembered address, the first: the default route's.
    if (request.ownAddress.isEmpty()) {
        m_ownAddress->setCurrentIndex(0);
    } else {
        // As the box is editable, this also takes an address that is not in the list.
        m_ownAddress->setCurrentText(request.ownAddress);
    }
    (request.serverAddress.isEmpty() ? m_serverAddress : m_handle)->setFocus();
}

// Addresses typed with an input method in its full-width mode are the ones meant.
JoinRequest JoinDialog::request() const {
    return {WidthFolding::fold(m_serverAddress->text()).trimmed(),
            static_cast<quint16>(m_serverPort->value()), m_handle->text(),
            WidthFolding::fold(m_ownAddress->currentText()).trimmed()};
}

// The fields stay enabled after the signal until showWaiting() is called.
void JoinDialog::onJoin() {
    if (const QString wrong = problem(); !wrong.isEmpty()) {
        showOutcome(wrong);
        return;
    }
    emit joinRequested(request());
}

QString JoinDialog::problem() const {
    if (!isDottedIPv4(request().serverAddress)) {
        return tr(
            "Give the server's address as four numbers with dots, for example "
            "192.168.0.2.");
    }
    if (m_handle->text().isEmpty()) {
        return tr("Give your handle: the name the others see, 1 to %1 characters.")
            .arg(ClientOptions::kHandleLimit);
    }
    // Also a handle that was remembered, or set without typing, which the box did not check.
    if (QString refused = HandleName::refusal(m_handle->text()); !refused.isEmpty()) {
        return refused;
    }
    if (!isDottedIPv4(request().ownAddress)) {
        return tr("Give your own address as four numbers with dots, one of this computer's.");
    }
    return {};
}

// Calling it again starts a new wait: the range, the clock and the timer are all set afresh.
void JoinDialog::showWaiting(const QString& words, int answerWaitMs) {
    showStatus(words);
    setFieldsEnabled(false);
    m_answerWaitMs = answerWaitMs;
    m_progress->setRange(0, answerWaitMs);
    m_progress->setValue(0);
    m_progress->show();
    m_waitingSince.start();
    m_progressTimer.start(kProgressStepMs);
}

// Also used by onJoin() for a faulty field, when no wait is running; stopping the timer and hiding
// the bar then change nothing.
void JoinDialog::showOutcome(const QString& words) {
    showStatus(words);
    m_progressTimer.stop();
    m_progress->hide();
    // Has to come before setFocus() below, since a disabled button can not take the focus.
    setFieldsEnabled(true);
    m_join->setText(tr("&Try again"));
    m_join->setFocus();
}

QString JoinDialog::statusText() const {
    return m_status->text();
}

// Join is locked along with the fields, so no second request can go out during a wait; Quit is
// left out and stays usable. The casts give the list the one element type it needs.
void JoinDialog::setFieldsEnabled(bool enabled) {
    for (QWidget* field : {static_cast<QWidget*>(m_serverAddress),
                           static_cast<QWidget*>(m_serverPort), static_cast<QWidget*>(m_handle),
                           static_cast<QWidget*>(m_ownAddress), static_cast<QWidget*>(m_join)}) {
        field->setEnabled(enabled);
    }
}

void JoinDialog::showStatus(const QString& words) {
    // A label's new text is announced to a screen reader as a change of its name.
    m_status->setText(words);
}
