#include "zentick_main_window.h"

#include "core/ini_document.h"
#include "core/pelmora_error.h"
#include "core/text_utilities.h"
#include "rules/holiday_list.h"
#include "rules/ui/quorvel_holiday_model.h"
#include "rules/ui/rule_list_panel.h"
#include "ui/cursor_hourglass.h"
#include "ui/dialogs.h"
#include "ui/edit_warning.h"
#include "ui/html_tag_dialog.h"
#include "ui/memo_text.h"
#include "ui/preview_browser.h"
#include "zentick_id_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QScopeGuard>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

const QString ProjectFilter = u"Zentick プロジェクトファイル(*.ztkprj);;すべてのファイル(*)"_s;
const QString CalendarFilter = u"Quorvelプロジェクトファイル(*.QVL *.qvl);;すべてのファイル(*)"_s;
// The calendar project's sections of its two lists.

QPlainTextEdit *AddMemoPage(QTabWidget *pages, const QString &pageName, const QString &caption,
                            const QString &memoName, QWidget **pageOut = nullptr)
{
    auto *page = new QWidget(pages);
    page->setObjectName(pageName);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *memo = new QPlainTextEdit(page);
    memo->setObjectName(memoName);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(memo);
    pages->addTab(page, caption);
    if (pageOut)
        *pageOut = page;
    return memo;
}

const QString PeriodCaption = u"期限(&P)"_s;
const QString StartCaption = u"開始日(&P)"_s;
// What a daily countdown's midnight cut-off becomes when 毎日 is chosen.
const QTime UsualCutOff(14, 0);

} // namespace

TFormZentickMain::TFormZentickMain(QWidget *parent)
    : TMainFrame(u"Zentick"_s, m_config,
                 {u"ActionHelpShow"_s, u"終了します。"_s, TZentickConfig::GetConfigFileName(),
                  u"新しいプロジェクトを作成します。"_s, ProjectFilter, u"ztkprj"_s},
                 parent)
{
    setObjectName(u"FormZentickMain"_s);
    BuildControls();
    BuildActions();
    resize(DesignWidth, DesignHeight);
    InitializeControls();
    TrackEdits();
    StartFrame();
}

TFormZentickMain::~TFormZentickMain()
{
    // The models read the window's lists, which go before the views do: the views let go of them first.
    m_closedDayPage->View()->setModel(nullptr);
    m_openDayPage->View()->setModel(nullptr);
}

QLineEdit *TFormZentickMain::AddIdEdit(QWidget *page, const QString &name, const QString &label, const QString &hint)
{
    auto *layout = static_cast<QFormLayout *>(page->layout());
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    edit->setStatusTip(hint);
    edit->setMaxLength(std::numeric_limits<int>::max());
    // Starts in direct input; Japanese can still be switched on.
    edit->setInputMethodHints(Qt::ImhPreferLatin);
    auto *caption = new QLabel(label, page);
    caption->setBuddy(edit);
    layout->addRow(caption, edit);
    // EditIdDay's is LabelIdDayWarning, in a row of its own under the edit.
    QLabel *warning = TEditWarning::Make(page, u"Label"_s + name.mid(4) + u"Warning"_s);
    layout->addRow(warning);
    m_idWarnings.emplace_back(edit, warning);
    return edit;
}

