#pragma once

#include <QWidget>

class MemberListWidget;
class QListWidget;
class QListWidgetItem;
class QPushButton;
struct PeerEntry;

// The member list as the window shows it: your own entry first, marked as yours, then the
// server, then the members in the order the server named them, each with a check box that says
// whether a line sent goes to it. The rows (own entry aside) are numbered as the session's member
// list numbers its entries.
class MemberPanel : public QWidget {
    Q_OBJECT
public:
    explicit MemberPanel(QWidget* parent = nullptr);

    // Empty: nothing listed is true any more once a session has ended.
    void clear();
    void setOwn(const PeerEntry& own);
    void setServer(const PeerEntry& server, bool checked);
    void addMember(const PeerEntry& member, bool checked);
    void removeMember(const QString& entryText);
    void setAllChecked(bool checked);

    // The session's entries listed, own entry aside.
    int count() const;
    bool isChecked(int row) const;
    QString rowText(int row) const;
    // Empty when no own entry is listed.
    QString ownText() const;
    QListWidget* list() const;

signals:
    // The person ticked or cleared row `row`.
    void checkChanged(int row, bool checked);
    // "All" (true) or "None" (false).
    void allChecked(bool checked);

private:
    QListWidgetItem* makeItem(const PeerEntry& entry, bool isServer, bool checked);
    // The list's row of the session's entry `row`.
    int listRow(int row) const { return row + (m_hasOwn ? 1 : 0); }

    MemberListWidget* m_list;
    QPushButton* m_all;
    QPushButton* m_none;
    // Changes made here, not by the person, are not reported back.
    bool m_updating = false;
    bool m_hasServer = false;
    bool m_hasOwn = false;
};
