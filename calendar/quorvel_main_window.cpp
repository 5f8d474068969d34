#include "quorvel_main_window.h"

#include "core/file_utility.h"
#include "core/japan_time.h"
#include "core/pelmora_error.h"
#include "core/text_utilities.h"
#include "quorvel_ics_dialog.h"
#include "rules/closed_days_calendar.h"
#include "rules/national_holidays.h"
#include "rules/ui/quorvel_holiday_model.h"
#include "rules/ui/quorvel_national_holidays_dialog.h"
#include "rules/ui/rule_list_panel.h"
#include "ui/cursor_hourglass.h"
#include "ui/dialogs.h"
#include "ui/edit_warning.h"
#include "ui/html_tag_dialog.h"
#include "ui/message_bar.h"
#include "ui/preview_browser.h"
#include "ui/run_command.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QUndoStack>
#include <QToolBar>
#include <QToolButton>
#include <QTableView>
#include <QTimeEdit>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString ProjectFilter = u"Quorvelプロジェクトファイル(*.QVL *.qvl);;すべてのファイル(*)"_s;
const QString ProjectSuffix = u"QVL"_s;
const QString IcsFilter = u"iCalendarファイル (*.ics)"_s;
const QString IcsSuffix = u"ics"_s;
// X-WR-CALNAME of a project never saved: what the program makes, as the calendar apps list it.
const QString UnsavedCalendarName = u"営業日カレンダー"_s;

QString DayText(const QDate &date)
{
    return QLocale(QLocale::Japanese).toString(date, u"yyyy年M月d日（ddd）"_s);
}

// What the day menu says of each choice: the action's name, the word in the status text, the menu's caption.
struct TChoiceTexts
{
    QString Name;
    QString Word;
    QString Caption;
};

TChoiceTexts ChoiceTexts(TDayChoice choice)
{
    switch (choice) {
    case TDayChoice::Close:
        return {u"Close"_s, u"休業日"_s, u"休業日にする(&H)"_s};
    case TDayChoice::NoShip:
        return {u"NoShip"_s, u"発送休み"_s, u"発送休みにする(&S)"_s};
    case TDayChoice::Short:
        return {u"Short"_s, u"短縮営業"_s, u"短縮営業にする(&T)…"_s};
    case TDayChoice::Open:
        break;
    }
    return {u"Open"_s, u"営業日"_s, u"営業日にする(&O)"_s};
}

// The end of a short day for one date; nullopt when the user cancels.
std::optional<QTime> AskShortUntil(QWidget *parent, const QDate &date)
{
    QDialog dialog(parent);
    dialog.setObjectName(u"FormShortUntil"_s);
    dialog.setWindowTitle(u"短縮営業"_s);
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(u"%1の営業終了時刻(&E):"_s.arg(DayText(date)), &dialog);
    auto *edit = new QTimeEdit(TFormQuorvelHoliday::DefaultUntil(), &dialog);
    edit->setObjectName(u"TimeEditShortUntil"_s);
    edit->setDisplayFormat(u"H:mm"_s);
    label->setBuddy(edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->time();
}

} // namespace

TFormQuorvelMain::TFormQuorvelMain(QWidget *parent)
    : TMainFrame(u"Quorvel"_s, m_config,
                 {u"ActionHelpHelp"_s, QString(), TQuorvelConfig::GetConfigFileName(),
                  u"プロジェクトを新規に作成します。"_s, ProjectFilter, ProjectSuffix},
                 parent)
{
    setObjectName(u"FormQuorvelMain"_s);
    BuildControls();
    BuildActions();
    resize(DesignWidth, DesignHeight);
    // Before the settings are read, as the project already is.
    PageControl1->setCurrentIndex(0);
    TPreviewBrowser::SetMessageHandler(CppWebBrowser1, [this](const QUrlQuery &query) { PreviewMessage(query); });
    StartFrame();
}

TFormQuorvelMain::~TFormQuorvelMain()
{
    // The models read the project's lists, which go before the views do: the views let go of them first.
    m_holidayPage->View()->setModel(nullptr);
    m_exceptionPage->View()->setModel(nullptr);
}

QLineEdit *TFormQuorvelMain::AddLabelledEdit(QWidget *page, QGridLayout *layout, int row, int column,
                                             const QString &name, const QString &label)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    edit->setMaxLength(std::numeric_limits<int>::max());
    auto *caption = new QLabel(label, page);
    caption->setObjectName(name + u"Label"_s);
    caption->setBuddy(edit);
    if (row > 0)
        caption->setContentsMargins(0, 6, 0, 0); // a gap between one row of edits and the next row's labels
    layout->addWidget(caption, row, column);
    layout->addWidget(edit, row + 1, column);
    connect(edit, &QLineEdit::textChanged, this, &TFormQuorvelMain::DocumentEdited);
    return edit;
}

TRuleListPanel *TFormQuorvelMain::AddRulePage(const QString &pageName, const QString &caption,
                                              const QString &listName, THolidayListModel *model,
                                              const QString &panelName, TFormQuorvelHoliday::TList list)
{
    auto *page = new TRuleListPanel(model, listName, panelName, list, PageControl1);
    page->setObjectName(pageName);
    connect(page, &TRuleListPanel::RulesChanged, this, &TFormQuorvelMain::RulesChanged);
    connect(page, &TRuleListPanel::StatusMessage, this, &TFormQuorvelMain::SetStatusText);
    PageControl1->addTab(page, caption);
    return page;
}