void TFormZentickMain::BuildControls()
{
    AddCommandBar(u"ActionMainMenuBar1"_s);

    auto *splitter1 = new QSplitter(Qt::Horizontal, this);
    splitter1->setObjectName(u"Splitter1"_s);
    setCentralWidget(splitter1);

    auto *panelProperty = new QWidget(splitter1);
    panelProperty->setObjectName(u"PanelProperty"_s);
    auto *propertyLayout = new QVBoxLayout(panelProperty);
    propertyLayout->setContentsMargins(4, 4, 4, 4);

    auto *groupBoxPeriod = new QGroupBox(PeriodCaption, panelProperty);
    groupBoxPeriod->setObjectName(u"GroupBoxPeriod"_s);
    GroupBoxPeriod = groupBoxPeriod;
    auto *periodLayout = new QVBoxLayout(groupBoxPeriod);
    DateTimePickerDate = new QDateEdit(groupBoxPeriod);
    DateTimePickerDate->setObjectName(u"DateTimePickerDate"_s);
    DateTimePickerDate->setDisplayFormat(u"yyyy/MM/dd"_s);
    DateTimePickerDate->setDateRange(TZentickProject::FirstPickerDate(), TZentickProject::LastPickerDate());
    DateTimePickerDate->setCalendarPopup(true);
    DateTimePickerDate->setInputMethodHints(Qt::ImhPreferLatin);
    DateTimePickerTime = new QTimeEdit(groupBoxPeriod);
    DateTimePickerTime->setObjectName(u"DateTimePickerTime"_s);
    // The page counts to the minute; seconds from a file are kept as long as the time is not changed.
    DateTimePickerTime->setDisplayFormat(u"H:mm"_s);
    DateTimePickerTime->setInputMethodHints(Qt::ImhPreferLatin);
    periodLayout->addWidget(DateTimePickerDate);
    periodLayout->addWidget(DateTimePickerTime);
    auto *repeatRow = new QHBoxLayout;
    ComboBoxRepeat = new QComboBox(groupBoxPeriod);
    ComboBoxRepeat->setObjectName(u"ComboBoxRepeat"_s);
    ComboBoxRepeat->addItems({u"なし"_s, u"毎日"_s}); // the index is RepeatDaily
    const QString repeatHint = u"毎日: 期限の日から毎日、期限の時刻を締切とします（定休日を除く）。"_s;
    ComboBoxRepeat->setToolTip(repeatHint);
    ComboBoxRepeat->setStatusTip(repeatHint);
    auto *repeatLabel = new QLabel(u"繰り返し(&K)"_s, groupBoxPeriod);
    repeatLabel->setObjectName(u"ComboBoxRepeatLabel"_s);
    repeatLabel->setBuddy(ComboBoxRepeat);
    repeatRow->addWidget(repeatLabel);
    repeatRow->addWidget(ComboBoxRepeat, 1);
    periodLayout->addLayout(repeatRow);
    auto *shipRow = new QHBoxLayout;
    SpinEditShipDays = new QSpinBox(groupBoxPeriod);
    SpinEditShipDays->setObjectName(u"SpinEditShipDays"_s);
    SpinEditShipDays->setRange(0, TZentickProject::MaxShipDays);
    SpinEditShipDays->setSuffix(u"日"_s);
    SpinEditShipDays->setInputMethodHints(Qt::ImhPreferLatin);
    const QString shipHint = u"発送からお届けまでの日数です。HTMLの class=\"pelmora-arrival\" の要素に"
                             "お届け予定日が入ります（0日: お届け日を表示しません）。"_s;
    SpinEditShipDays->setToolTip(shipHint);
    SpinEditShipDays->setStatusTip(shipHint);
    auto *shipLabel = new QLabel(u"配送日数(&J)"_s, groupBoxPeriod);
    shipLabel->setObjectName(u"SpinEditShipDaysLabel"_s);
    shipLabel->setBuddy(SpinEditShipDays);
    shipRow->addWidget(shipLabel);
    shipRow->addWidget(SpinEditShipDays, 1);
    periodLayout->addLayout(shipRow);
    propertyLayout->addWidget(groupBoxPeriod);

    PageControlHtmlProperty = new QTabWidget(panelProperty);
    PageControlHtmlProperty->setObjectName(u"PageControlHtmlProperty"_s);
    auto *tagIdPage = new QWidget(PageControlHtmlProperty);
    tagIdPage->setObjectName(u"TabSheetHtmlTagId"_s);
    auto *tagIdLayout = new QFormLayout(tagIdPage);
    tagIdLayout->setRowWrapPolicy(QFormLayout::WrapAllRows);
    EditIdDay = AddIdEdit(tagIdPage, u"EditIdDay"_s, u"日ID(&D)"_s, u"日にちのタグのIDを入力してください。"_s);
    EditIdHour = AddIdEdit(tagIdPage, u"EditIdHour"_s, u"時ID(&O)"_s, u"時のタグのIDを入力してください。"_s);
    EditIdMinute = AddIdEdit(tagIdPage, u"EditIdMinute"_s, u"分ID(&M)"_s, u"分のタグのIDを入力してください。"_s);
    EditIdSec = AddIdEdit(tagIdPage, u"EditIdSec"_s, u"秒ID(&S)"_s, u"秒のタグのIDを入力してください。"_s);
    EditIdRoot = AddIdEdit(tagIdPage, u"EditIdRoot"_s, u"ルートID(&R)"_s,
                           u"HTMLを掲載する親のタグのIDを入力してください。"_s);
    PageControlHtmlProperty->addTab(tagIdPage, u"タグのID"_s);

    auto *timeTextPage = new QWidget(PageControlHtmlProperty);
    timeTextPage->setObjectName(u"TabSheetTimeText"_s);
    auto *timeTextLayout = new QVBoxLayout(timeTextPage);
    timeTextLayout->setContentsMargins(2, 2, 2, 2);
    ValueListEditorTimeText = new QTableWidget(10, 2, timeTextPage);
    ValueListEditorTimeText->setObjectName(u"ValueListEditorTimeText"_s);
    ValueListEditorTimeText->setHorizontalHeaderLabels({u"数値"_s, u"表示文字"_s});
    ValueListEditorTimeText->verticalHeader()->hide();
    ValueListEditorTimeText->horizontalHeader()->setStretchLastSection(true);
    ValueListEditorTimeText->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    ValueListEditorTimeText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ValueListEditorTimeText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ValueListEditorTimeText->verticalHeader()->setDefaultSectionSize(
        ValueListEditorTimeText->fontMetrics().height() + 6);
    timeTextLayout->addWidget(ValueListEditorTimeText);
    PageControlHtmlProperty->addTab(timeTextPage, u"表示文字"_s);
    BuildBusinessDayPage();
    propertyLayout->addWidget(PageControlHtmlProperty, 1);
    AddPageOptions(panelProperty, u'A', u'V');
    propertyLayout->addWidget(CheckBoxPageStyle);
    propertyLayout->addWidget(CheckBoxServerClock);

    auto *splitter2 = new QSplitter(Qt::Vertical, splitter1);
    splitter2->setObjectName(u"Splitter2"_s);
    auto *panelMain = new QWidget(splitter2);
    panelMain->setObjectName(u"PanelMain"_s);
    auto *mainLayout = new QVBoxLayout(panelMain);
    mainLayout->setContentsMargins(4, 4, 4, 0);
    PageControlHtml = new QTabWidget(panelMain);
    PageControlHtml->setObjectName(u"PageControlHtml"_s);
    MemoBefore = AddMemoPage(PageControlHtml, u"TabSheetBefore"_s, u"期限前HTML(&1)"_s, u"MemoBefore"_s);
    MemoAfter = AddMemoPage(PageControlHtml, u"TabSheetAfter"_s, u"期限後HTML(&2)"_s, u"MemoAfter"_s);
    MemoNoScript = AddMemoPage(PageControlHtml, u"TabSheetNoJs"_s, u"Javascriptが使えないとき(&3)"_s,
                               u"MemoNoScript"_s);
    // A daily countdown's text for a day without a cut-off; the after-HTML shows there while it is empty.
    MemoClosed = AddMemoPage(PageControlHtml, u"TabSheetClosed"_s, u"休業日HTML(&4)"_s, u"MemoClosed"_s,
                             &TabSheetClosed);
    const QString closedHint = u"毎日の締切で、締切のない日（休業日・発送休み）に表示するHTMLです。"
                               "空のときは期限後HTMLを表示します。"_s;
    PageControlHtml->setTabToolTip(PageControlHtml->indexOf(TabSheetClosed), closedHint);
    mainLayout->addWidget(PageControlHtml);

    AddPreview(splitter2, CppWebBrowser1);
    AddPreviewMoment(u"期限の1分前"_s, [this] { return NextDeadlineInJapan().addSecs(-60); });
    AddPreviewMoment(u"期限の直後"_s, [this] { return NextDeadlineInJapan().addSecs(1); });

    splitter1->addWidget(panelProperty);
    splitter1->addWidget(splitter2);
    splitter1->setStretchFactor(1, 1);
    splitter1->setSizes({250, DesignWidth - 250});
    splitter2->setSizes({DesignHeight / 2, DesignHeight / 2});
}

