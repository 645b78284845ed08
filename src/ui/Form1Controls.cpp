/*
 * Builds the main window's child widgets at fixed places given in twips and switches them between
 * two states, before and after the server starts. The constructor makes the widgets children of
 * the window, so Qt deletes them with it and the pointers kept here only borrow them. Form1 then
 * calls showRoster and setLoadedState, and Form1View passes on setStartedState. Selection travels
 * from the list to the Roster through the connection that showRoster makes.
 */
#include "ui/Form1Controls.h"

#include "core/Roster.h"
#include "ui/AccessibleRoles.h"
#include "desktop/ChatAnnouncer.h"
#include "ui/TranscriptFeed.h"
#include "ui/Twips.h"

#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Shared by the handle and the port: with no validator set, the port box takes ten characters of
// any kind, so a reader of its text must not count on digits.
constexpr int kNameLength = 10;
constexpr int kMessageLength = 50;

QLabel* makeLabel(const QString& caption, const char* name, QRect geometry, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

QLineEdit* makeTextBox(int maxLength, const char* name, QRect geometry, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    box->setGeometry(geometry);
    return box;
}

QPushButton* makeButton(const QString& caption, const char* name, QRect geometry, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

}  // namespace

// Each caption names its box for a screen reader too: the label is the box's buddy, which adds
// no shortcut, as no caption has a mnemonic.
Form1Controls::Form1Controls(QWidget& window) : m_window(window) {
    AccessibleRoles::install();
    QWidget* const parent = &window;
    QLabel* label5 = makeLabel(QStringLiteral("Handle Name"), "Label5",
                               Twips::rect(120, 180, 1035, 195), parent);
    m_handle = makeTextBox(kNameLength, "Handle", Twips::rect(1200, 120, 1215, 270), parent);
    label5->setBuddy(m_handle);
    QLabel* label1 = makeLabel(QStringLiteral("Server Port"), "Label1",
                               Twips::rect(2460, 180, 1035, 195), parent);
    m_serverPort =
        makeTextBox(kNameLength, "ServerPort", Twips::rect(3540, 120, 1215, 270), parent);
    label1->setBuddy(m_serverPort);
    m_cmdSet =
        makeButton(QStringLiteral("Set"), "CmdSet", Twips::rect(4860, 120, 555, 255), parent);
    QLabel* label4 = makeLabel(QStringLiteral("Send String"), "Label4",
                               Twips::rect(120, 600, 1035, 195), parent);
    m_strings = makeTextBox(kMessageLength, "Strings", Twips::rect(1200, 540, 3555, 270), parent);
    label4->setBuddy(m_strings);
    m_cmdGo = makeButton(QStringLiteral("Go"), "CmdGo", Twips::rect(4860, 540, 555, 255), parent);

    m_all = new QPlainTextEdit(parent);
    m_all->setObjectName(QStringLiteral("All"));
    m_all->setGeometry(Twips::rect(120, 960, 5295, 2295));
    m_all->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on along the tab order here too, as in every other control.
    m_all->setTabChangesFocus(true);
    m_all->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_all->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The transcript and the roster have no caption on the window: named for a screen reader.
    m_all->setAccessibleName(tr("Transcript"));
    // Needs m_all to exist. Visibility is handed over as a question, not a value, because it
    // changes whenever the window goes to the tray; the captured pointer stays good after the
    // constructor returns.
    m_transcript = new TranscriptFeed(
        *m_all, [parent] { return parent->isVisible(); }, parent);

    m_userList = new QListView(parent);
    m_userList->setObjectName(QStringLiteral("UserList"));
    m_userList->setGeometry(Twips::rect(5580, 120, 2295, 3180));
    m_userList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_userList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_userList->setUniformItemSizes(true);
    m_userList->setAccessibleName(tr("Roster"));
    m_announcer = new ChatAnnouncer(window, *m_all);

    QWidget::setTabOrder(m_handle, m_serverPort);
    QWidget::setTabOrder(m_serverPort, m_cmdSet);
    QWidget::setTabOrder(m_cmdSet, m_strings);
    QWidget::setTabOrder(m_strings, m_cmdGo);
    QWidget::setTabOrder(m_cmdGo, m_all);
    QWidget::setTabOrder(m_all, m_userList);
}

void Form1Controls::showRoster(Roster& roster) {
    m_userList->setModel(&roster);
    // setModel gives the list a new selection model, so the connection has to come after it. The
    // lambda keeps a reference to the roster, which must therefore outlive the list's last
    // selection change.
    QObject::connect(m_userList->selectionModel(), &QItemSelectionModel::selectionChanged,
                     &m_window,
                     [&roster](const QItemSelection& selected, const QItemSelection& deselected) {
                         // The signal carries only the difference: with rows 1 and 3 selected, a
                         // click on 3 brings row 3 in deselected and nothing in selected, so row 1
                         // keeps its mark in the roster.
                         for (const QModelIndex& index : deselected.indexes()) {
                             roster.setSelected(index.row(), false);
                         }
                         for (const QModelIndex& index : selected.indexes()) {
                             roster.setSelected(index.row(), true);
                         }
                     });
}

// The loop turns off the text boxes first, then the handle and the port come back on; in the other
// order it would undo them. The message box and the transcript stay disabled. Go is no text box
// and is named by itself, while Set is left alone, since a click on it starts the server.
void Form1Controls::setLoadedState() {
    for (QWidget* control : m_window.findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)) {
            control->setEnabled(false);
        }
    }
    m_cmdGo->setEnabled(false);
    m_handle->setEnabled(true);
    m_serverPort->setEnabled(true);
}

void Form1Controls::setStartedState() {
    m_handle->setEnabled(false);
    m_serverPort->setEnabled(false);
    m_cmdSet->setEnabled(false);
    // Qt gives no focus to a disabled widget, so this has to come before Form1View::focusMessage
    // can have an effect.
    m_strings->setEnabled(true);
    m_userList->setEnabled(true);
    m_cmdGo->setEnabled(true);
    m_all->setEnabled(true);
}