void TFormQuorvelMain::BuildLayoutPage()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName(u"TabSheetLayout"_s);
    auto *layout = new QGridLayout(page);
    layout->setVerticalSpacing(2);
    layout->setHorizontalSpacing(12);
    const auto addLabel = [&](QWidget *control, const QString &text, int row, int column, int columnSpan = 1) {
        auto *caption = new QLabel(text, page);
        caption->setObjectName(control->objectName() + u"Label"_s);
        caption->setBuddy(control);
        if (row > 0)
            caption->setContentsMargins(0, 6, 0, 0);
        layout->addWidget(caption, row, column, 1, columnSpan);
    };

    SpinEditLayoutMonths = new QSpinBox(page);
    SpinEditLayoutMonths->setObjectName(u"SpinEditLayoutMonths"_s);
    SpinEditLayoutMonths->setRange(1, TQuorvelLayout::MaxMonths);
    SpinEditLayoutMonths->setSuffix(u"か月"_s);
    SpinEditLayoutMonths->setInputMethodHints(Qt::ImhPreferLatin);
    addLabel(SpinEditLayoutMonths, u"表示する月数"_s, 0, 0);
    layout->addWidget(SpinEditLayoutMonths, 1, 0);
    connect(SpinEditLayoutMonths, &QSpinBox::valueChanged, this, &TFormQuorvelMain::DocumentEdited);
    TrackUndo(SpinEditLayoutMonths, u"表示する月数"_s);

    ComboBoxLayoutWeekStart = new QComboBox(page);
    ComboBoxLayoutWeekStart->setObjectName(u"ComboBoxLayoutWeekStart"_s);
    ComboBoxLayoutWeekStart->addItems({u"日曜日"_s, u"月曜日"_s}); // the index is the page's weekStart
    addLabel(ComboBoxLayoutWeekStart, u"週の始まり"_s, 0, 1);
    layout->addWidget(ComboBoxLayoutWeekStart, 1, 1);
    connect(ComboBoxLayoutWeekStart, &QComboBox::currentIndexChanged, this, &TFormQuorvelMain::DocumentEdited);
    TrackUndo(ComboBoxLayoutWeekStart, u"週の始まり"_s);

    EditLayoutLegend = new QLineEdit(page);
    EditLayoutLegend->setObjectName(u"EditLayoutLegend"_s);
    EditLayoutLegend->setMaxLength(std::numeric_limits<int>::max());
    EditLayoutLegend->setPlaceholderText(u"例: <span class=\"holiday\">　</span> 休業日"_s);
    // Across the page: in the first column alone, the long label would widen the month count's box.
    addLabel(EditLayoutLegend, u"凡例 (カレンダーの下に表示。HTMLも使えます)"_s, 2, 0, 3);
    layout->addWidget(EditLayoutLegend, 3, 0, 1, 3);
    connect(EditLayoutLegend, &QLineEdit::textChanged, this, &TFormQuorvelMain::DocumentEdited);
    ButtonKindLegend = new QPushButton(u"種類の凡例を入れる(&K)"_s, page);
    ButtonKindLegend->setObjectName(u"ButtonKindLegend"_s);
    const QString legendHint = u"定休日で使っている種類（休業日・発送休み・短縮営業）の凡例と、"
                               "本日の営業状況を表示する要素を凡例に入れます。"_s;
    ButtonKindLegend->setToolTip(legendHint);
    ButtonKindLegend->setStatusTip(legendHint);
    ButtonKindLegend->setAutoDefault(false);
    layout->addWidget(ButtonKindLegend, 4, 0, 1, 3, Qt::AlignLeft);
    connect(ButtonKindLegend, &QPushButton::clicked, this, &TFormQuorvelMain::FillKindLegend);

    CheckBoxLayoutShowNames = new QCheckBox(u"定休日と例外のコメントを日の名前として表示する"_s, page);
    CheckBoxLayoutShowNames->setObjectName(u"CheckBoxLayoutShowNames"_s);
    layout->addWidget(CheckBoxLayoutShowNames, 5, 0, 1, 3);
    layout->itemAtPosition(5, 0)->setAlignment(Qt::AlignLeft);
    connect(CheckBoxLayoutShowNames, &QCheckBox::toggled, this, &TFormQuorvelMain::DocumentEdited);
    TrackUndo(CheckBoxLayoutShowNames, u"日の名前の表示"_s);

    AddPageOptions(page, u'M', u'V');
    layout->addWidget(CheckBoxPageStyle, 6, 0, 1, 3, Qt::AlignLeft);
    layout->addWidget(CheckBoxServerClock, 7, 0, 1, 3, Qt::AlignLeft);

    layout->setColumnStretch(2, 1);
    layout->setRowStretch(8, 1);
    PageControl1->addTab(page, u"表示"_s);
}

