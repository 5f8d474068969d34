#pragma once

#include "rules/quorvel_holiday.h"

#include <QAbstractTableModel>
#include <functional>

class QUndoStack;
class THolidayListEdit;

// One of the project's rule lists as the rows of a list view: the display text and the comment. Texts are made
// only for the rows a view paints, so a million rules cost no widget and no item. Every change of the list goes
// through here, so the views always count exactly the rows the list holds. With an undo stack set, every change
// but Reset is one step on it; a step keeps only the rules it took out or put in, never a copy of the list.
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
    // The window's stack, shared with its other lists and controls; null: changes are not undoable.
    void SetUndoStack(QUndoStack *stack) { m_undo = stack; }
    // Stands for the list's content when the window compares it with the saved one: every change gives a new
    // number, and undoing the change gives the old one back.
    quint64 Revision() const { return m_revision; }

    // Both raise EGeneralError, changing nothing, where the list would outgrow what a project may hold.
    void Append(const TQuorvelHoliday &rule);
    // One insertion for the whole list, however long. Taken over, so that its array is gone once it is in.
    void Append(THolidayList rules);
    // False, and nothing signalled, when the row already holds that rule.
    bool Replace(int row, const TQuorvelHoliday &rule);
    void Remove(int row);
    // The rows in one step, in any order; a row named twice is removed once.
    void Remove(QList<int> rows);
    // The whole list replaced, as an edit that can be undone (Reset is for a project replaced).
    void ReplaceAll(THolidayList rules);
    // For a list replaced whole elsewhere (a new or opened project). The views read the list anew even when
    // change throws half-way, so they never count rows the list no longer has.
    // The undo history then no longer fits the list and is dropped.
    void Reset(const std::function<void()> &change);

signals:
    // After every change of the list but Reset, also by an undo or a redo.
    void RulesEdited();

private:
    friend class THolidayListEdit;
    // The changes themselves, which the undo steps run both ways.
    void InsertRules(int row, THolidayList rules);
    THolidayList TakeRules(int row, int count);
    void SetRule(int row, const TQuorvelHoliday &rule);
    void SwapList(THolidayList &other);
    void Push(THolidayListEdit *edit);
    void Changed(quint64 revision);

    THolidayList &m_list;
    QString m_firstColumn;
    QUndoStack *m_undo = nullptr;
    quint64 m_revision = 0;
};