TRuleListPanel *TFormZentickMain::AddRulePage(QTabWidget *pages, const QString &pageName, const QString &caption,
                                              const QString &listName, THolidayListModel *model,
                                              const QString &panelName, TFormQuorvelHoliday::TList list)
{
    // The left panel is narrow: the buttons go under the list.
    auto *page = new TRuleListPanel(model, listName, panelName, list, pages, TRuleListPanel::TButtons::Below);
    page->setObjectName(pageName);
    page->layout()->setContentsMargins(2, 2, 2, 2);
    connect(page, &TRuleListPanel::RulesChanged, this, &TFormZentickMain::RulesChanged);
    connect(page, &TRuleListPanel::StatusMessage, this, &TFormZentickMain::SetStatusText);
    pages->addTab(page, caption);
    return page;
}

void TFormZentickMain::BuildBusinessDayPage()
{
    TabSheetBusinessDays = new QWidget(PageControlHtmlProperty);
    TabSheetBusinessDays->setObjectName(u"TabSheetBusinessDays"_s);
    auto *layout = new QVBoxLayout(TabSheetBusinessDays);
    layout->setContentsMargins(2, 2, 2, 2);
    PageControlClosedDays = new QTabWidget(TabSheetBusinessDays);
    PageControlClosedDays->setObjectName(u"PageControlClosedDays"_s);
    m_closedDayModel = new THolidayListModel(m_closedDays, u"定休日"_s, this);
    m_openDayModel = new THolidayListModel(m_openDays, u"定休日の例外日"_s, this);
    m_closedDayModel->SetUndoStack(UndoStack());
    m_openDayModel->SetUndoStack(UndoStack());
    m_closedDayPage = AddRulePage(PageControlClosedDays, u"TabSheetClosedDays"_s, u"定休日(&Y)"_s,
                                  u"ListViewClosedDays"_s, m_closedDayModel, u"PanelClosedDays"_s,
                                  TFormQuorvelHoliday::TList::ClosedDays);
    m_openDayPage = AddRulePage(PageControlClosedDays, u"TabSheetOpenDays"_s, u"例外(&E)"_s, u"ListViewOpenDays"_s,
                                m_openDayModel, u"PanelOpenDays"_s, TFormQuorvelHoliday::TList::Exceptions);
    layout->addWidget(PageControlClosedDays, 1);
    PageControlHtmlProperty->addTab(TabSheetBusinessDays, u"営業日(&B)"_s);
}