void TFormQuorvelMain::BuildControls()
{
    AddCommandBar(u"ActionToolBar1"_s);

    auto *splitter1 = new QSplitter(Qt::Vertical, this);
    splitter1->setObjectName(u"Splitter1"_s);
    splitter1->setChildrenCollapsible(false);
    setCentralWidget(splitter1);

    PageControl1 = new QTabWidget(splitter1);
    PageControl1->setObjectName(u"PageControl1"_s);
    m_holidayModel = new THolidayListModel(m_project.Holidays, u"定休日"_s, this);
    m_exceptionModel = new THolidayListModel(m_project.ExceptionalHolidays, u"定休日の例外日"_s, this);
    m_holidayModel->SetUndoStack(UndoStack());
    m_exceptionModel->SetUndoStack(UndoStack());
    m_holidayPage =
        AddRulePage(u"TabSheetHoliday"_s, u"定休日"_s, u"ListViewHoliday"_s, m_holidayModel, u"Panel1"_s,
                    TFormQuorvelHoliday::TList::ClosedDays);
    m_exceptionPage = AddRulePage(u"TabSheetExceptionalHoliday"_s, u"定休日の例外"_s,
                                  u"ListViewExceptionalHoliday"_s, m_exceptionModel, u"Panel2"_s,
                                  TFormQuorvelHoliday::TList::Exceptions);

    auto *tagIdPage = new QWidget(PageControl1);
    tagIdPage->setObjectName(u"TabSheetTagId"_s);
    auto *tagIdLayout = new QGridLayout(tagIdPage);
    tagIdLayout->setVerticalSpacing(2);
    // Laid out in the keyboard order: previous, current and next month, then year, month and days.
    // Each edit with its label above and its warning below.
    EditTagIdPrevMonth = AddLabelledEdit(tagIdPage, tagIdLayout, 0, 0, u"EditTagIdPrevMonth"_s, u"先月リンクのID"_s);
    EditTagIdPresentMonth =
        AddLabelledEdit(tagIdPage, tagIdLayout, 0, 1, u"EditTagIdPresentMonth"_s, u"当月リンクのID"_s);
    EditTagIdNextMonth = AddLabelledEdit(tagIdPage, tagIdLayout, 0, 2, u"EditTagIdNextMonth"_s, u"翌月リンクのID"_s);
    EditTagIdYear = AddLabelledEdit(tagIdPage, tagIdLayout, 3, 0, u"EditTagIdYear"_s, u"年表示のID"_s);
    EditTagIdMonth = AddLabelledEdit(tagIdPage, tagIdLayout, 3, 1, u"EditTagIdMonth"_s, u"月表示のID"_s);
    EditTagIdDays = AddLabelledEdit(tagIdPage, tagIdLayout, 3, 2, u"EditTagIdDays"_s, u"日付表示(tbody)のID"_s);
    for (QLineEdit *edit :
         {EditTagIdPrevMonth, EditTagIdPresentMonth, EditTagIdNextMonth, EditTagIdYear, EditTagIdMonth, EditTagIdDays})
        AddIdWarning(tagIdPage, tagIdLayout, edit);
    tagIdLayout->setRowStretch(6, 1);
    PageControl1->addTab(tagIdPage, u"タグのID"_s);
    QWidget::setTabOrder(EditTagIdPrevMonth, EditTagIdPresentMonth);
    QWidget::setTabOrder(EditTagIdPresentMonth, EditTagIdNextMonth);
    QWidget::setTabOrder(EditTagIdNextMonth, EditTagIdYear);
    QWidget::setTabOrder(EditTagIdYear, EditTagIdMonth);
    QWidget::setTabOrder(EditTagIdMonth, EditTagIdDays);

    auto *cssPage = new QWidget(PageControl1);
    cssPage->setObjectName(u"TabSheetCss"_s);
    auto *cssLayout = new QGridLayout(cssPage);
    cssLayout->setVerticalSpacing(2);
    EditCssCalendarWidth = AddLabelledEdit(cssPage, cssLayout, 0, 0, u"EditCssCalendarWidth"_s, u"カレンダーの幅"_s);
    // The page takes the width without what could end its style rule; the user sees what is dropped.
    QLabel *widthWarning = TEditWarning::Make(cssPage, u"LabelCssCalendarWidthWarning"_s);
    cssLayout->addWidget(widthWarning, 1, 1, 1, 2);
    connect(EditCssCalendarWidth, &QLineEdit::textChanged, widthWarning, [widthWarning](const QString &text) {
        const QString width = TStringUtility::Trim(text);
        const QString clean = TQuorvelScript::CleanCssWidth(width);
        TEditWarning::Show(widthWarning, clean == width ? QString()
                                                        : u"半角英数字と . % - 以外の文字は取り除きます（ページでは「%1」）。"_s.arg(clean));
    });
    EditTextPrevMonth = AddLabelledEdit(cssPage, cssLayout, 2, 0, u"EditTextPrevMonth"_s, u"先月リンクの文字"_s);
    EditTextNextMonth = AddLabelledEdit(cssPage, cssLayout, 2, 1, u"EditTextNextMonth"_s, u"翌月リンクの文字"_s);
    EditTextPresentMonth = AddLabelledEdit(cssPage, cssLayout, 2, 2, u"EditTextPresentMonth"_s, u"当月リンクの文字"_s);
    cssLayout->setRowStretch(4, 1);
    // IDs and the width start in direct input; the link texts are often Japanese (前月).
    for (QLineEdit *edit : {EditTagIdPrevMonth, EditTagIdNextMonth, EditTagIdPresentMonth, EditTagIdYear,
                            EditTagIdMonth, EditTagIdDays, EditCssCalendarWidth})
        edit->setInputMethodHints(Qt::ImhPreferLatin);
    PageControl1->addTab(cssPage, u"デザイン"_s);
    QWidget::setTabOrder(EditCssCalendarWidth, EditTextPrevMonth);
    QWidget::setTabOrder(EditTextPrevMonth, EditTextNextMonth);
    QWidget::setTabOrder(EditTextNextMonth, EditTextPresentMonth);
    BuildLayoutPage();

    QGroupBox *groupBoxPreview = AddPreview(splitter1, CppWebBrowser1);

    splitter1->addWidget(PageControl1);
    splitter1->addWidget(groupBoxPreview);
    splitter1->setStretchFactor(1, 1);
    splitter1->setSizes({DesignHeight / 2 - 40, DesignHeight / 2});
}

