#pragma once

#include <QWidget>

class MemberListWidget;
class QListWidget;
class QListWidgetItem;
class QPushButton;
struct PeerEntry;

// The member list as the window shows it: the server first, then the members in the order the
// server named them, each with a check box that says whether a line sent goes to it. The rows
// are numbered as the session's member list numbers its entries.
class MemberPanel : public QWidget {
    Q_OBJECT
public:
    explicit MemberPanel(QWidget* parent = nullptr);

    void clear();
    void setServer(const PeerEntry& server, bool checked);
    void addMember(const PeerEntry& member, bool checked);
    void removeMember(const QString& entryText);
    void setAllChecked(bool checked);

    int count() const;
    bool isChecked(int row) const;
    QString rowText(int row) const;
    QListWidget* list() const;

signals:
    // The person ticked or cleared row `row`.
    void checkChanged(int row, bool checked);
    // "All" (true) or "None" (false).
    void allChecked(bool checked);

private:
    QListWidgetItem* makeItem(const PeerEntry& entry, bool isServer, bool checked);

    MemberListWidget* m_list;
    QPushButton* m_all;
    QPushButton* m_none;
    // Changes made here, not by the person, are not reported back.
    bool m_updating = false;
    bool m_hasServer = false;
};
