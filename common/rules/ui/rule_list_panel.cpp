#include "rules/ui/rule_list_panel.h"

#include "rules/holiday_csv.h"
#include "rules/ui/quorvel_holiday_dialog.h"
#include "rules/ui/quorvel_holiday_model.h"
#include "ui/cursor_hourglass.h"
#include "ui/dialogs.h"
#include "ui/message_bar.h"
#include "ui/run_command.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelection>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString ImportFilter = u"CSVファイル(*.CSV *.csv);;すべてのファイル(*)"_s;
const QString ImportSuffix = u"CSV"_s;

} // namespace

TRuleListPanel::TRuleListPanel(THolidayListModel *model, const QString &listName, const QString &panelName,
                               TFormQuorvelHoliday::TList list, QWidget *parent, TButtons buttons)
    : QWidget(parent), m_model(model), m_placement(buttons), m_list(list)
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    m_messageBar = new TMessageBar(this);
    m_messageBar->setObjectName(listName + u"MessageBar"_s);
    page->addWidget(m_messageBar);
    QBoxLayout *layout = buttons == TButtons::Beside ? static_cast<QBoxLayout *>(new QHBoxLayout)
                                                     : static_cast<QBoxLayout *>(new QVBoxLayout);
    layout->setContentsMargins(0, 0, 0, 0);
    page->addLayout(layout, 1);

    // A table keeps nothing per row (a tree keeps an item for every row, 40 bytes each): a million imported
    // rules cost the view no memory of their own. Its look is that of a plain list.
    m_view = new QTableView(this);
    m_view->setObjectName(listName);
    m_view->setModel(model);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setCornerButtonEnabled(false);
    m_view->setTabKeyNavigation(false); // Tab goes on to the buttons, as from any list
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection); // Shift and Ctrl, as in any list
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setColumnWidth(0, 100);
    // On a narrow page a wide comment column would only bring a horizontal scroll bar.
    if (buttons == TButtons::Beside)
        m_view->setColumnWidth(1, 200);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSectionsMovable(false);
    // A double click anywhere on the list, a row or an empty spot, changes the selected rule.
    m_view->viewport()->installEventFilter(this);
    layout->addWidget(m_view, 1);
    // Undo and redo change the list too, not only the commands here.
    connect(model, &THolidayListModel::RulesEdited, this, &TRuleListPanel::RulesChanged);

    m_buttons = new QWidget(this);
    m_buttons->setObjectName(panelName);
    QLayout *buttonLayout = buttons == TButtons::Beside ? static_cast<QLayout *>(new QVBoxLayout(m_buttons))
                                                        : static_cast<QLayout *>(new QGridLayout(m_buttons));
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_buttons);
}

void TRuleListPanel::AddButtons(const QList<QAction *> &actions)
{
    int index = 0;
    for (QAction *action : actions) {
        auto *button = new QPushButton(action->text(), m_buttons);
        button->setObjectName(u"Button"_s + action->objectName().mid(int(u"Action"_s.size())));
        button->setToolTip(action->toolTip());
        button->setStatusTip(action->statusTip());
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        if (m_placement == TButtons::Beside)
            static_cast<QVBoxLayout *>(m_buttons->layout())->addWidget(button);
        else
            static_cast<QGridLayout *>(m_buttons->layout())->addWidget(button, index / 2, index % 2);
        ++index;
    }
    if (m_placement == TButtons::Beside)
        static_cast<QVBoxLayout *>(m_buttons->layout())->addStretch();
}

bool TRuleListPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        RunCommand(window(), [this] { UpdateRule(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The model has already told the view which rows changed; what is left is the look after a refill.
void TRuleListPanel::ShowList()
{
    m_view->selectionModel()->clear();
    // The last column takes the rest of the width (stretchLastSection); an empty view keeps its widths. The
    // header measures at most resizeContentsPrecision() rows around the visible ones, however long the list.
    if (m_model->rowCount() > 0)
        m_view->resizeColumnToContents(0);
}

void TRuleListPanel::ShowAppended(int first)
{
    const QModelIndex index = m_model->index(first, 0);
    if (!index.isValid())
        return;
    // The view widens its scroll range for new rows only at its next layout: scrolled before that, a row past
    // the old end could not come to the top.
    m_view->doItemsLayout();
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void TRuleListPanel::SelectRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    if (!index.isValid())
        return;
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

int TRuleListPanel::SelectedRow() const
{
    const QList<int> rows = SelectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> TRuleListPanel::SelectedRows() const
{
    // From the selection's ranges: a list selected whole is one range, not a million indexes.
    QList<int> rows;
    const QItemSelection selection = m_view->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        if (range.left() != 0)
            continue; // whole rows are selected, so each row has a range from the first column
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TRuleListPanel::InsertRule(const TQuorvelHoliday &start)
{
    TFormQuorvelHoliday dialog(window(), start, TFormQuorvelHoliday::TPurpose::Add, m_list);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TCursorHourGlass hourGlass;
    m_model->Append(dialog.GetHolidays()); // several weeks of the month or the days of a span
    ShowList();
    SelectRow(m_model->rowCount() - 1);
}

void TRuleListPanel::UpdateRule()
{
    const THolidayList &list = m_model->Rules();
    const int row = SelectedRow();
    if (row < 0 || row >= list.size())
        return;
    TFormQuorvelHoliday dialog(window(), list.at(row), TFormQuorvelHoliday::TPurpose::Change, m_list);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TCursorHourGlass hourGlass;
    m_model->Replace(row, dialog.GetHoliday());
    ShowList();
    SelectRow(row);
}

void TRuleListPanel::DeleteRule()
{
    const THolidayList &list = m_model->Rules();
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty() || rows.last() >= list.size())
        return;
    const QString question = rows.size() == 1
                                 ? u"選択されている項目を削除します。\nよろしいですか？"_s
                                 : u"選択されている%1件の項目を削除します。\nよろしいですか？"_s.arg(rows.size());
    const QMessageBox::StandardButton answer = TDialogs::Question(
        window(), question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    TCursorHourGlass hourGlass;
    const int row = rows.first();
    m_model->Remove(rows);
    ShowList();
    if (row >= 1)
        SelectRow(row - 1);
    else if (!list.isEmpty())
        SelectRow(0);
}

void TRuleListPanel::ImportRules(QString &lastPath)
{
    const QString path = TDialogs::GetOpenFileName(window(), u"インポート"_s, lastPath, ImportFilter, ImportSuffix);
    if (path.isEmpty())
        return;
    lastPath = path;
    TCursorHourGlass hourGlass;
    // Read whole first: a bad line stops the import with the list as it was.
    THolidayCsv read = ReadHolidaysCsv(path);
    const qsizetype added = read.Rules.size();
    const int first = m_model->rowCount();
    m_model->Append(std::move(read.Rules)); // one step to undo, however many
    ShowList();
    ShowAppended(first);

    const QString rules = m_model->headerData(0, Qt::Horizontal).toString();
    QString text = added > 0 ? u"CSVファイルから%1件の%2を追加しました"_s.arg(added).arg(rules)
                             : u"CSVファイルに%1はありませんでした"_s.arg(rules);
    if (read.SkippedLines > 0)
        text += u"（%1行を読み飛ばしました）"_s.arg(read.SkippedLines);
    emit StatusMessage(text + u"。"_s);
}