QAction *TFormQuorvelMain::AddDocumentAction(const QString &name, const QString &category, const QString &caption,
                                             const QString &hint, const QKeySequence &shortcut)
{
    QAction *action = AddAction(name, caption, hint, shortcut);
    action->setProperty("category", category);
    return action;
}

void TFormQuorvelMain::BuildActions()
{
    const QString holiday = u"定休日"_s;
    ActionHolidayInsert =
        AddDocumentAction(u"ActionHolidayInsert"_s, holiday, u"追加(&I)"_s, u"定休日を追加します。"_s);
    ActionHolidayUpdate =
        AddDocumentAction(u"ActionHolidayUpdate"_s, holiday, u"修正(&U)"_s, u"選択されている定休日を修正します。"_s);
    ActionHolidayDelete =
        AddDocumentAction(u"ActionHolidayDelete"_s, holiday, u"削除(&D)"_s, u"選択されている定休日を削除します。"_s);
    ActionHolidayImport = AddDocumentAction(u"ActionHolidayImport"_s, holiday, u"インポート"_s,
                                            u"CSVファイルから定休日情報を読み込みます。"_s);
    // N is free on this page and in its menu; I, U and D are the list's own.
    ActionNationalHolidayInsert = AddDocumentAction(u"ActionNationalHolidayInsert"_s, holiday, u"祝日を追加(&N)…"_s,
                                                    u"国民の祝日を定休日に追加します。"_s);

    const QString exceptional = u"定休日の例外"_s;
    ActionExceptionalHolidayInsert = AddDocumentAction(u"ActionExceptionalHolidayInsert"_s, exceptional, u"追加(&I)"_s,
                                                       u"定休日の例外を追加します。"_s);
    ActionExceptionalHolidayUpdate = AddDocumentAction(u"ActionExceptionalHolidayUpdate"_s, exceptional, u"修正(&U)"_s,
                                                       u"選択されている定休日の例外を修正します。"_s);
    ActionExceptionalHolidayDelete = AddDocumentAction(u"ActionExceptionalHolidayDelete"_s, exceptional, u"削除(&D)"_s,
                                                       u"選択されている定休日の例外を削除します。"_s);
    ActionExceptionalHolidayImport =
        AddDocumentAction(u"ActionExceptionalHolidayImport"_s, exceptional, u"インポート"_s,
                          u"CSVファイルから定休日の例外情報を読み込みます。"_s);

    // One letter a command, in the menu as on the button; H and T open the help and tag menus.
    ActionHtmlPreview = AddDocumentAction(u"ActionHtmlPreview"_s, u"HTML"_s, u"プレビュー(&P)"_s,
                                          u"プレビュー表示を更新します。"_s, QKeySequence(Qt::Key_F5));
    ActionShowHtmlTag = AddDocumentAction(u"ActionShowHtmlTag"_s, u"タグ"_s, u"HTMLタグ作成(&L)"_s,
                                          u"HTMLタグを作成します。"_s, QKeySequence(Qt::Key_F9));

    BindCommand(ActionHolidayInsert, &TFormQuorvelMain::ActionHolidayInsertExecute);
    BindCommand(ActionHolidayUpdate, &TFormQuorvelMain::ActionHolidayUpdateExecute);
    BindCommand(ActionHolidayDelete, &TFormQuorvelMain::ActionHolidayDeleteExecute);
    BindCommand(ActionHolidayImport, &TFormQuorvelMain::ActionHolidayImportExecute);
    BindCommand(ActionNationalHolidayInsert, &TFormQuorvelMain::ActionNationalHolidayInsertExecute);
    BindCommand(ActionExceptionalHolidayInsert, &TFormQuorvelMain::ActionExceptionalHolidayInsertExecute);
    BindCommand(ActionExceptionalHolidayUpdate, &TFormQuorvelMain::ActionExceptionalHolidayUpdateExecute);
    BindCommand(ActionExceptionalHolidayDelete, &TFormQuorvelMain::ActionExceptionalHolidayDeleteExecute);
    BindCommand(ActionExceptionalHolidayImport, &TFormQuorvelMain::ActionExceptionalHolidayImportExecute);
    BindCommand(ActionHtmlPreview, &TFormQuorvelMain::ActionHtmlPreviewExecute);
    BindCommand(ActionShowHtmlTag, &TFormQuorvelMain::ActionShowHtmlTagExecute);

    // I is free in the file menu, whose other letters are the frame's.
    ActionFileExportIcs =
        AddDocumentAction(u"ActionFileExportIcs"_s, u"ファイル"_s, u"iCalendar形式で書き出し(&I)…"_s,
                          u"定休日を、カレンダーのアプリに読み込めるiCalendar形式のファイルに書き出します。"_s);
    BindCommand(ActionFileExportIcs, &TFormQuorvelMain::ActionFileExportIcsExecute);

    m_holidayPage->AddButtons({ActionHolidayInsert, ActionHolidayUpdate, ActionHolidayDelete, ActionHolidayImport,
                               ActionNationalHolidayInsert});
    m_exceptionPage->AddButtons({ActionExceptionalHolidayInsert, ActionExceptionalHolidayUpdate,
                                 ActionExceptionalHolidayDelete, ActionExceptionalHolidayImport});

    auto *commandBar = findChild<QToolBar *>(u"ActionToolBar1"_s);
    AddCommandButton(commandBar, ActionHtmlPreview, ActionHtmlPreview->text(), u"ToolButtonHtmlPreview"_s);
    AddCommandButton(commandBar, ActionShowHtmlTag, ActionShowHtmlTag->text(), u"ToolButtonShowHtmlTag"_s);

    auto *menuTag = new QMenu(u"タグ(&T)"_s, this);
    menuTag->setObjectName(u"T1"_s);
    AddMenuItem(menuTag, ActionHtmlPreview, u"H3"_s);
    AddMenuItem(menuTag, ActionShowHtmlTag, u"HTML1"_s);

    auto *menuEdit = new QMenu(u"編集(&E)"_s, this);
    menuEdit->setObjectName(u"MenuEdit"_s);
    AddMenuItem(menuEdit, ActionNationalHolidayInsert, u"MenuEditNationalHolidayInsert"_s);
    AddUndoItems(menuEdit);

    BuildFrameMenus({menuEdit, menuTag});
    // After the save items, before the frame's separator.
    const QList<QAction *> fileItems = MenuFile->actions();
    const auto saveAs = std::find_if(fileItems.cbegin(), fileItems.cend(),
                                     [](const QAction *item) { return item->objectName() == u"A1"_s; });
    AddMenuItem(MenuFile, ActionFileExportIcs, u"MenuFileExportIcs"_s,
                saveAs != fileItems.cend() ? fileItems.value(saveAs - fileItems.cbegin() + 1) : nullptr);
}