void TFormZentickMain::BuildActions()
{
    ActionShowPreview =
        AddAction(u"ActionShowPreview"_s, u"プレビュー(&P)"_s, u"プレビューを更新します。"_s, QKeySequence(Qt::Key_F5));
    ActionShowHtmlTag =
        AddAction(u"ActionShowHtmlTag"_s, u"HTMLタグ作成(&L)"_s, u"HTMLタグを作成します。"_s, QKeySequence(Qt::Key_F9));
    ActionSetIdAll = AddAction(u"ActionSetIdAll"_s, u"タグID一括設定(&G)"_s, u"タグを一括して設定します。"_s);
    ActionSetIdAll->setIconText(u"タグID一括設定"_s); // its tool button on the tag page keeps the caption bare
    BindCommand(ActionShowPreview, &TFormZentickMain::ActionShowPreviewExecute);
    BindCommand(ActionShowHtmlTag, &TFormZentickMain::ActionShowHtmlTagExecute);
    BindCommand(ActionSetIdAll, &TFormZentickMain::ActionSetIdAllExecute);

    // The same letters on both list pages, as in the calendar: only one of them shows at a time.
    ActionClosedDayInsert = AddAction(u"ActionClosedDayInsert"_s, u"追加(&I)"_s, u"定休日を追加します。"_s);
    ActionClosedDayUpdate =
        AddAction(u"ActionClosedDayUpdate"_s, u"修正(&U)"_s, u"選択されている定休日を修正します。"_s);
    ActionClosedDayDelete =
        AddAction(u"ActionClosedDayDelete"_s, u"削除(&D)"_s, u"選択されている定休日を削除します。"_s);
    ActionClosedDayImport =
        AddAction(u"ActionClosedDayImport"_s, u"インポート"_s, u"CSVファイルから定休日情報を読み込みます。"_s);
    ActionOpenDayInsert = AddAction(u"ActionOpenDayInsert"_s, u"追加(&I)"_s, u"定休日の例外を追加します。"_s);
    ActionOpenDayUpdate =
        AddAction(u"ActionOpenDayUpdate"_s, u"修正(&U)"_s, u"選択されている定休日の例外を修正します。"_s);
    ActionOpenDayDelete =
        AddAction(u"ActionOpenDayDelete"_s, u"削除(&D)"_s, u"選択されている定休日の例外を削除します。"_s);
    ActionOpenDayImport = AddAction(u"ActionOpenDayImport"_s, u"インポート"_s,
                                    u"CSVファイルから定休日の例外情報を読み込みます。"_s);
    ActionClosedDaysFromCalendar =
        AddAction(u"ActionClosedDaysFromCalendar"_s, u"カレンダーから読み込む(&Q)…"_s,
                  u"カレンダーのプロジェクトファイルから定休日と例外を読み込みます（以後の変更は反映されません）。"_s);
    const auto bind = [this](QAction *action, const std::function<void()> &command) {
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(this, command); });
    };
    bind(ActionClosedDayInsert, [this] { m_closedDayPage->InsertRule(TQuorvelHoliday(0, QString())); });
    bind(ActionClosedDayUpdate, [this] { m_closedDayPage->UpdateRule(); });
    bind(ActionClosedDayDelete, [this] { m_closedDayPage->DeleteRule(); });
    bind(ActionClosedDayImport, [this] { m_closedDayPage->ImportRules(Config().LastImportPath); });
    bind(ActionOpenDayInsert, [this] {
        m_openDayPage->InsertRule(TQuorvelHoliday::OnDate(DateTimePickerDate->date()));
    });
    bind(ActionOpenDayUpdate, [this] { m_openDayPage->UpdateRule(); });
    bind(ActionOpenDayDelete, [this] { m_openDayPage->DeleteRule(); });
    bind(ActionOpenDayImport, [this] { m_openDayPage->ImportRules(Config().LastImportPath); });
    BindCommand(ActionClosedDaysFromCalendar, &TFormZentickMain::ActionClosedDaysFromCalendarExecute);
    m_closedDayPage->AddButtons(
        {ActionClosedDayInsert, ActionClosedDayUpdate, ActionClosedDayDelete, ActionClosedDayImport});
    m_openDayPage->AddButtons({ActionOpenDayInsert, ActionOpenDayUpdate, ActionOpenDayDelete, ActionOpenDayImport});
    auto *btnFromCalendar = new QPushButton(ActionClosedDaysFromCalendar->text(), TabSheetBusinessDays);
    btnFromCalendar->setObjectName(u"ButtonClosedDaysFromCalendar"_s);
    btnFromCalendar->setToolTip(ActionClosedDaysFromCalendar->toolTip());
    btnFromCalendar->setStatusTip(ActionClosedDaysFromCalendar->statusTip());
    btnFromCalendar->setAutoDefault(false);
    connect(btnFromCalendar, &QPushButton::clicked, ActionClosedDaysFromCalendar, &QAction::trigger);
    TabSheetBusinessDays->layout()->addWidget(btnFromCalendar);

    auto *commandBar = findChild<QToolBar *>(u"ActionMainMenuBar1"_s);
    AddCommandButton(commandBar, ActionShowPreview, u"プレビュー(&Z)"_s);
    // Alt+H opens the help menu, and 時ID has Alt+O: L is the tag button's own.
    AddCommandButton(commandBar, ActionShowHtmlTag, u"HTMLタグ作成(&L)"_s);

    auto *tagPage = findChild<QWidget *>(u"TabSheetHtmlTagId"_s);
    auto *btnSetIdAll = new QToolButton(tagPage);
    btnSetIdAll->setObjectName(u"BtnSetIdAll"_s);
    btnSetIdAll->setDefaultAction(ActionSetIdAll);
    btnSetIdAll->setAutoRaise(true);
    static_cast<QFormLayout *>(tagPage->layout())->addRow(btnSetIdAll);

    auto *menuTag = new QMenu(u"タグ(&T)"_s, this);
    menuTag->setObjectName(u"T1"_s);
    AddMenuItem(menuTag, ActionShowPreview, u"N3"_s);
    AddMenuItem(menuTag, ActionShowHtmlTag, u"HTML1"_s);
    menuTag->addSeparator()->setObjectName(u"N5"_s);
    AddMenuItem(menuTag, ActionSetIdAll, u"G2"_s);
    // No command behind it yet; enabled all the same, so that its hint shows.
    QAction *suffixItem = menuTag->addAction(u"接尾辞一括設定(&U)"_s);
    suffixItem->setObjectName(u"N6"_s);
    suffixItem->setStatusTip(u"タグのIDに接尾辞を追加します。"_s);

    auto *menuEdit = new QMenu(u"編集(&E)"_s, this);
    menuEdit->setObjectName(u"MenuEdit"_s);
    AddUndoItems(menuEdit);
    BuildFrameMenus({menuEdit, menuTag});
}

