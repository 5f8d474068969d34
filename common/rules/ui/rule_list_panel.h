#pragma once

#include "rules/quorvel_holiday.h"
#include "rules/ui/quorvel_holiday_dialog.h"

#include <QWidget>

class QAction;
class QTableView;
class THolidayListModel;
class TMessageBar;

// One rule list as a page: the list view over its model, with a column of buttons beside it, and the commands
// that change the list through the rule dialog. Both the calendar's rule pages and the countdown's closed days
// are built from it.
class TRuleListPanel : public QWidget
{
    Q_OBJECT

public:
    // Beside: a column of buttons right of the list; Below: two buttons a row under it, for a narrow page.
    enum class TButtons { Beside, Below };

    // listName and panelName name the view and the button panel, as the window's tests find them; list says which
    // of the two lists the page edits, and so what the rule dialog offers.
    TRuleListPanel(THolidayListModel *model, const QString &listName, const QString &panelName,
                   TFormQuorvelHoliday::TList list, QWidget *parent = nullptr, TButtons buttons = TButtons::Beside);

    QTableView *View() const { return m_view; }
    // Above the list, hidden until the window has something to say about it that must not be missed.
    TMessageBar *MessageBar() const { return m_messageBar; }
    THolidayListModel *Model() const { return m_model; }

    // A button per action, in this order.
    void AddButtons(const QList<QAction *> &actions);

    // Each change is one step on the model's undo stack, when it has one (THolidayListModel::SetUndoStack).
    void InsertRule(const TQuorvelHoliday &start);
    void UpdateRule();
    // All the selected rows, after one question.
    void DeleteRule();
    // lastPath is where the file dialog starts, and is kept for the next import (the window's lists share it).
    void ImportRules(QString &lastPath);

    // The look after a refill: no selection, the first column as wide as its texts.
    void ShowList();
    void SelectRow(int row);
    // The rules appended from row first on, after ShowList: the first one selected, and scrolled as near the
    // top of the view as the list allows.
    void ShowAppended(int first);
    // The first of the selected rows, -1 with none.
    int SelectedRow() const;
    // Ascending.
    QList<int> SelectedRows() const;

signals:
    // After every change of the list: by the commands here, by the model's other users, by undo and redo.
    void RulesChanged();
    // What a command did, for the window's status bar.
    void StatusMessage(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    THolidayListModel *m_model;
    QTableView *m_view;
    TMessageBar *m_messageBar;
    QWidget *m_buttons;
    TButtons m_placement;
    TFormQuorvelHoliday::TList m_list;
};
