/*
 * Keeps the rows in a fixed order: own entry if known, server, members. The two m_has flags say
 * which leading rows exist, and listRow() uses m_hasOwn to turn a session row into a list row, so
 * flags and rows must change together. Methods that change the list do so under m_updating, which
 * keeps their changes from being emitted as the person's.
 */
#include "chat/MemberPanel.h"

#include "chat/MemberListWidget.h"

#include "client/PeerEntry.h"
#include "text/VisibleText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Holds the entry's text as given, which removeMember() compares; the text on show is reworded and
// cannot serve as a key.
constexpr int kEntryRole = Qt::UserRole;

}  // namespace

MemberPanel::MemberPanel(QWidget* parent)
    : QWidget(parent),
      m_list(new MemberListWidget),
      m_all(new QPushButton(tr("A&ll"), this)),
      m_none(new QPushButton(tr("N&one"), this)) {
    auto* label = new QLabel(tr("&Members (tick who gets your lines):"), this);
    label->setBuddy(m_list);
    m_list->setObjectName(QStringLiteral("members"));
    m_list->setAccessibleName(tr("Members"));
    m_list->setAccessibleDescription(tr("Space ticks or clears the member a line is sent to"));
    m_list->setUniformItemSizes(true);
    m_all->setObjectName(QStringLiteral("all"));
    m_all->setAccessibleName(tr("Send to all"));
    m_none->setObjectName(QStringLiteral("none"));
    m_none->setAccessibleName(tr("Send to none"));
    // Outside a dialog a focused button takes only Space; a keyboard user presses Enter as well.
    m_all->setAutoDefault(true);
    m_none->setAutoDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_all);
    buttons->addWidget(m_none);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // A row's text never changes: what changed is its tick.
        const int row = m_list->row(item);
        // Told for changes made by the program too, since a screen reader has to know of them as
        // well.
        m_list->tellCheckChanged(row);
        if (!m_updating) {
            // With an own entry listed, list row 2 is reported as 2 - 1 = 1, the first member
            // after the server at 0.
            emit checkChanged(row - listRow(0), item->checkState() == Qt::Checked);
        }
    });
    // The buttons tick nothing themselves; the rows change when setAllChecked() is called.
    connect(m_all, &QPushButton::clicked, this, [this] { emit allChecked(true); });
    connect(m_none, &QPushButton::clicked, this, [this] { emit allChecked(false); });
}

QListWidgetItem* MemberPanel::makeItem(const PeerEntry& entry, bool isServer, bool checked) {
    const QString where = QStringLiteral("%1:%2").arg(entry.address).arg(entry.port);
    const QString handle = VisibleText::printable(entry.handle);
    // Handle and place go in with one arg() call, so a "%2" inside a handle is not taken for a
    // marker.
    auto* item = new QListWidgetItem(isServer ? tr("%1 (the server, %2)").arg(handle, where)
                                              : tr("%1 (%2)").arg(handle, where));
    item->setData(kEntryRole, entry.text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Set before the item is in a list, so this raises no itemChanged. The list owns the item once
    // it is inserted.
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

void MemberPanel::clear() {
    m_updating = true;
    m_list->clear();
    // Flags left set would shift the numbering and make the next setOwn() or setServer() delete a
    // row that is not theirs.
    m_hasServer = false;
    m_hasOwn = false;
    m_updating = false;
}

// Nothing is sent to yourself: the row has no check box.
void MemberPanel::setOwn(const PeerEntry& own) {
    m_updating = true;
    if (m_hasOwn) {
        // takeItem() hands the item over to the caller, who must delete it.
        delete m_list->takeItem(0);
    }
    m_hasOwn = true;
    auto* item = new QListWidgetItem(
        tr("%1 (you, %2:%3)").arg(VisibleText::printable(own.handle), own.address).arg(own.port));
    item->setData(kEntryRole, own.text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    m_list->insertItem(0, item);
    m_updating = false;
}

void MemberPanel::setServer(const PeerEntry& server, bool checked) {
    m_updating = true;
    if (m_hasServer) {
        delete m_list->takeItem(listRow(0));
    }
    m_hasServer = true;
    m_list->insertItem(listRow(0), makeItem(server, true, checked));
    // Gives the keyboard a row to start from, the server rather than the own entry; NoUpdate
    // leaves the selection as it was.
    if (m_list->currentRow() < 0) {
        m_list->setCurrentRow(listRow(0), QItemSelectionModel::NoUpdate);
    }
    m_updating = false;
}

// Appends without looking for a duplicate; an entry added twice is listed twice.
void MemberPanel::addMember(const PeerEntry& member, bool checked) {
    m_updating = true;
    m_list->addItem(makeItem(member, false, checked));
    m_updating = false;
}

void MemberPanel::removeMember(const QString& entryText) {
    m_updating = true;
    // Runs backwards so that taking a row does not shift those still to be looked at. It stops
    // above the server, which is expected to be listed: with own entry, server and two members,
    // rows 3 and 2 are visited.
    for (int row = m_list->count() - 1; row >= listRow(1); --row) {
        if (m_list->item(row)->data(kEntryRole).toString() == entryText) {
            delete m_list->takeItem(row);
        }
    }
    m_updating = false;
}

void MemberPanel::setAllChecked(bool checked) {
    m_updating = true;
    // Starts after the own entry, since setting a check state there would give it a box.
    for (int row = listRow(0); row < m_list->count(); ++row) {
        m_list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = false;
}

int MemberPanel::count() const {
    return m_list->count() - listRow(0);
}

// The row must be from 0 to count() - 1: beyond that item() returns null. The same holds for
// rowText().
bool MemberPanel::isChecked(int row) const {
    return m_list->item(listRow(row))->checkState() == Qt::Checked;
}

QString MemberPanel::rowText(int row) const {
    return m_list->item(listRow(row))->text();
}

QString MemberPanel::ownText() const {
    return m_hasOwn ? m_list->item(0)->text() : QString();
}

QListWidget* MemberPanel::list() const {
    return m_list;
}
