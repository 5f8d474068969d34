#include "rules/ui/quorvel_holiday_model.h"

#include <QScopeGuard>

#include <algorithm>

using namespace Qt::StringLiterals;

THolidayListModel::THolidayListModel(THolidayList &list, const QString &firstColumn, QObject *parent)
    : QAbstractTableModel(parent)
    , m_list(list)
    , m_firstColumn(firstColumn)
{
}

int THolidayListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_list.size());
}

int THolidayListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant THolidayListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const TQuorvelHoliday &rule = m_list.at(index.row());
    return index.column() == 0 ? rule.GetDisplayText() : rule.Comment;
}

QVariant THolidayListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? m_firstColumn : u"コメント"_s;
}

Qt::ItemFlags THolidayListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return QAbstractTableModel::flags(index);
    // Lets the tree view skip asking each row for children.
    return QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
}

void THolidayListModel::Append(const TQuorvelHoliday &rule)
{
    CheckHolidayListSize(m_list.size() + 1, m_firstColumn);
    const int row = int(m_list.size());
    beginInsertRows({}, row, row);
    m_list.append(rule);
    endInsertRows();
}

void THolidayListModel::Append(THolidayList rules)
{
    if (rules.isEmpty())
        return;
    // A list longer than a project may hold could be saved but not opened again.
    CheckHolidayListSize(m_list.size() + rules.size(), m_firstColumn);
    const int first = int(m_list.size());
    beginInsertRows({}, first, first + int(rules.size()) - 1);
    if (m_list.size() >= rules.size()) {
        m_list.append(std::move(rules));
    } else {
        // The longer list takes the shorter one and turns it to the front: its block grows in place, where a
        // second long list built beside it would double the memory of a large import.
        const qsizetype before = m_list.size();
        rules.append(std::move(m_list));
        std::rotate(rules.begin(), rules.end() - before, rules.end());
        m_list = std::move(rules);
    }
    endInsertRows();
}

bool THolidayListModel::Replace(int row, const TQuorvelHoliday &rule)
{
    if (m_list.at(row) == rule)
        return false;
    m_list[row] = rule;
    emit dataChanged(index(row, 0), index(row, 1), {Qt::DisplayRole});
    return true;
}

void THolidayListModel::Remove(int row)
{
    beginRemoveRows({}, row, row);
    m_list.removeAt(row);
    endRemoveRows();
}

void THolidayListModel::Reset(const std::function<void()> &change)
{
    beginResetModel();
    const auto end = qScopeGuard([this] { endResetModel(); });
    change();
}
