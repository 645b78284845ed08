#include "Roster.h"

#include <algorithm>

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

// Each run of adjacent matches is one removal for the list that shows the roster, from the back
// so that the runs in front keep their indexes. Every match of a leave shares one address, so
// the runs are few (RosterLimits::kEntriesPerAddress at most).
void Roster::removeWhere(int from, const std::function<bool(const QString&)>& matches) {
    std::vector<std::pair<int, int>> runs;
    for (int i = std::max(from, 0); i < count(); ++i) {
        if (!matches(m_entries[static_cast<size_t>(i)].text)) {
            continue;
        }
        if (!runs.empty() && runs.back().second == i - 1) {
            runs.back().second = i;
        } else {
            runs.emplace_back(i, i);
        }
    }
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        beginRemoveRows({}, run->first, run->second);
        m_entries.erase(m_entries.begin() + run->first, m_entries.begin() + run->second + 1);
        endRemoveRows();
    }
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
