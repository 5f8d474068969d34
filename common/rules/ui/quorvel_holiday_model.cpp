#include "rules/ui/quorvel_holiday_model.h"

#include <QScopeGuard>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <memory>
#include <utility>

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

namespace {

// Numbers the lists' states across the window's lists: a number is never given twice, so an undo that brings a
// number back brings back the list it stood for.
quint64 NextRevision()
{
    static quint64 last = 0;
    return ++last;
}

} // namespace

// One undoable change. Ranges are put in (or taken out) by redo and taken out (or put back) by undo; each range
// holds its rules only while they are out of the list, so a step of a million rules costs one list, not two.
class THolidayListEdit final : public QUndoCommand
{
public:
    enum class TKind { Insert, Remove, Set, Swap };

    struct TRange
    {
        int Row;
        int Count;
        THolidayList Rules;
    };

    THolidayListEdit(THolidayListModel *model, TKind kind, const QString &text)
        : QUndoCommand(text), m_model(model), m_kind(kind), m_before(model->m_revision)
    {
    }

    void redo() override
    {
        Run(true);
        if (m_after == 0)
            m_after = NextRevision();
        m_model->Changed(m_after);
    }

    void undo() override
    {
        Run(false);
        m_model->Changed(m_before);
    }

    // Ascending and apart from each other, in the rows of the list where they are in.
    QList<TRange> Ranges;
    // Set: the one rule not in the row now; Swap: the list not in the model now.
    THolidayList List;

private:
    void Run(bool forward)
    {
        switch (m_kind) {
        case TKind::Set: {
            const TQuorvelHoliday current = m_model->m_list.at(Ranges.first().Row);
            m_model->SetRule(Ranges.first().Row, List.first());
            List.first() = current;
            return;
        }
        case TKind::Swap:
            m_model->SwapList(List);
            return;
        case TKind::Insert:
        case TKind::Remove:
            break;
        }
        if ((m_kind == TKind::Insert) == forward) {
            for (TRange &range : Ranges)
                m_model->InsertRules(range.Row, std::exchange(range.Rules, {}));
        } else {
            // From the end, so that the rows of the ranges still to go stay where they are.
            for (auto range = Ranges.rbegin(); range != Ranges.rend(); ++range)
                range->Rules = m_model->TakeRules(range->Row, range->Count);
        }
    }

    THolidayListModel *m_model;
    TKind m_kind;
    quint64 m_before;
    quint64 m_after = 0;
};

void THolidayListModel::Push(THolidayListEdit *edit)
{
    if (m_undo) {
        m_undo->push(edit); // runs it
        return;
    }
    const std::unique_ptr<THolidayListEdit> once(edit);
    once->redo();
}

void THolidayListModel::Changed(quint64 revision)
{
    m_revision = revision;
    emit RulesEdited();
}

void THolidayListModel::InsertRules(int row, THolidayList rules)
{
    if (rules.isEmpty())
        return;
    const qsizetype before = m_list.size();
    beginInsertRows({}, row, row + int(rules.size()) - 1);
    if (before >= rules.size()) {
        m_list.append(std::move(rules));
    } else {
        // The longer list takes the shorter one and turns it to the front: its block grows in place, where a
        // second long list built beside it would double the memory of a large import.
        rules.append(std::move(m_list));
        std::rotate(rules.begin(), rules.end() - before, rules.end());
        m_list = std::move(rules);
    }
    if (row < before)
        std::rotate(m_list.begin() + row, m_list.begin() + before, m_list.end());
    endInsertRows();
}

THolidayList THolidayListModel::TakeRules(int row, int count)
{
    THolidayList taken;
    if (count <= 0)
        return taken;
    beginRemoveRows({}, row, row + count - 1);
    if (count > m_list.size() - count) {
        // Most of the list goes: the rest is copied out instead, and the list's own block becomes the taken one.
        taken = std::move(m_list);
        m_list = taken.first(row);
        m_list.append(taken.sliced(row + count));
        taken.remove(row + count, taken.size() - row - count);
        taken.remove(0, row);
    } else {
        taken = m_list.sliced(row, count);
        m_list.remove(row, count);
    }
    endRemoveRows();
    return taken;
}

void THolidayListModel::SetRule(int row, const TQuorvelHoliday &rule)
{
    m_list[row] = rule;
    emit dataChanged(index(row, 0), index(row, 1), {Qt::DisplayRole});
}

void THolidayListModel::SwapList(THolidayList &other)
{
    beginResetModel();
    m_list.swap(other);
    endResetModel();
}

void THolidayListModel::Append(const TQuorvelHoliday &rule)
{
    Append(THolidayList{rule});
}

void THolidayListModel::Append(THolidayList rules)
{
    if (rules.isEmpty())
        return;
    // A list longer than a project may hold could be saved but not opened again.
    CheckHolidayListSize(m_list.size() + rules.size(), m_firstColumn);
    auto *edit = new THolidayListEdit(this, THolidayListEdit::TKind::Insert, u"%1の追加"_s.arg(m_firstColumn));
    const int count = int(rules.size());
    edit->Ranges = {{int(m_list.size()), count, std::move(rules)}};
    Push(edit);
}

bool THolidayListModel::Replace(int row, const TQuorvelHoliday &rule)
{
    if (m_list.at(row) == rule)
        return false;
    auto *edit = new THolidayListEdit(this, THolidayListEdit::TKind::Set, u"%1の修正"_s.arg(m_firstColumn));
    edit->Ranges = {{row, 1, {}}};
    edit->List = {rule};
    Push(edit);
    return true;
}

void THolidayListModel::Remove(int row)
{
    Remove(QList<int>{row});
}

void THolidayListModel::Remove(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty())
        return;
    auto *edit = new THolidayListEdit(this, THolidayListEdit::TKind::Remove, u"%1の削除"_s.arg(m_firstColumn));
    // Runs of neighbouring rows go as one range. Rows are those before the removal, and undo puts the ranges
    // back from the first on, so each lands in its old rows.
    for (const int row : std::as_const(rows)) {
        if (!edit->Ranges.isEmpty() && edit->Ranges.last().Row + edit->Ranges.last().Count == row)
            ++edit->Ranges.last().Count;
        else
            edit->Ranges.append({row, 1, {}});
    }
    Push(edit);
}

void THolidayListModel::ReplaceAll(THolidayList rules)
{
    CheckHolidayListSize(rules.size(), m_firstColumn);
    auto *edit = new THolidayListEdit(this, THolidayListEdit::TKind::Swap, u"%1の置き換え"_s.arg(m_firstColumn));
    edit->List = std::move(rules);
    Push(edit);
}

void THolidayListModel::Reset(const std::function<void()> &change)
{
    if (m_undo)
        m_undo->clear();
    beginResetModel();
    // No RulesEdited: a project replaced is no edit.
    m_revision = NextRevision();
    const auto end = qScopeGuard([this] { endResetModel(); });
    change();
}