void TFormZentickMain::InitializeControls()
{
    PageControlHtmlProperty->setCurrentIndex(0);
    PageControlHtml->setCurrentIndex(0);
    const QDateTime deadline = TZentickProject::DefaultPeriod();
    DateTimePickerDate->setDate(deadline.date());
    DateTimePickerTime->setTime(deadline.time());
    for (int digit = 0; digit < 10; ++digit) {
        auto *key = new QTableWidgetItem(QString::number(digit));
        key->setFlags(Qt::ItemIsEnabled);
        ValueListEditorTimeText->setItem(digit, 0, key);
        ValueListEditorTimeText->setItem(digit, 1, new QTableWidgetItem(QString::number(digit)));
    }
    ValueListEditorTimeText->setColumnWidth(0, 30);
    PageControlClosedDays->setCurrentIndex(0);
    m_textsTime = deadline.time();
    ShowRepeat();
}

void TFormZentickMain::TrackEdits()
{
    connect(DateTimePickerDate, &QDateEdit::dateChanged, this, &TFormZentickMain::DocumentEdited);
    // Before DocumentEdited, so that the refresh after typing shows the texts that follow.
    connect(DateTimePickerTime, &QTimeEdit::timeChanged, this, &TFormZentickMain::FollowDefaultTexts);
    connect(DateTimePickerTime, &QTimeEdit::timeChanged, this, &TFormZentickMain::DocumentEdited);
    connect(ComboBoxRepeat, &QComboBox::currentIndexChanged, this, [this] {
        WithoutUndoSteps([this] {
            if (!m_showingProject && RepeatDailyChosen())
                StartDailyFromToday();
            else if (!m_showingProject)
                UndoStartFromToday();
        });
        FollowDefaultTexts();
        ShowRepeat();
    });
    connect(SpinEditShipDays, &QSpinBox::valueChanged, this, &TFormZentickMain::DocumentEdited);
    connect(ComboBoxRepeat, &QComboBox::currentIndexChanged, this, &TFormZentickMain::DocumentEdited);
    for (QLineEdit *edit : {EditIdDay, EditIdHour, EditIdMinute, EditIdSec, EditIdRoot}) {
        connect(edit, &QLineEdit::textChanged, this, &TFormZentickMain::DocumentEdited);
        connect(edit, &QLineEdit::textChanged, this, &TFormZentickMain::ShowIdWarnings);
    }
    for (QPlainTextEdit *memo : {MemoBefore, MemoAfter, MemoNoScript, MemoClosed})
        connect(memo, &QPlainTextEdit::textChanged, this, &TFormZentickMain::DocumentEdited);
    for (QPlainTextEdit *memo : {MemoBefore, MemoAfter, MemoClosed})
        connect(memo, &QPlainTextEdit::textChanged, this, &TFormZentickMain::ShowIdWarnings);
    connect(ValueListEditorTimeText, &QTableWidget::itemChanged, this, &TFormZentickMain::DocumentEdited);
    TrackUndo(DateTimePickerDate, u"期限の日"_s);
    TrackUndo(DateTimePickerTime, u"期限の時刻"_s);
    TrackUndo(ComboBoxRepeat, u"繰り返し"_s);
    TrackUndo(SpinEditShipDays, u"配送日数"_s);
}

