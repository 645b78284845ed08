#include "Roster.h"

QString Roster::at(int index) const {
    if (index < 0 || index >= count()) {
        return {};
    }
    return m_entries[static_cast<size_t>(index)].text;
}

void Roster::add(const QString& text) {
    beginInsertRows({}, count(), count());
    m_entries.push_back({text, false});
    endInsertRows();
}

void Roster::removeAt(int index) {
    if (index < 0 || index >= count()) {
        return;
    }
    beginRemoveRows({}, index, index);
    m_entries.erase(m_entries.begin() + index);
    endRemoveRows();
}

bool Roster::isSelected(int index) const {
    return index >= 0 && index < count() && m_entries[static_cast<size_t>(index)].selected;
}

void Roster::setSelected(int index, bool selected) {
    if (index >= 0 && index < count()) {
        m_entries[static_cast<size_t>(index)].selected = selected;
    }
}

int Roster::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant Roster::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || index.parent().isValid()) {
        return {};
    }
    return at(index.row());
}