void TFormQuorvelMain::ShowHolidayYearWarning()
{
    const QString warning = HolidayYearWarning(m_project.Holidays, JapanToday().year());
    TMessageBar *bar = m_holidayPage->MessageBar();
    if (warning.isEmpty())
        bar->HideMessage();
    else
        bar->ShowMessage(warning, ActionNationalHolidayInsert, u"祝日を追加…"_s);
}

QString TFormQuorvelMain::HolidayYearWarning(const THolidayList &closedDays, int currentYear)
{
    // The national rule holds every year's holidays; weekly and every-year rules say nothing of the years, dated
    // ones show how far the list was kept.
    const auto national = [](const TQuorvelHoliday &rule) { return rule.IsNational(); };
    if (std::any_of(closedDays.cbegin(), closedDays.cend(), national))
        return {};
    bool thisYear = false;
    for (const TQuorvelHoliday &rule : closedDays) {
        if (!rule.IsSpecificDate())
            continue;
        if (rule.Year == currentYear + 1)
            return {};
        thisYear = thisYear || rule.Year == currentYear;
    }
    if (!thisYear)
        return {};
    return u"%1年の祝日が登録されていません。「祝日を追加」で追加できます。"_s.arg(currentYear + 1);
}

void TFormQuorvelMain::ProjectToControls()
{
    m_holidayPage->ShowList();
    m_exceptionPage->ShowList();
    ShowHolidayYearWarning();
    const auto Trim = &TStringUtility::Trim;
    EditTagIdPrevMonth->setText(Trim(m_project.TagIdPrevMonth));
    EditTagIdNextMonth->setText(Trim(m_project.TagIdNextMonth));
    EditTagIdPresentMonth->setText(Trim(m_project.TagIdPresentMonth));
    EditTagIdYear->setText(Trim(m_project.TagIdYear));
    EditTagIdMonth->setText(Trim(m_project.TagIdMonth));
    EditTagIdDays->setText(Trim(m_project.TagIdDays));
    EditCssCalendarWidth->setText(Trim(m_project.CssCalendarWidth));
    EditTextPrevMonth->setText(m_project.TextPrevMonth);
    EditTextNextMonth->setText(m_project.TextNextMonth);
    EditTextPresentMonth->setText(m_project.TextPresentMonth);
    // The project's values are normalized when read, so each fits its control.
    SpinEditLayoutMonths->setValue(m_project.LayoutMonths);
    ComboBoxLayoutWeekStart->setCurrentIndex(m_project.LayoutWeekStart);
    EditLayoutLegend->setText(m_project.LayoutLegend);
    CheckBoxLayoutShowNames->setChecked(m_project.LayoutShowNames);
    CheckBoxPageStyle->setChecked(m_project.PageStyle);
    CheckBoxServerClock->setChecked(m_project.ServerClock);
}

