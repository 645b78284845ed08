#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <functional>
#include <vector>

// The ordered entry texts of the members, entry 0 being the server itself, with the operator's
// selection flag on each. A list model, so that the window's roster list shows it directly.
class Roster : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return static_cast<int>(m_entries.size()); }
    // The empty text for an index outside the roster.
    QString at(int index) const;
    void add(const QString& text);
    void removeAt(int index);
    // Removes every entry from `from` on whose text `matches`, in one walk; the entries behind
    // move up, keeping their order and selection.
    void removeWhere(int from, const std::function<bool(const QString&)>& matches);
    bool isSelected(int index) const;
    void setSelected(int index, bool selected);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Member {
        QString text;
        bool selected = false;
    };
    std::vector<Member> m_entries;
};