void TFormZentickMain::ShowIdWarnings()
{
    const QString before = TMemoText::Get(MemoBefore);
    const QString after = TMemoText::Get(MemoAfter);
    // The closed-day text reaches the page only for a daily countdown.
    const QString closed = RepeatDailyChosen() ? TMemoText::Get(MemoClosed) : QString();
    for (const auto &[edit, warning] : m_idWarnings) {
        const QString id = TStringUtility::Trim(edit->text());
        QString text = TEditWarning::IdCharacters(id);
        // The root is no element of the texts: the tag makes it around them. An empty ID shows no unit.
        if (text.isEmpty() && edit != EditIdRoot && !id.isEmpty() && !TZentickScript::HtmlHasElementId(before, id) &&
            !TZentickScript::HtmlHasElementId(after, id) && !TZentickScript::HtmlHasElementId(closed, id))
            text = u"HTMLにこのIDの要素がありません"_s;
        TEditWarning::Show(warning, text);
    }
}

QStringList TFormZentickMain::DocumentState() const
{
    QStringList state{DateTimePickerDate->date().toString(Qt::ISODate),
                      DateTimePickerTime->time().toString(u"HH:mm:ss.zzz"_s),
                      EditIdDay->text(),
                      EditIdHour->text(),
                      EditIdMinute->text(),
                      EditIdSec->text(),
                      EditIdRoot->text(),
                      TMemoText::Get(MemoBefore),
                      TMemoText::Get(MemoAfter),
                      TMemoText::Get(MemoNoScript)};
    for (int digit = 0; digit < 10; ++digit)
        state << ValueListEditorTimeText->item(digit, 1)->text();
    state << PageOptionsState();
    // Without the repeat a save writes no lists, no closed-day text and no days of delivery, so their edits
    // change nothing.
    if (RepeatDailyChosen())
        state << u"daily"_s << QString::number(m_closedDayModel->Revision()) << QString::number(m_openDayModel->Revision()) << TMemoText::Get(MemoClosed)
              << QString::number(SpinEditShipDays->value());
    return state;
}

bool TFormZentickMain::RepeatDailyChosen() const
{
    return ComboBoxRepeat->currentIndex() == 1;
}

TZentickRepeat TFormZentickMain::RepeatFromControls() const
{
    return {RepeatDailyChosen(), m_closedDays, m_openDays, TMemoText::Get(MemoClosed), SpinEditShipDays->value()};
}

void TFormZentickMain::ShowRepeat()
{
    const int page = PageControlHtmlProperty->indexOf(TabSheetBusinessDays);
    const bool daily = RepeatDailyChosen();
    if (!daily && PageControlHtmlProperty->currentIndex() == page)
        PageControlHtmlProperty->setCurrentIndex(0);
    PageControlHtmlProperty->setTabEnabled(page, daily);
    const int closedPage = PageControlHtml->indexOf(TabSheetClosed);
    if (!daily && PageControlHtml->currentIndex() == closedPage)
        PageControlHtml->setCurrentIndex(0);
    PageControlHtml->setTabEnabled(closedPage, daily);
    SpinEditShipDays->setEnabled(daily);
    findChild<QLabel *>(u"SpinEditShipDaysLabel"_s)->setEnabled(daily);
    // The date is the first day of the cut-offs, not a deadline.
    GroupBoxPeriod->setTitle(daily ? StartCaption : PeriodCaption);
    ShowIdWarnings();
}