void TFormQuorvelMain::ControlsToProject()
{
    const auto Trim = &TStringUtility::Trim;
    m_project.TagIdPrevMonth = Trim(EditTagIdPrevMonth->text());
    m_project.TagIdNextMonth = Trim(EditTagIdNextMonth->text());
    m_project.TagIdPresentMonth = Trim(EditTagIdPresentMonth->text());
    m_project.TagIdYear = Trim(EditTagIdYear->text());
    m_project.TagIdMonth = Trim(EditTagIdMonth->text());
    m_project.TagIdDays = Trim(EditTagIdDays->text());
    m_project.CssCalendarWidth = Trim(EditCssCalendarWidth->text());
    m_project.TextPrevMonth = EditTextPrevMonth->text();
    m_project.TextNextMonth = EditTextNextMonth->text();
    m_project.TextPresentMonth = EditTextPresentMonth->text();
    m_project.LayoutMonths = SpinEditLayoutMonths->value();
    m_project.LayoutWeekStart = ComboBoxLayoutWeekStart->currentIndex();
    m_project.LayoutLegend = EditLayoutLegend->text();
    m_project.LayoutShowNames = CheckBoxLayoutShowNames->isChecked();
    m_project.PageStyle = CheckBoxPageStyle->isChecked();
    m_project.ServerClock = CheckBoxServerClock->isChecked();
}

QStringList TFormQuorvelMain::DocumentState() const
{
    const auto Trim = &TStringUtility::Trim;
    return QStringList{Trim(EditTagIdPrevMonth->text()), Trim(EditTagIdNextMonth->text()),
                       Trim(EditTagIdPresentMonth->text()),
            Trim(EditTagIdYear->text()),      Trim(EditTagIdMonth->text()),     Trim(EditTagIdDays->text()),
            Trim(EditCssCalendarWidth->text()), EditTextPrevMonth->text(),      EditTextNextMonth->text(),
            EditTextPresentMonth->text(),     ListState(),
            QString::number(SpinEditLayoutMonths->value()), QString::number(ComboBoxLayoutWeekStart->currentIndex()),
            EditLayoutLegend->text(),         CheckBoxLayoutShowNames->isChecked() ? u"1"_s : u"0"_s}
           + PageOptionsState();
}

void TFormQuorvelMain::ReplaceLists(const std::function<void()> &change)
{
    m_holidayModel->Reset([&] { m_exceptionModel->Reset(change); });
}

void TFormQuorvelMain::ResetProject()
{
    // Built whole before it replaces anything: an unreadable data/holidays.csv leaves the window as it was.
    TQuorvelProject fresh;
    ReplaceLists([&] { m_project = std::move(fresh); });
}

void TFormQuorvelMain::LoadProject(const QString &path)
{
    // Implicitly shared copies: cheap, and they tell whether a load that failed half-way changed a list.
    const THolidayList holidays = m_project.Holidays;
    const THolidayList exceptions = m_project.ExceptionalHolidays;
    try {
        // The views show the lists themselves, so after a load that failed half-way they show what it left.
        ReplaceLists([&] { m_project.Load(path); });
    } catch (...) {
        if (m_project.Holidays != holidays || m_project.ExceptionalHolidays != exceptions)
            RulesChanged();
        throw;
    }
}

QString TFormQuorvelMain::ListState() const
{
    return QString::number(m_holidayModel->Revision()) + u'/' + QString::number(m_exceptionModel->Revision());
}

void TFormQuorvelMain::RulesChanged()
{
    DocumentEdited();
    // The warning belongs to the new or opened project: edits only take it away, once they meet it.
    TMessageBar *bar = m_holidayPage->MessageBar();
    if (!bar->isHidden() && HolidayYearWarning(m_project.Holidays, JapanToday().year()).isEmpty())
        bar->HideMessage();
}

void TFormQuorvelMain::AddIdWarning(QWidget *page, QGridLayout *layout, QLineEdit *edit)
{
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    layout->getItemPosition(layout->indexOf(edit), &row, &column, &rowSpan, &columnSpan);
    // EditTagIdYear's is LabelTagIdYearWarning.
    QLabel *warning = TEditWarning::Make(page, u"Label"_s + edit->objectName().mid(4) + u"Warning"_s);
    layout->addWidget(warning, row + 1, column);
    const auto check = [warning](const QString &text) {
        TEditWarning::Show(warning, TEditWarning::IdCharacters(TStringUtility::Trim(text)));
    };
    connect(edit, &QLineEdit::textChanged, warning, check);
}

TQuorvelScript TFormQuorvelMain::MakeScriptFromControls() const
{
    return TQuorvelScript(EditTagIdPrevMonth->text(), EditTagIdNextMonth->text(), EditTagIdPresentMonth->text(),
                          EditTagIdYear->text(), EditTagIdMonth->text(), EditTagIdDays->text(),
                          EditCssCalendarWidth->text(), EditTextPrevMonth->text(), EditTextNextMonth->text(),
                          EditTextPresentMonth->text(), m_project.Holidays, m_project.ExceptionalHolidays,
                          LayoutFromControls());
}

TQuorvelLayout TFormQuorvelMain::LayoutFromControls() const
{
    return {SpinEditLayoutMonths->value(), ComboBoxLayoutWeekStart->currentIndex(), EditLayoutLegend->text(),
            CheckBoxLayoutShowNames->isChecked(), CheckBoxPageStyle->isChecked(), CheckBoxServerClock->isChecked()};
}

bool TFormQuorvelMain::CheckTagIds()
{
    const QString warning =
        CheckTagIdsMessage(EditTagIdPrevMonth->text(), EditTagIdNextMonth->text(), EditTagIdPresentMonth->text(),
                           EditTagIdYear->text(), EditTagIdMonth->text(), EditTagIdDays->text());
    if (warning.isEmpty())
        return true;
    TDialogs::Warning(this, warning);
    return false;
}

