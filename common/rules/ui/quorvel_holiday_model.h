#pragma once

#include "rules/quorvel_holiday.h"

#include <QAbstractTableModel>
#include <functional>

// One of the project's rule lists as the rows of a list view: the display text and the comment. Texts are made
// only for the rows a view paints, so a million rules cost no widget and no item. Every change of the list goes
// through here, so the views always count exactly the rows the list holds.
class THolidayListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    THolidayListModel(THolidayList &list, const QString &firstColumn, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const THolidayList &Rules() const { return m_list; }

    // Both raise EGeneralError, changing nothing, where the list would outgrow what a project may hold.
    void Append(const TQuorvelHoliday &rule);
    // One insertion for the whole list, however long. Taken over, so that its array is gone once it is in.
    void Append(THolidayList rules);
    // False, and nothing signalled, when the row already holds that rule.
    bool Replace(int row, const TQuorvelHoliday &rule);
    void Remove(int row);
    // For a list replaced whole elsewhere (a new or opened project). The views read the list anew even when
    // change throws half-way, so they never count rows the list no longer has.
    void Reset(const std::function<void()> &change);

private:
    THolidayList &m_list;
    QString m_firstColumn;
};