void TFormZentickMain::StartDailyFromToday()
{
    const QDate date = DateTimePickerDate->date();
    const QTime time = DateTimePickerTime->time();
    const QDate today = JapanToday();
    if (date > today)
        DateTimePickerDate->setDate(today);
    if (time == QTime(0, 0))
        DateTimePickerTime->setTime(UsualCutOff);
    m_movedDeadline.reset();
    if (DateTimePickerDate->date() != date || DateTimePickerTime->time() != time)
        m_movedDeadline = TMovedDeadline{date, time, DateTimePickerDate->date(), DateTimePickerTime->time()};
}

void TFormZentickMain::UndoStartFromToday()
{
    const std::optional<TMovedDeadline> moved = std::exchange(m_movedDeadline, std::nullopt);
    if (!moved || DateTimePickerDate->date() != moved->ToDate || DateTimePickerTime->time() != moved->ToTime)
        return;
    DateTimePickerDate->setDate(moved->FromDate);
    DateTimePickerTime->setTime(moved->FromTime);
}

void TFormZentickMain::FollowDefaultTexts()
{
    const bool daily = RepeatDailyChosen();
    const QTime time = DateTimePickerTime->time();
    const TZentickTexts shown{TMemoText::Get(MemoBefore), TMemoText::Get(MemoAfter), TMemoText::Get(MemoNoScript),
                              TMemoText::Get(MemoClosed)};
    if (shown == TZentickProject::DefaultTexts(m_textsDaily, m_textsTime)) {
        const TZentickTexts texts = TZentickProject::DefaultTexts(daily, time);
        if (texts != shown) {
            TMemoText::Set(MemoBefore, texts.HtmlBefore);
            TMemoText::Set(MemoAfter, texts.HtmlAfter);
            TMemoText::Set(MemoNoScript, texts.HtmlNoScript);
            TMemoText::Set(MemoClosed, texts.HtmlClosed);
        }
    }
    m_textsDaily = daily;
    m_textsTime = time;
}

void TFormZentickMain::RulesChanged()
{
    DocumentEdited();
}

TZentickScript TFormZentickMain::MakeScriptFromControls() const
{
    std::array<QString, 10> timeTexts;
    for (int digit = 0; digit < 10; ++digit)
        timeTexts[digit] = ValueListEditorTimeText->item(digit, 1)->text();
    TZentickScript script(DateTimePickerDate->date(), DateTimePickerTime->time(), EditIdDay->text(),
                          EditIdHour->text(), EditIdMinute->text(), EditIdSec->text(), EditIdRoot->text(),
                          TMemoText::Get(MemoBefore), TMemoText::Get(MemoAfter), TMemoText::Get(MemoNoScript),
                          timeTexts, RepeatFromControls());
    script.PageStyle = CheckBoxPageStyle->isChecked();
    script.ServerClock = CheckBoxServerClock->isChecked();
    return script;
}

void TFormZentickMain::ProjectToControls()
{
    DateTimePickerDate->setDate(m_project.GetDate());
    DateTimePickerTime->setTime(m_project.GetTime());
    m_showingProject = true;
    ComboBoxRepeat->setCurrentIndex(m_project.RepeatDaily ? 1 : 0);
    m_showingProject = false;
    m_movedDeadline.reset();
    SpinEditShipDays->setValue(m_project.ShipDays);
    CheckBoxPageStyle->setChecked(m_project.PageStyle);
    CheckBoxServerClock->setChecked(m_project.ServerClock);
    m_closedDayModel->Reset([this] {
        m_openDayModel->Reset([this] {
            m_closedDays = m_project.ClosedDays;
            m_openDays = m_project.OpenDays;
        });
    });
    m_closedDayPage->ShowList();
    m_openDayPage->ShowList();
    EditIdDay->setText(m_project.IdDay);
    EditIdHour->setText(m_project.IdHour);
    EditIdMinute->setText(m_project.IdMin);
    EditIdSec->setText(m_project.IdSec);
    EditIdRoot->setText(m_project.IdRoot);
    TMemoText::Set(MemoBefore, m_project.HtmlBefore);
    TMemoText::Set(MemoAfter, m_project.HtmlAfter);
    TMemoText::Set(MemoNoScript, m_project.HtmlNoScript);
    TMemoText::Set(MemoClosed, m_project.HtmlClosed);
    for (int digit = 0; digit < 10; ++digit)
        ValueListEditorTimeText->item(digit, 1)->setText(m_project.GetTimeText(digit));
    m_textsDaily = m_project.RepeatDaily;
    m_textsTime = DateTimePickerTime->time();
    ActionShowPreviewExecute();
}