TPreviewBrowser::TPageBuild TFormQuorvelMain::PreviewPage()
{
    const QString warning =
        CheckTagIdsMessage(EditTagIdPrevMonth->text(), EditTagIdNextMonth->text(), EditTagIdPresentMonth->text(),
                           EditTagIdYear->text(), EditTagIdMonth->text(), EditTagIdDays->text());
    if (!warning.isEmpty())
        throw EGeneralError(warning);
    // Read here too, so that a missing common script stops the command at once; the build reads its own copy.
    TPelmoraBase::LoadCommonScript();
    // The generator holds copies of the lists (shared, not copied, until the window changes them).
    return [script = MakeScriptFromControls()] {
        return TPreviewBrowser::TPageBytes{script.MakePreviewPage(TQuorvelDayClick::PageScript()).toUtf8()};
    };
}

void TFormQuorvelMain::ActionHtmlPreviewExecute()
{
    if (!CheckTagIds())
        return;
    ShowPreviewPage(PreviewPage());
}

void TFormQuorvelMain::ActionShowHtmlTagExecute()
{
    if (!CheckTagIds())
        return;
    const TQuorvelScript script = MakeScriptFromControls();
    TFormHtmlTag dialog(this, script); // destroyed before the generator it borrows
    ShowHtmlTagDialog(dialog);
}

QString TFormQuorvelMain::CalendarName() const
{
    const QString path = ProjectFileName();
    return path.isEmpty() ? UnsavedCalendarName : QFileInfo(path).completeBaseName();
}

void TFormQuorvelMain::ActionFileExportIcsExecute()
{
    TFormQuorvelIcs choice(this, JapanToday());
    if (choice.exec() != QDialog::Accepted)
        return;
    const QString name = CalendarName() + u'.' + IcsSuffix;
    // Where the last one went, else beside the project; a bare name starts in the documents folder.
    QString start = name;
    const QFileInfo last(m_config.LastIcsPath);
    if (!m_config.LastIcsPath.isEmpty() && last.dir().exists())
        start = last.dir().filePath(name);
    else if (!ProjectFileName().isEmpty())
        start = QFileInfo(ProjectFileName()).dir().filePath(name);
    const QString path = TDialogs::GetSaveFileName(this, u"iCalendar形式で書き出し"_s, start, IcsFilter, IcsSuffix);
    if (path.isEmpty())
        return;
    TCursorHourGlass hourGlass;
    // The lists as they stand, saved or not.
    const TClosedDaysCalendar calendar{CalendarName(), choice.From(), choice.Months(), JapanNow()};
    TFileUtility::WriteFile(path,
                            MakeClosedDaysCalendar(m_project.Holidays, m_project.ExceptionalHolidays, calendar));
    // Only a folder that took the file is offered again.
    m_config.LastIcsPath = path;
    SetStatusText(u"%1から%2か月分の定休日を %3 に書き出しました。"_s
                      .arg(QLocale(QLocale::Japanese).toString(calendar.From, u"yyyy年M月"_s))
                      .arg(calendar.Months)
                      .arg(QFileInfo(path).fileName()));
}

void TFormQuorvelMain::ActionHolidayInsertExecute()
{
    m_holidayPage->InsertRule(TQuorvelHoliday(0, QString()));
}

void TFormQuorvelMain::ActionHolidayUpdateExecute()
{
    m_holidayPage->UpdateRule();
}

void TFormQuorvelMain::ActionHolidayDeleteExecute()
{
    m_holidayPage->DeleteRule();
}

void TFormQuorvelMain::ActionHolidayImportExecute()
{
    m_holidayPage->ImportRules(Config().LastImportPath);
}

void TFormQuorvelMain::ActionNationalHolidayInsertExecute()
{
    const int year = JapanToday().year();
    TFormQuorvelNationalHolidays dialog(this, year, year + 1);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TCursorHourGlass hourGlass;
    // The menu runs it from any page: show where the rules went.
    PageControl1->setCurrentWidget(m_holidayPage);
    if (dialog.Choice() == TFormQuorvelNationalHolidays::TChoice::National) {
        AddNationalRule();
        return;
    }
    const QList<TNationalHoliday> missing =
        TNationalHolidays::MissingHolidays(m_project.Holidays, dialog.FirstYear(), dialog.LastYear());
    THolidayList rules;
    rules.reserve(missing.size());
    for (const TNationalHoliday &holiday : missing)
        rules.append(TQuorvelHoliday::OnDate(holiday.date, holiday.name));
    const int firstAdded = m_holidayModel->rowCount();
    m_holidayModel->Append(std::move(rules)); // the model tells the window
    m_holidayPage->ShowList();
    if (missing.isEmpty()) {
        SetStatusText(u"%1年から%2年の祝日はすべて登録されています。"_s.arg(dialog.FirstYear()).arg(dialog.LastYear()));
        return;
    }
    m_holidayPage->ShowAppended(firstAdded);
    SetStatusText(u"祝日を%1件追加しました。"_s.arg(missing.size()));
}

void TFormQuorvelMain::FillKindLegend()
{
    // Typed over the whole text rather than set, so that Ctrl+Z in the edit brings the old legend back.
    EditLayoutLegend->setFocus();
    EditLayoutLegend->selectAll();
    EditLayoutLegend->insert(TQuorvelScript::MakeKindLegend(m_project.Holidays));
    SetStatusText(u"凡例に定休日の種類と本日の営業状況を入れました（元に戻すには凡例で Ctrl+Z）。"_s);
}

