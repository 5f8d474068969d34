#include "zentick_main_window.h"

#include "html_tag_dialog.h"
#include "memo_text.h"
#include "preview_browser.h"
#include "zentick_id_dialog.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

const QString ProjectFilter = u"Zentick プロジェクトファイル(*.ztkprj);;すべてのファイル(*)"_s;

QPlainTextEdit *AddMemoPage(QTabWidget *pages, const QString &pageName, const QString &caption,
                            const QString &memoName)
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
    return memo;
}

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

    auto *groupBoxPeriod = new QGroupBox(u"期限(&P)"_s, panelProperty);
    groupBoxPeriod->setObjectName(u"GroupBoxPeriod"_s);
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
    propertyLayout->addWidget(PageControlHtmlProperty, 1);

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
    mainLayout->addWidget(PageControlHtml);

    AddPreview(splitter2, CppWebBrowser1);
    AddPreviewMoment(u"期限の1分前"_s, [this] { return DeadlineInJapan().addSecs(-60); });
    AddPreviewMoment(u"期限の直後"_s, [this] { return DeadlineInJapan().addSecs(1); });

    splitter1->addWidget(panelProperty);
    splitter1->addWidget(splitter2);
    splitter1->setStretchFactor(1, 1);
    splitter1->setSizes({250, DesignWidth - 250});
    splitter2->setSizes({DesignHeight / 2, DesignHeight / 2});
}

void TFormZentickMain::BuildActions()
{
    ActionShowPreview = AddAction(u"ActionShowPreview"_s, u"プレビュー"_s, u"プレビューを更新します。"_s,
                                  QKeySequence(Qt::Key_F5));
    ActionShowHtmlTag = AddAction(u"ActionShowHtmlTag"_s, u"HTMLタグ作成"_s, u"HTMLタグを作成します。"_s,
                                  QKeySequence(Qt::Key_F9));
    ActionSetIdAll = AddAction(u"ActionSetIdAll"_s, u"タグID一括設定"_s, u"タグを一括して設定します。"_s);
    BindCommand(ActionShowPreview, &TFormZentickMain::ActionShowPreviewExecute);
    BindCommand(ActionShowHtmlTag, &TFormZentickMain::ActionShowHtmlTagExecute);
    BindCommand(ActionSetIdAll, &TFormZentickMain::ActionSetIdAllExecute);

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
    QAction *suffixItem = menuTag->addAction(u"接尾辞一括設定"_s);
    suffixItem->setObjectName(u"N6"_s);
    suffixItem->setStatusTip(u"タグのIDに接尾辞を追加します。"_s);

    BuildFrameMenus({menuTag});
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
}

void TFormZentickMain::TrackEdits()
{
    connect(DateTimePickerDate, &QDateEdit::dateChanged, this, &TFormZentickMain::DocumentEdited);
    connect(DateTimePickerTime, &QTimeEdit::timeChanged, this, &TFormZentickMain::DocumentEdited);
    for (QLineEdit *edit : {EditIdDay, EditIdHour, EditIdMinute, EditIdSec, EditIdRoot})
        connect(edit, &QLineEdit::textChanged, this, &TFormZentickMain::DocumentEdited);
    for (QPlainTextEdit *memo : {MemoBefore, MemoAfter, MemoNoScript})
        connect(memo, &QPlainTextEdit::textChanged, this, &TFormZentickMain::DocumentEdited);
    connect(ValueListEditorTimeText, &QTableWidget::itemChanged, this, &TFormZentickMain::DocumentEdited);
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
    return state;
}

TZentickScript TFormZentickMain::MakeScriptFromControls() const
{
    std::array<QString, 10> timeTexts;
    for (int digit = 0; digit < 10; ++digit)
        timeTexts[digit] = ValueListEditorTimeText->item(digit, 1)->text();
    return TZentickScript(DateTimePickerDate->date(), DateTimePickerTime->time(), EditIdDay->text(),
                          EditIdHour->text(), EditIdMinute->text(), EditIdSec->text(), EditIdRoot->text(),
                          TMemoText::Get(MemoBefore), TMemoText::Get(MemoAfter), TMemoText::Get(MemoNoScript),
                          timeTexts);
}

void TFormZentickMain::ProjectToControls()
{
    DateTimePickerDate->setDate(m_project.GetDate());
    DateTimePickerTime->setTime(m_project.GetTime());
    EditIdDay->setText(m_project.IdDay);
    EditIdHour->setText(m_project.IdHour);
    EditIdMinute->setText(m_project.IdMin);
    EditIdSec->setText(m_project.IdSec);
    EditIdRoot->setText(m_project.IdRoot);
    TMemoText::Set(MemoBefore, m_project.HtmlBefore);
    TMemoText::Set(MemoAfter, m_project.HtmlAfter);
    TMemoText::Set(MemoNoScript, m_project.HtmlNoScript);
    for (int digit = 0; digit < 10; ++digit)
        ValueListEditorTimeText->item(digit, 1)->setText(m_project.GetTimeText(digit));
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
    for (int digit = 0; digit < 10; ++digit)
        m_project.TimeText[digit] = ValueListEditorTimeText->item(digit, 1)->text();
}

QString TFormZentickMain::PreviewPage()
{
    return MakeScriptFromControls().MakePreviewPage();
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

void TFormZentickMain::ActionShowHtmlTagExecute()
{
    const TZentickScript script = MakeScriptFromControls();
    TFormHtmlTag dialog(this, script); // destroyed before the generator it borrows
    dialog.exec();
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