void TFormZentickMain::ControlsToProject()
{
    m_project.SetDate(DateTimePickerDate->date());
    m_project.SetTime(DateTimePickerTime->time());
    m_project.IdDay = EditIdDay->text();
    m_project.IdHour = EditIdHour->text();
    m_project.IdMin = EditIdMinute->text();
    m_project.IdSec = EditIdSec->text();
    m_project.IdRoot = EditIdRoot->text();
    m_project.HtmlBefore = TMemoText::Get(MemoBefore);
    m_project.HtmlAfter = TMemoText::Get(MemoAfter);
    m_project.HtmlNoScript = TMemoText::Get(MemoNoScript);
    m_project.HtmlClosed = TMemoText::Get(MemoClosed);
    m_project.ShipDays = SpinEditShipDays->value();
    m_project.PageStyle = CheckBoxPageStyle->isChecked();
    m_project.ServerClock = CheckBoxServerClock->isChecked();
    for (int digit = 0; digit < 10; ++digit)
        m_project.TimeText[digit] = ValueListEditorTimeText->item(digit, 1)->text();
    m_project.RepeatDaily = RepeatDailyChosen();
    m_project.ClosedDays = m_closedDays;
    m_project.OpenDays = m_openDays;
}

TPreviewBrowser::TPageBuild TFormZentickMain::PreviewPage()
{
    // Read here too, so that a missing common script stops the command at once; the build reads its own copy.
    TPelmoraBase::LoadCommonScript();
    // Straight into UTF-8 pieces: a page of long texts is not held again in UTF-16 beside its bytes.
    return [script = MakeScriptFromControls()] {
        return TPreviewBrowser::Utf8Pieces([&](TPageText &page) { script.WritePreviewPage(page); });
    };
}

void TFormZentickMain::ActionShowPreviewExecute()
{
    ShowPreviewPage(PreviewPage());
}

QDateTime TFormZentickMain::DeadlineInJapan() const
{
    // The page drops the seconds of the deadline.
    const QTime time = DateTimePickerTime->time();
    return QDateTime(DateTimePickerDate->date(), QTime(time.hour(), time.minute()));
}

QDateTime TFormZentickMain::NextDeadlineInJapan() const
{
    const QDateTime deadline = DeadlineInJapan();
    if (!RepeatDailyChosen())
        return deadline;
    const QDateTime next =
        TZentickProject::NextCutOff(RepeatFromControls(), deadline.time(), deadline.date(), JapanNow());
    return next.isValid() ? next : deadline;
}

void TFormZentickMain::ActionShowHtmlTagExecute()
{
    const TZentickScript script = MakeScriptFromControls();
    TFormHtmlTag dialog(this, script); // destroyed before the generator it borrows
    ShowHtmlTagDialog(dialog);
}

void TFormZentickMain::ActionSetIdAllExecute()
{
    TFormZentickIdSet dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto [prefix, suffix] = dialog.GetAffixes();
    const QMap<QString, QString> ids = TZentickScript::MakeIdMap(prefix, suffix);
    EditIdDay->setText(ids.value(u"day"_s));
    EditIdHour->setText(ids.value(u"hour"_s));
    EditIdMinute->setText(ids.value(u"min"_s));
    EditIdSec->setText(ids.value(u"sec"_s));
    EditIdRoot->setText(ids.value(u"root"_s));
}

void TFormZentickMain::ActionClosedDaysFromCalendarExecute()
{
    const QString path = TDialogs::GetOpenFileName(this, u"カレンダーから読み込む"_s, Config().LastCalendarPath,
                                                   CalendarFilter, u"qvl"_s);
    if (path.isEmpty())
        return;
    Config().LastCalendarPath = path;
    // Read whole before anything changes: a damaged file leaves both lists as they were.
    THolidayList closedDays;
    THolidayList openDays;
    {
        TCursorHourGlass hourGlass;
        if (!QFileInfo::exists(path))
            throw EFileOpenError(path, u"ファイルが見つかりません。"_s);
        const TIniDocument ini = TIniDocument::FromFile(path);
        ReadHolidayLists(ini, CalendarHolidayListSections, closedDays, openDays);
    }
    if ((!m_closedDays.isEmpty() || !m_openDays.isEmpty()) &&
        TDialogs::Question(this, u"定休日と例外を、このカレンダーのものに置き換えます。\nよろしいですか？"_s,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    TCursorHourGlass hourGlass;
    const qsizetype closedCount = closedDays.size();
    const qsizetype openCount = openDays.size();
    // A copy: later changes to the calendar do not reach this countdown.
    // One step for both lists; the models tell the window.
    UndoStack()->beginMacro(u"カレンダーから読み込む"_s);
    const auto end = qScopeGuard([this] { UndoStack()->endMacro(); });
    m_closedDayModel->ReplaceAll(std::move(closedDays));
    m_openDayModel->ReplaceAll(std::move(openDays));
    m_closedDayPage->ShowList();
    m_openDayPage->ShowList();
    SetStatusText(u"カレンダーから定休日を%1件、例外を%2件読み込みました。"_s.arg(closedCount).arg(openCount));
}