void TFormQuorvelMain::AddNationalRule()
{
    const THolidayList &rules = m_project.Holidays;
    const auto held = std::find_if(rules.cbegin(), rules.cend(), [](const TQuorvelHoliday &rule) {
        return rule.IsNational();
    });
    if (held != rules.cend()) {
        // One rule already holds every holiday: a second would change nothing.
        m_holidayPage->ShowList();
        m_holidayPage->SelectRow(int(held - rules.cbegin()));
        SetStatusText(u"国民の祝日はすでに定休日に登録されています。"_s);
        return;
    }
    const int added = m_holidayModel->rowCount();
    m_holidayModel->Append({TQuorvelHoliday::NationalHolidays()});
    m_holidayPage->ShowList();
    m_holidayPage->ShowAppended(added);
    SetStatusText(u"国民の祝日を定休日に追加しました。どの年の祝日もホームページが計算します。"_s);
}

void TFormQuorvelMain::ActionExceptionalHolidayInsertExecute()
{
    m_exceptionPage->InsertRule(TQuorvelHoliday::OnDate(JapanToday()));
}

void TFormQuorvelMain::ActionExceptionalHolidayUpdateExecute()
{
    m_exceptionPage->UpdateRule();
}

void TFormQuorvelMain::ActionExceptionalHolidayDeleteExecute()
{
    m_exceptionPage->DeleteRule();
}

void TFormQuorvelMain::ActionExceptionalHolidayImportExecute()
{
    m_exceptionPage->ImportRules(Config().LastImportPath);
}

void TFormQuorvelMain::PreviewMessage(const QUrlQuery &query)
{
    const std::optional<TDayClick> click = TQuorvelDayClick::Parse(query);
    // A click that arrives behind a dialog waits for nobody.
    if (!click || QApplication::activeModalWidget())
        return;
    delete m_dayMenu;
    auto *menu = new QMenu(this);
    m_dayMenu = menu;
    menu->setObjectName(u"PopupMenuPreviewDay"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QDate date = click->Date;
    menu->addAction(DayText(date))->setEnabled(false);
    menu->addSeparator();
    for (const TDayChoice choice :
         TQuorvelDayClick::Choices(m_project.Holidays, m_project.ExceptionalHolidays, date)) {
        QAction *action = menu->addAction(ChoiceTexts(choice).Caption);
        action->setObjectName(u"MenuPreviewDay"_s + ChoiceTexts(choice).Name);
        connect(action, &QAction::triggered, this,
                [this, date, choice] { RunCommand(this, [&] { ApplyDayChoice(date, choice); }); });
    }
    // Under the day, in the view's pixels; a cell reported outside the view is taken to its edge.
    const qreal zoom = CppWebBrowser1->zoomFactor();
    const QRect view = CppWebBrowser1->rect();
    const QPoint at(std::clamp(qRound(click->Cell.left() * zoom), view.left(), view.right()),
                    std::clamp(qRound((qreal(click->Cell.top()) + click->Cell.height()) * zoom), view.top(),
                               view.bottom()));
    menu->popup(CppWebBrowser1->mapToGlobal(at));
}

void TFormQuorvelMain::ApplyDayChoice(const QDate &date, TDayChoice choice)
{
    QTime until;
    if (choice == TDayChoice::Short) {
        const std::optional<QTime> asked = AskShortUntil(this, date);
        if (!asked)
            return;
        until = *asked;
    }
    const TDayEdit edit =
        TQuorvelDayClick::Plan(m_project.Holidays, m_project.ExceptionalHolidays, date, choice, until);
    if (!edit.Reaches) {
        SetStatusText(u"%1は定休日の例外で営業日になっています。「定休日の例外」で変更してください。"_s.arg(DayText(date)));
        return;
    }
    if (edit.IsEmpty())
        return;
    // One click, one step to undo, however many rules it takes.
    UndoStack()->beginMacro(u"%1を%2にする"_s.arg(DayText(date), ChoiceTexts(choice).Word));
    m_holidayModel->Remove(edit.ClosedRemoved);
    m_exceptionModel->Remove(edit.ExceptionsRemoved);
    if (edit.ClosedAdded)
        m_holidayModel->Append(*edit.ClosedAdded);
    if (edit.ExceptionAdded)
        m_exceptionModel->Append(*edit.ExceptionAdded);
    UndoStack()->endMacro();
    RulesChanged();
    m_holidayPage->ShowList();
    m_exceptionPage->ShowList();
    // The list the day's rule went into, or the one it left, with the rule (or the row before it) selected.
    const bool closedList = edit.ClosedAdded || (!edit.ExceptionAdded && !edit.ClosedRemoved.isEmpty());
    TRuleListPanel *page = closedList ? m_holidayPage : m_exceptionPage;
    PageControl1->setCurrentWidget(page);
    if (edit.ClosedAdded || edit.ExceptionAdded)
        page->ShowAppended(page->Model()->rowCount() - 1);
    else
        page->SelectRow(std::max(0, (closedList ? edit.ClosedRemoved : edit.ExceptionsRemoved).first() - 1));
    SetStatusText(u"%1を%2にしました。"_s.arg(DayText(date), ChoiceTexts(choice).Word));
    RefreshPreviewQuietly();
}
