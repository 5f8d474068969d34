#include "../support/file_faults.h"
#include "../support/page_options_test_support.h"
#include "../support/preview_test_support.h"
#include "../support/web_test_support.h"
#include "core/japan_time.h"
#include "core/pelmora_error.h"
#include "core/program_folder.h"
#include "core/text_codec.h"
#include "quorvel_main_window.h"
#include "quorvel_project.h"
#include "rules/holiday_csv.h"
#include "rules/day_status.h"
#include "rules/national_holidays.h"
#include "rules/ui/quorvel_holiday_dialog.h"
#include "ui/dialogs.h"
#include "ui/message_bar.h"
#include "ui/program_entry.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTableView>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Drives the real calendar window headless, with its settings in a folder of the test's own.
class TestQuorvelMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void menus_everyItemHasItsOwnLetter();
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void missingHolidayFile_failsConstruction();
    void firstStart_defaultsAndCalendarPreview();
    void emptyTagId_warnsAndDoesNothingElse_data();
    void emptyTagId_warnsAndDoesNothingElse();
    void leadingSpace_usedByPreviewAndTag_savedTrimmed();
    void saveNeverSaved_isSaveAs_cancelChangesNothing();
    void openTypedNameThatIsNoFile();
    void newWithoutHolidayFile_leavesEverything();
    void insert_unchangedDialogAppendsSelected_data();
    void insert_unchangedDialogAppendsSelected();
    void update_byActionAndDoubleClick();
    void insert_severalRulesAppendedInOrder();
    void delete_selectsNeighbour_data();
    void delete_selectsNeighbour();
    void deleteSeveral_oneQuestionThenUndoToClean();
    void noSelection_changeDeleteAndDoubleClickDoNothing();
    void import_appendsOrLeavesList_data();
    void import_appendsOrLeavesList();
    void largeImport_scrollsChangesAndDeletes();
    void longList_newRulesComeIntoSight_data();
    void longList_newRulesComeIntoSight();
    void import_refusedBeyondWhatAProjectHolds();
    void previewMoment_showsThatDaysMonth();
    void nationalHolidays_appendsWhatIsMissing();
    void nationalHolidays_computedRuleAddedOnce();
    void kindLegend_filledFromTheClosedDays();
    void nationalHolidays_badRangeRefused_data();
    void nationalHolidays_badRangeRefused();
    void holidayYearWarning_onOpenAndNew_data();
    void holidayYearWarning_onOpenAndNew();
    void holidayYearWarning_staysUntilDealtWith_data();
    void holidayYearWarning_staysUntilDealtWith();
    void tagIdWarning_forWhatNoIdHolds_data();
    void tagIdWarning_forWhatNoIdHolds();
    void unreadableFiles_refusedAtOnce_data();
    void unreadableFiles_refusedAtOnce();
    void window_buildsTheSameGeneratorAsTheTool_data();
    void window_buildsTheSameGeneratorAsTheTool();
    void layoutOptions_changePreviewTagAndMark_data();
    void layoutOptions_changePreviewTagAndMark();
    void layoutOptions_savedReopenedOrLeftOut();
    void unsavedEdits_rulesAndTexts();
    void failedOpen_marksOnlyWhatChanged_data();
    void failedOpen_marksOnlyWhatChanged();
    void mnemonics_eachLetterDoesOneThing_data();
    void mnemonics_eachLetterDoesOneThing();
    void pageOptions_newDefaultEditSaveReopen_data();
    void pageOptions_newDefaultEditSaveReopen();
    void pageOptions_previewMode_data();
    void pageOptions_previewMode();
    void mnemonics_noLetterTwiceInSight();
    void menuItemNames();
    void widthWarning_saysWhatThePageDrops_data();
    void widthWarning_saysWhatThePageDrops();
    void close_unwritableSettingsShownOnceAndClosed_data();
    void close_unwritableSettingsShownOnceAndClosed();
    void previewDay_clickClosesAndOpens();
    void previewDay_refusesWhatItDoesNotKnow();

private:
    // The preview at May 2030, whatever today is.
    void ShowMay2030();
    // A day of the preview clicked with the mouse, or focused and Enter pressed; its menu once it opens.
    QMenu *OpenDayMenu(const QDate &date, bool keyboard);
    QString DayClass(const QDate &date);
    static std::unique_ptr<TFormQuorvelMain> StartWindow() { return StartPreviewedWindow<TFormQuorvelMain>(); }
    // For a test that never looks at the preview: no wait for its page.
    static std::unique_ptr<TFormQuorvelMain> StartWindowUnpreviewed() { return StartMainWindow<TFormQuorvelMain>(); }
    template <typename T> T *Child(const QString &name) const { return RequireChild<T>(m_window.get(), name); }
    QAction *Action(const QString &name) const { return Child<QAction>(name); }
    QLineEdit *Edit(const QString &name) const { return Child<QLineEdit>(name); }
    QTableView *List(const QString &name) const { return Child<QTableView>(name); }
    QVariant Evaluate(const QString &script)
    {
        return EvaluateJs(Child<QWebEngineView>(u"CppWebBrowser1"_s)->page(), script);
    }
    // A mark in the preview's document, gone once the preview writes a new page.
    void MarkPreview() { QCOMPARE(Evaluate(u"document.body.setAttribute('data-mark', '1'); 1"_s).toInt(), 1); }
    bool PreviewMarked() { return Evaluate(u"document.body.getAttribute('data-mark') === '1'"_s).toBool(); }
    QString WriteFile(const QString &name, const QByteArray &bytes);
    // Runs the command while a modal dialog, if one opens, is handled by answer; true when one opened.
    bool TriggerWithDialog(QAction *action, const std::function<void(QDialog *)> &answer);
    static QStringList Column(const QTableView *list, int column);
    static QString Text(const QTableView *list, int row, int column);
    static int RowCount(const QTableView *list) { return list->model()->rowCount(); }
    static void Select(QTableView *list, int row) { list->setCurrentIndex(list->model()->index(row, 0)); }
    static int SelectedRow(const QTableView *list);
    static int JapanYear() { return JapanToday().year(); }
    // A project of count weekly rules and nothing dated, opened.
    void OpenLongProject(int count);
    TMessageBar *HolidayBar() const { return Child<TMessageBar>(u"ListViewHolidayMessageBar"_s); }
    // A project whose dated closed days hold this year and not the next, opened.
    void OpenProjectWithHolidayGap();
    static QString HolidayYearWarning(int year)
    {
        return u"%1年の祝日が登録されていません。「祝日を追加」で追加できます。"_s.arg(year + 1);
    }
    // The national holiday command answered with the years given; false when its dialog did not open.
    bool AddNationalHolidays(int firstYear, int lastYear, bool ok = true);

    QTemporaryDir m_config;
    QTemporaryDir m_state;
    QTemporaryDir m_files;
    std::unique_ptr<TFormQuorvelMain> m_window;
};

// The window's clock stands at 2031-02-28 23:00 UTC, already 1 March 08:00 in Japan: "this year" and "today"
// never turn while a test runs, and a date taken from the machine's clock or from UTC shows as a wrong day. The
// page's own clock (the preview at 現在) is the real one.
void TestQuorvelMainWindow::initTestCase()
{
    SetJapanClockForTesting(QDateTime(QDate(2031, 2, 28), QTime(23, 0), Qt::UTC));
}

void TestQuorvelMainWindow::cleanupTestCase()
{
    SetJapanClockForTesting(QDateTime());
}

void TestQuorvelMainWindow::init()
{
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    qputenv("XDG_STATE_HOME", m_state.path().toUtf8()); // where a notice for the next start may go
    QFile::remove(m_config.filePath(u"Kestrane/Pelmora/Quorvel.ini"_s));
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_BIN_DIR));
    TDialogs::ResetForTesting();
}

void TestQuorvelMainWindow::cleanup()
{
    m_window.reset();
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_BIN_DIR));
}

QString TestQuorvelMainWindow::WriteFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

bool TestQuorvelMainWindow::TriggerWithDialog(QAction *action, const std::function<void(QDialog *)> &answer)
{
    return ::TriggerWithDialog(this, action, answer);
}

bool TestQuorvelMainWindow::AddNationalHolidays(int firstYear, int lastYear, bool ok)
{
    return TriggerWithDialog(Action(u"ActionNationalHolidayInsert"_s), [&](QDialog *dialog) {
        dialog->findChild<QRadioButton *>(u"RadioButtonYears"_s)->click();
        dialog->findChild<QSpinBox *>(u"SpinEditFirstYear"_s)->setValue(firstYear);
        dialog->findChild<QSpinBox *>(u"SpinEditLastYear"_s)->setValue(lastYear);
        dialog->findChild<QPushButton *>(ok ? u"BitBtn1"_s : u"BitBtn2"_s)->click();
    });
}

QStringList TestQuorvelMainWindow::Column(const QTableView *list, int column)
{
    QStringList texts;
    for (int row = 0; row < RowCount(list); ++row)
        texts << Text(list, row, column);
    return texts;
}

QString TestQuorvelMainWindow::Text(const QTableView *list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}

// The whole row, as the user sees it selected; -1 for none.
int TestQuorvelMainWindow::SelectedRow(const QTableView *list)
{
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TestQuorvelMainWindow::missingHolidayFile_failsConstruction()
{
    QTemporaryDir empty;
    TProgramFolder::SetPathForTesting(empty.path());
    QVERIFY_THROWS_EXCEPTION(EFileOpenError, TFormQuorvelMain());
}

void TestQuorvelMainWindow::firstStart_defaultsAndCalendarPreview()
{
    m_window = StartWindow();
    QCOMPARE(m_window->statusBar()->currentMessage(), u"プロジェクトを新規に作成しました。"_s);
    QCOMPARE(ShownCaption(m_window.get()), u"Quorvel"_s);
    QCOMPARE(m_window->size(), QSize(TFormQuorvelMain::DesignWidth, TFormQuorvelMain::DesignHeight));
    QCOMPARE(Child<QTabWidget>(u"PageControl1"_s)->currentWidget()->objectName(), u"TabSheetHoliday"_s);

    const THolidayList defaults = LoadHolidaysCsv(QStringLiteral(PELMORA_BIN_DIR "/data/holidays.csv"));
    QVERIFY(defaults.size() > 2);
    QStringList texts, comments;
    for (const TQuorvelHoliday &rule : defaults) {
        texts << rule.GetDisplayText();
        comments << rule.Comment;
    }
    QTableView *holidays = List(u"ListViewHoliday"_s);
    QCOMPARE(Column(holidays, 0), texts);
    QCOMPARE(Column(holidays, 1), comments);
    QCOMPARE(SelectedRow(holidays), -1);
    QCOMPARE(holidays->model()->headerData(0, Qt::Horizontal).toString(), u"定休日"_s);
    QTableView *exceptions = List(u"ListViewExceptionalHoliday"_s);
    QCOMPARE(RowCount(exceptions), 0);
    QCOMPARE(exceptions->model()->headerData(0, Qt::Horizontal).toString(), u"定休日の例外日"_s);
    QCOMPARE(exceptions->model()->headerData(1, Qt::Horizontal).toString(), u"コメント"_s);

    const QStringList edits{u"EditTagIdPrevMonth"_s,   u"EditTagIdNextMonth"_s, u"EditTagIdPresentMonth"_s,
                            u"EditTagIdYear"_s,        u"EditTagIdMonth"_s,     u"EditTagIdDays"_s,
                            u"EditCssCalendarWidth"_s, u"EditTextPrevMonth"_s,  u"EditTextNextMonth"_s,
                            u"EditTextPresentMonth"_s};
    const QStringList values{u"prevmonth"_s, u"nextmonth"_s, u"presentmonth"_s, u"year"_s,
                             u"month"_s,     u"days"_s,      u"160px"_s,        u"←"_s,
                             u"→"_s,         u"■"_s};
    for (int i = 0; i < edits.size(); ++i) {
        QCOMPARE(Edit(edits.at(i))->text(), values.at(i));
        // Direct input first for the IDs and the width; the link texts are often Japanese. None blocks it.
        QVERIFY(Edit(edits.at(i))->testAttribute(Qt::WA_InputMethodEnabled));
        QCOMPARE(Edit(edits.at(i))->inputMethodHints().testFlag(Qt::ImhPreferLatin), i < 7);
        QCOMPARE(Edit(edits.at(i))->maxLength(), std::numeric_limits<int>::max());
    }

    // The start-up step previewed: the script filled the table body with the month's days.
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(u"document.querySelectorAll('#days td').length"_s).toInt() >= 28, 20000);
    const int filled = Evaluate(u"Array.from(document.querySelectorAll('#days td'))"
                                ".filter(function (c) { return /^\\d+/.test(c.textContent); }).length"_s)
                           .toInt();
    QVERIFY2(filled >= 28 && filled <= 31, qPrintable(QString::number(filled)));
    // The default rules reached the page: every month has at least four Saturdays and four Sundays.
    QVERIFY(Evaluate(u"document.querySelectorAll('#days td.holiday').length"_s).toInt() >= 8);
    QVERIFY(Evaluate(u"document.getElementById('year').textContent"_s).toString().size() == 4);
    QCOMPARE(TDialogs::LastMessage(), QString());
    QVERIFY(!m_window->isWindowModified());

    // Typed through the input method, as a Japanese user would.
    QLineEdit *prev = Edit(u"EditTextPrevMonth"_s);
    prev->clear();
    QInputMethodEvent commit;
    commit.setCommitString(u"前月"_s);
    QCoreApplication::sendEvent(prev, &commit);
    QCOMPARE(prev->text(), u"前月"_s);
    QCOMPARE(m_window->MakeScriptFromControls().MakeHtmlTag(2).contains(u"前月"_s), true);
}

void TestQuorvelMainWindow::emptyTagId_warnsAndDoesNothingElse_data()
{
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<QString>("label");
    QTest::newRow("year") << QStringList{u"EditTagIdYear"_s} << u"年表示のID"_s;
    QTest::newRow("days holding only spaces") << QStringList{u"EditTagIdDays"_s} << u"日付表示(tbody)のID"_s;
    QTest::newRow("two empty: the first in the check order")
        << QStringList{u"EditTagIdMonth"_s, u"EditTagIdNextMonth"_s} << u"翌月リンクのID"_s;
    QTest::newRow("current month before year")
        << QStringList{u"EditTagIdYear"_s, u"EditTagIdPresentMonth"_s} << u"当月リンクのID"_s;
    QTest::newRow("previous month") << QStringList{u"EditTagIdPrevMonth"_s} << u"先月リンクのID"_s;
}

void TestQuorvelMainWindow::emptyTagId_warnsAndDoesNothingElse()
{
    QFETCH(QStringList, emptied);
    QFETCH(QString, label);
    m_window = StartWindow();
    // The commands' own warning; the refresh after typing would say so in the status bar.
    m_window->Config().PreviewFollowsTyping = false;
    for (const QString &name : emptied)
        Edit(name)->setText(name == u"EditTagIdDays"_s ? u" \t "_s : QString());
    MarkPreview();

    const QString warning = u"タグのID「"_s + label + u"」が入力されていません。"_s;
    for (const QString &command : {u"ActionHtmlPreview"_s, u"ActionShowHtmlTag"_s}) {
        TDialogs::ResetForTesting();
        TDialogs::SetNextAnswer(QMessageBox::Ok);
        const bool opened = TriggerWithDialog(Action(command), [](QDialog *dialog) { dialog->reject(); });
        QVERIFY2(!opened, qPrintable(command));
        QCOMPARE(TDialogs::LastMessage(), warning);
    }
    QVERIFY(PreviewMarked()); // the preview was not rewritten
    QCOMPARE(m_window->statusBar()->currentMessage(), u"プロジェクトを新規に作成しました。"_s);

    // With the IDs back, the preview is rewritten, and the mark goes with it.
    for (const QString &name : emptied)
        Edit(name)->setText(u"id"_s + name);
    Action(u"ActionHtmlPreview"_s)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!PreviewMarked(), 20000);
}

void TestQuorvelMainWindow::leadingSpace_usedByPreviewAndTag_savedTrimmed()
{
    m_window = StartWindow();
    Edit(u"EditTagIdYear"_s)->setText(u" y"_s);
    Edit(u"EditCssCalendarWidth"_s)->setText(u"200px "_s);
    Edit(u"EditTextPrevMonth"_s)->setText(u" 前 "_s);

    Action(u"ActionHtmlPreview"_s)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(u"(function () { var e = document.getElementById(' y');"
                                      " return e ? e.textContent : ''; })()"_s)
                                     .toString()
                                     .size() == 4,
                             20000);
    QCOMPARE(Evaluate(u"document.getElementById('prevmonth').textContent"_s).toString(), u" 前 "_s);

    QString eucTag, utfTag;
    const bool opened = TriggerWithDialog(Action(u"ActionShowHtmlTag"_s), [&](QDialog *dialog) {
        auto *memo = dialog->findChild<QPlainTextEdit *>(u"MemoTag"_s);
        eucTag = memo->toPlainText();
        dialog->findChild<QComboBox *>(u"ComboBoxEncoding"_s)->setCurrentIndex(2);
        utfTag = memo->toPlainText();
        dialog->close();
    });
    QVERIFY(opened);
    QVERIFY(eucTag.contains(u"<span id=\" y\"></span>年"_s));
    QVERIFY(eucTag.contains(u"width:200px;"_s)); // the style sheet takes no space from the width
    // A new project has the page for today's browsers.
    QVERIFY(eucTag.contains(u"<meta charset=\"EUC-JP\">"_s));
    // The other character code shows the same calendar.
    QVERIFY(utfTag.contains(u"<meta charset=\"UTF-8\">"_s));
    QCOMPARE(QString(utfTag).replace(u"UTF-8"_s, u"EUC-JP"_s), eucTag);

    const QString path = m_files.filePath(u"space.QVL"_s);
    TDialogs::SetNextSaveFileName(path);
    Action(u"ActionFileSaveAs"_s)->trigger();
    QCOMPARE(m_window->Project().TagIdYear, u"y"_s);
    QCOMPARE(m_window->Project().CssCalendarWidth, u"200px"_s);
    QCOMPARE(m_window->Project().TextPrevMonth, u" 前 "_s); // link texts as typed
    QCOMPARE(Edit(u"EditTagIdYear"_s)->text(), u" y"_s);    // the edits stay as they are
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\r\nTagIdYear=y\r\n"));
}

void TestQuorvelMainWindow::saveNeverSaved_isSaveAs_cancelChangesNothing()
{
    m_window = StartWindow();
    const QString first = m_files.filePath(u"first.QVL"_s);
    const QString second = m_files.filePath(u"second.QVL"_s);

    Edit(u"EditTagIdDays"_s)->setText(u"d1"_s);
    TDialogs::SetNextSaveFileName(QString()); // cancelled: nothing copied, nothing written
    Action(u"ActionFileSaveAs"_s)->trigger();
    QCOMPARE(m_window->Project().TagIdDays, u"days"_s);
    QCOMPARE(m_window->Project().FileName, QString());
    QCOMPARE(ShownCaption(m_window.get()), u"Quorvel*"_s);
    QCOMPARE(m_window->statusBar()->currentMessage(), u"プロジェクトを新規に作成しました。"_s);

    TDialogs::SetNextSaveFileName(first);
    Action(u"ActionFileSave"_s)->trigger(); // never saved before: acts as save as
    QVERIFY(QFile::exists(first));
    QCOMPARE(ShownCaption(m_window.get()), u"Quorvel - first.QVL"_s);
    QCOMPARE(m_window->statusBar()->currentMessage(), u"ファイルに保存しました。"_s);

    Edit(u"EditTagIdDays"_s)->setText(u"d2"_s);
    TDialogs::SetNextSaveFileName(second);
    Action(u"ActionFileSaveAs"_s)->trigger();
    Edit(u"EditTagIdDays"_s)->setText(u"d3"_s);
    Action(u"ActionFileSave"_s)->trigger(); // to the file of the save as; caption and history stay
    QCOMPARE(m_window->statusBar()->currentMessage(), u"プロジェクトをファイルに保存しました。"_s);
    QCOMPARE(ShownCaption(m_window.get()), u"Quorvel - second.QVL"_s);
    QCOMPARE(m_window->Config().History, QStringList({second, first}));

    TQuorvelProject saved;
    saved.Load(second);
    QCOMPARE(saved.TagIdDays, u"d3"_s);
    saved.Load(first);
    QCOMPARE(saved.TagIdDays, u"d1"_s);
    QCOMPARE(saved.Holidays, m_window->Project().Holidays);
}

void TestQuorvelMainWindow::openTypedNameThatIsNoFile()
{
    m_window = StartWindow();
    Edit(u"EditTagIdMonth"_s)->setText(u"edited"_s);
    MarkPreview();
    const QString path = m_files.filePath(u"typed.QVL"_s);
    TDialogs::SetNextAnswer(QMessageBox::Discard);
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    QCOMPARE(TDialogs::LastMessage(), u"変更を保存しますか？"_s);

    QCOMPARE(ShownCaption(m_window.get()), u"Quorvel - typed.QVL"_s);
    QCOMPARE(m_window->Project().FileName, path);
    QCOMPARE(m_window->statusBar()->currentMessage(), u"ファイルを開きました。"_s);
    QCOMPARE(m_window->Config().History, QStringList{path});
    QCOMPARE(RowCount(List(u"ListViewHoliday"_s)), 0);
    QCOMPARE(RowCount(List(u"ListViewExceptionalHoliday"_s)), 0);
    QCOMPARE(Edit(u"EditTagIdMonth"_s)->text(), u"month"_s);
    QCOMPARE(Edit(u"EditTextNextMonth"_s)->text(), u"→"_s);
    QVERIFY(!QFile::exists(path));
    // Opening does not preview, not even later: the edit's refresh still waiting went with the edit.
    QTest::qWait(TMainFrame::PreviewDelayMs * 2);
    QVERIFY(PreviewMarked());
}

void TestQuorvelMainWindow::newWithoutHolidayFile_leavesEverything()
{
    m_window = StartWindow();
    const QString path = WriteFile(u"one.QVL"_s, "[HOLIDAY]\r\nCOUNT=1\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=3\r\n"
                                                 "[TAG_ID]\r\nTagIdYear=kept\r\n");
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    Edit(u"EditTagIdDays"_s)->setText(u"typed"_s);

    QTemporaryDir empty;
    TProgramFolder::SetPathForTesting(empty.path());
    TDialogs::SetNextAnswer(QMessageBox::Discard);
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    Action(u"ActionFileNew"_s)->trigger();
    QVERIFY2(TDialogs::LastMessage().contains(empty.filePath(u"data/holidays.csv"_s)),
             qPrintable(TDialogs::LastMessage()));
    QVERIFY(!QGuiApplication::overrideCursor()); // the wait cursor is gone again
    QCOMPARE(m_window->Project().FileName, path);
    QCOMPARE(m_window->Project().Holidays.size(), 1);
    QCOMPARE(Column(List(u"ListViewHoliday"_s), 0), QStringList{u"毎週水曜日"_s});
    QCOMPARE(Edit(u"EditTagIdYear"_s)->text(), u"kept"_s);
    QCOMPARE(Edit(u"EditTagIdDays"_s)->text(), u"typed"_s);
    QCOMPARE(ShownCaption(m_window.get()), u"Quorvel - one.QVL*"_s); // the edit is still unsaved
    QCOMPARE(m_window->statusBar()->currentMessage(), u"ファイルを開きました。"_s);
}

void TestQuorvelMainWindow::insert_unchangedDialogAppendsSelected_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("expectedText");
    QTest::newRow("closed day: every Sunday") << u"ActionHolidayInsert"_s << u"ListViewHoliday"_s << u"毎週日曜日"_s;
    QTest::newRow("exception: today in Japan")
        << u"ActionExceptionalHolidayInsert"_s << u"ListViewExceptionalHoliday"_s << u"2031年03月01日"_s;
}

void TestQuorvelMainWindow::insert_unchangedDialogAppendsSelected()
{
    QFETCH(QString, action);
    QFETCH(QString, list);
    QFETCH(QString, expectedText);
    m_window = StartWindow();
    QTableView *view = List(list);
    const int before = RowCount(view);

    // Cancel adds nothing.
    QVERIFY(TriggerWithDialog(Action(action), [](QDialog *dialog) {
        QVERIFY(qobject_cast<TFormQuorvelHoliday *>(dialog));
        dialog->findChild<QPushButton *>(u"BitBtn2"_s)->click();
    }));
    QCOMPARE(RowCount(view), before);

    for (int round = 1; round <= 2; ++round) { // the same rule twice stays twice
        QVERIFY(TriggerWithDialog(Action(action),
                                  [](QDialog *dialog) { dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click(); }));
        QCOMPARE(RowCount(view), before + round);
        QCOMPARE(Text(view, before + round - 1, 0), expectedText);
        QCOMPARE(Text(view, before + round - 1, 1), QString());
        QCOMPARE(SelectedRow(view), before + round - 1);
    }
    const THolidayList &rules =
        list == u"ListViewHoliday"_s ? m_window->Project().Holidays : m_window->Project().ExceptionalHolidays;
    QCOMPARE(rules.size(), before + 2);
    QCOMPARE(rules.at(before), rules.at(before + 1));
    // Both reach the page.
    const QString literal = rules.at(before).GetJavaScript();
    QVERIFY(m_window->MakeScriptFromControls().MakeScriptCall().contains(literal + u',' + literal));
}

// Weeks of the month and the days of a span come from one 追加 as one rule each, in order; 変更 keeps to one.
void TestQuorvelMainWindow::insert_severalRulesAppendedInOrder()
{
    m_window = StartWindow();
    const QString path = WriteFile(u"few.QVL"_s, "[HOLIDAY]\r\nCOUNT=1\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=0\r\n");
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    QVERIFY(!m_window->isWindowModified());
    QTableView *holidays = List(u"ListViewHoliday"_s);

    QVERIFY(TriggerWithDialog(Action(u"ActionHolidayInsert"_s), [](QDialog *dialog) {
        dialog->findChild<QComboBox *>(u"ComboBoxType"_s)->setCurrentIndex(3);
        dialog->findChild<QCheckBox *>(u"CheckBoxWeekOfMonth1"_s)->click();
        dialog->findChild<QCheckBox *>(u"CheckBoxWeekOfMonth4"_s)->click();
        dialog->findChild<QCheckBox *>(u"CheckBoxWeekOfMonth2"_s)->click();
        dialog->findChild<QComboBox *>(u"ComboBoxDayOfWeek"_s)->setCurrentIndex(6);
        dialog->findChild<QLineEdit *>(u"EditComment"_s)->setText(u"隔週土曜"_s);
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    }));
    QCOMPARE(Column(holidays, 0), QStringList({u"毎週日曜日"_s, u"毎月第2土曜日"_s, u"毎月第4土曜日"_s}));
    QCOMPARE(Column(holidays, 1), QStringList({QString(), u"隔週土曜"_s, u"隔週土曜"_s}));
    QCOMPARE(SelectedRow(holidays), 2);
    QVERIFY(m_window->isWindowModified());

    QTableView *exceptions = List(u"ListViewExceptionalHoliday"_s);
    QVERIFY(TriggerWithDialog(Action(u"ActionExceptionalHolidayInsert"_s), [](QDialog *dialog) {
        dialog->findChild<QDateEdit *>(u"DateTimePicker1"_s)->setDate(QDate(2026, 8, 13));
        dialog->findChild<QCheckBox *>(u"CheckBoxSpan"_s)->click();
        dialog->findChild<QDateEdit *>(u"DateTimePicker2"_s)->setDate(QDate(2026, 8, 16));
        dialog->findChild<QLineEdit *>(u"EditComment"_s)->setText(u"夏季休業"_s);
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    }));
    QCOMPARE(Column(exceptions, 0), QStringList({u"2026年08月13日"_s, u"2026年08月14日"_s, u"2026年08月15日"_s,
                                                 u"2026年08月16日"_s}));
    QCOMPARE(Column(exceptions, 1), QStringList(4, u"夏季休業"_s));
    QCOMPARE(SelectedRow(exceptions), 3);
    QVERIFY(m_window->MakeScriptFromControls().MakeScriptCall().contains(
        u"holidays:[{dayOfWeek:0},{dayOfWeek:6,week:2},{dayOfWeek:6,week:4}],exceptions:[{year:2026,month:8,day:13},"
        "{year:2026,month:8,day:14},{year:2026,month:8,day:15},{year:2026,month:8,day:16}]"_s));

    // Changing the 2nd Saturday: one week only, and no span.
    Select(holidays, 1);
    bool spanShown = true;
    QVERIFY(TriggerWithDialog(Action(u"ActionHolidayUpdate"_s), [&](QDialog *dialog) {
        spanShown = dialog->findChild<QCheckBox *>(u"CheckBoxSpan"_s)->isVisibleTo(dialog);
        dialog->findChild<QCheckBox *>(u"CheckBoxWeekOfMonth5"_s)->click();
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    }));
    QVERIFY(!spanShown);
    QCOMPARE(Column(holidays, 0), QStringList({u"毎週日曜日"_s, u"毎月最終土曜日"_s, u"毎月第4土曜日"_s}));

    Action(u"ActionFileSave"_s)->trigger();
    TQuorvelProject saved;
    saved.Load(path);
    QCOMPARE(saved.Holidays, m_window->Project().Holidays);
    QCOMPARE(saved.ExceptionalHolidays, m_window->Project().ExceptionalHolidays);
}

void TestQuorvelMainWindow::update_byActionAndDoubleClick()
{
    m_window = StartWindow();
    const QString path = WriteFile(u"three.QVL"_s, "[HOLIDAY]\r\nCOUNT=3\r\n"
                                                   "[HOLIDAY_0]\r\nDAY_OF_WEEK=0\r\nCOMMENT=a\r\n"
                                                   "[HOLIDAY_1]\r\nMONTH=1\r\nDAY=1\r\nCOMMENT=b\r\n"
                                                   "[HOLIDAY_2]\r\nYEAR=2011\r\nMONTH=5\r\nDAY=3\r\nCOMMENT=c\r\n");
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    QTableView *view = List(u"ListViewHoliday"_s);

    Select(view, 2);
    int kindShown = -1;
    QVERIFY(TriggerWithDialog(Action(u"ActionHolidayUpdate"_s), [&](QDialog *dialog) {
        kindShown = dialog->findChild<QComboBox *>(u"ComboBoxType"_s)->currentIndex();
        dialog->findChild<QComboBox *>(u"ComboBoxType"_s)->setCurrentIndex(1);
        dialog->findChild<QLineEdit *>(u"EditComment"_s)->setText(u"毎年"_s);
        dialog->accept();
    }));
    QCOMPARE(kindShown, 0);
    QCOMPARE(m_window->Project().Holidays.at(2), TQuorvelHoliday(quint16(5), quint16(3), u"毎年"_s));
    QCOMPARE(Column(view, 0), QStringList({u"毎週日曜日"_s, u"毎年01月01日"_s, u"毎年05月03日"_s}));
    QCOMPARE(SelectedRow(view), 2);

    // A double click on a row changes that row; Cancel leaves it.
    const QPoint rowCentre = view->visualRect(view->model()->index(1, 0)).center();
    bool opened = false;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<TFormQuorvelHoliday *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        kindShown = dialog->findChild<QComboBox *>(u"ComboBoxType"_s)->currentIndex();
        dialog->findChild<QLineEdit *>(u"EditComment"_s)->setText(u"not taken"_s);
        dialog->reject();
    });
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowCentre);
    QVERIFY(opened);
    QCOMPARE(kindShown, 1);
    QCOMPARE(Column(view, 1), QStringList({u"a"_s, u"b"_s, u"毎年"_s}));
}

void TestQuorvelMainWindow::delete_selectsNeighbour_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<int>("selectedAfter");
    const QMessageBox::StandardButton yes = QMessageBox::Yes;
    QTest::newRow("middle of three: the row before") << 3 << 1 << int(yes) << QStringList{u"r0"_s, u"r2"_s} << 0;
    QTest::newRow("last of three: the row before") << 3 << 2 << int(yes) << QStringList{u"r0"_s, u"r1"_s} << 1;
    QTest::newRow("first of three: the new first") << 3 << 0 << int(yes) << QStringList{u"r1"_s, u"r2"_s} << 0;
    QTest::newRow("the only row: no selection") << 1 << 0 << int(yes) << QStringList{} << -1;
    QTest::newRow("No changes nothing") << 3 << 1 << int(QMessageBox::No) << QStringList{u"r0"_s, u"r1"_s, u"r2"_s}
                                        << 1;
    QTest::newRow("Cancel changes nothing")
        << 3 << 1 << int(QMessageBox::Cancel) << QStringList{u"r0"_s, u"r1"_s, u"r2"_s} << 1;
}

void TestQuorvelMainWindow::delete_selectsNeighbour()
{
    QFETCH(int, count);
    QFETCH(int, selected);
    QFETCH(int, answer);
    QFETCH(QStringList, remaining);
    QFETCH(int, selectedAfter);
    m_window = StartWindow();
    QByteArray csv;
    for (int i = 0; i < count; ++i)
        csv += "2011,1," + QByteArray::number(i + 1) + ",,r" + QByteArray::number(i) + "\r\n";
    TDialogs::SetNextOpenFileName(WriteFile(u"rows.csv"_s, csv));
    Action(u"ActionExceptionalHolidayImport"_s)->trigger();
    QTableView *view = List(u"ListViewExceptionalHoliday"_s);
    QCOMPARE(RowCount(view), count);

    Select(view, selected);
    TDialogs::SetNextAnswer(QMessageBox::StandardButton(answer));
    Action(u"ActionExceptionalHolidayDelete"_s)->trigger();
    QCOMPARE(TDialogs::LastMessage(), u"選択されている項目を削除します。\nよろしいですか？"_s);
    QCOMPARE(Column(view, 1), remaining);
    QStringList inProject;
    for (const TQuorvelHoliday &rule : m_window->Project().ExceptionalHolidays)
        inProject << rule.Comment;
    QCOMPARE(inProject, remaining);
    QCOMPARE(SelectedRow(view), selectedAfter);
}

void TestQuorvelMainWindow::deleteSeveral_oneQuestionThenUndoToClean()
{
    m_window = StartWindow();
    QVERIFY(!m_window->isWindowModified());
    TDialogs::SetNextOpenFileName(WriteFile(u"rows.csv"_s, "2011,1,1,,r0\r\n2011,1,2,,r1\r\n2011,1,3,,r2\r\n"
                                                           "2011,1,4,,r3\r\n"));
    Action(u"ActionExceptionalHolidayImport"_s)->trigger();
    QTableView *view = List(u"ListViewExceptionalHoliday"_s);
    QCOMPARE(RowCount(view), 4);
    QVERIFY(m_window->isWindowModified());

    // Ctrl adds a row to the selection, as in any list.
    Child<QTabWidget>(u"PageControl1"_s)->setCurrentIndex(1);
    view->selectionModel()->clear();
    for (const int row : {0, 2, 3}) {
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    }
    TDialogs::SetNextAnswer(QMessageBox::Yes);
    Action(u"ActionExceptionalHolidayDelete"_s)->trigger();
    QCOMPARE(TDialogs::LastMessage(), u"選択されている3件の項目を削除します。\nよろしいですか？"_s);
    QCOMPARE(Column(view, 1), QStringList({u"r1"_s}));

    // A control's change is a step of its own, between the list's.
    auto *weekStart = Child<QComboBox>(u"ComboBoxLayoutWeekStart"_s);
    const int firstDay = weekStart->currentIndex();
    weekStart->setCurrentIndex(firstDay == 0 ? 1 : 0);

    QAction *undo = Action(u"ActionEditUndo"_s);
    QAction *redo = Action(u"ActionEditRedo"_s);
    undo->trigger();
    QCOMPARE(weekStart->currentIndex(), firstDay);
    undo->trigger();
    QCOMPARE(Column(view, 1), QStringList({u"r0"_s, u"r1"_s, u"r2"_s, u"r3"_s})); // back in their rows
    QVERIFY(m_window->isWindowModified());
    undo->trigger(); // the import, in one step
    QCOMPARE(RowCount(view), 0);
    QVERIFY(!m_window->isWindowModified()); // back at the state the window started with
    QVERIFY(!undo->isEnabled());

    redo->trigger();
    redo->trigger();
    QCOMPARE(Column(view, 1), QStringList({u"r1"_s}));
    QStringList inProject;
    for (const TQuorvelHoliday &rule : m_window->Project().ExceptionalHolidays)
        inProject << rule.Comment;
    QCOMPARE(inProject, QStringList({u"r1"_s}));
    QVERIFY(m_window->isWindowModified());

    // Saving marks the clean step: undoing away from it and back clears the mark again.
    TDialogs::SetNextSaveFileName(m_files.filePath(u"saved.qvp"_s));
    Action(u"ActionFileSave"_s)->trigger();
    QVERIFY(!m_window->isWindowModified());
    undo->trigger();
    QVERIFY(m_window->isWindowModified());
    redo->trigger();
    QVERIFY(!m_window->isWindowModified());
}

void TestQuorvelMainWindow::noSelection_changeDeleteAndDoubleClickDoNothing()
{
    m_window = StartWindow();
    const THolidayList before = m_window->Project().Holidays;
    for (const QString &command : {u"ActionHolidayUpdate"_s, u"ActionHolidayDelete"_s,
                                   u"ActionExceptionalHolidayUpdate"_s, u"ActionExceptionalHolidayDelete"_s}) {
        const bool opened = TriggerWithDialog(Action(command), [](QDialog *dialog) { dialog->reject(); });
        QVERIFY2(!opened, qPrintable(command));
    }
    QCOMPARE(TDialogs::LastMessage(), QString()); // no confirmation was asked

    // A double click on an empty spot of the empty exception list.
    QTableView *view = List(u"ListViewExceptionalHoliday"_s);
    Child<QTabWidget>(u"PageControl1"_s)->setCurrentIndex(1);
    bool opened = false;
    QTimer::singleShot(0, this, [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            opened = true;
            dialog->close();
        }
    });
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    QCOMPARE(m_window->Project().Holidays, before);
    QCOMPARE(m_window->Project().ExceptionalHolidays.size(), 0);
}

void TestQuorvelMainWindow::import_appendsOrLeavesList_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QByteArray>("content");   // empty: no such file
    QTest::addColumn<QString>("message");      // empty: no message, the rules are appended
    QTest::addColumn<QStringList>("imported"); // each rule as text|comment
    QTest::addColumn<QString>("status");
    const QByteArray good =
        TTextCodec::Encode(u"2011,1,1,,元日\r\n,,,6,\"土曜 日\"\r\nheader,line\r\n"_s, TTextEncoding::Ansi);
    const QStringList goodRules{u"2011年01月01日|元日"_s, u"毎週土曜日|土曜 日"_s};
    QTest::newRow("closed days, twice") << u"ActionHolidayImport"_s << u"ListViewHoliday"_s << good << QString()
                                        << goodRules
                                        << u"CSVファイルから2件の定休日を追加しました（1行を読み飛ばしました）。"_s;
    QTest::newRow("exceptions, twice")
        << u"ActionExceptionalHolidayImport"_s << u"ListViewExceptionalHoliday"_s << good << QString() << goodRules
        << u"CSVファイルから2件の定休日の例外日を追加しました（1行を読み飛ばしました）。"_s;
    QTest::newRow("every line a rule") << u"ActionExceptionalHolidayImport"_s << u"ListViewExceptionalHoliday"_s
                                       << QByteArray("\r\n,,,3,x\r\n") << QString() << QStringList{u"毎週水曜日|x"_s}
                                       << u"CSVファイルから1件の定休日の例外日を追加しました。"_s;
    QTest::newRow("no line a rule") << u"ActionHolidayImport"_s << u"ListViewHoliday"_s
                                    << QByteArray("year,month\r\n,,,9,x\r\n\r\n") << QString() << QStringList()
                                    << u"CSVファイルに定休日はありませんでした（2行を読み飛ばしました）。"_s;
    QTest::newRow("a bad date after good lines leaves the list")
        << u"ActionHolidayImport"_s << u"ListViewHoliday"_s << QByteArray(",,,3,x\r\n2011,4,31,-1,x\r\n")
        << u"日付に変換できない値が渡されました"_s << QStringList() << QString();
    QTest::newRow("a file that is not there") << u"ActionExceptionalHolidayImport"_s << u"ListViewExceptionalHoliday"_s
                                              << QByteArray() << u" は開けません。"_s << QStringList() << QString();
}

void TestQuorvelMainWindow::import_appendsOrLeavesList()
{
    QFETCH(QString, action);
    QFETCH(QString, list);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QStringList, imported);
    QFETCH(QString, status);
    m_window = StartWindow();
    QTableView *view = List(list);
    const auto rules = [view] {
        QStringList texts;
        for (int row = 0; row < RowCount(view); ++row)
            texts << Text(view, row, 0) + u'|' + Text(view, row, 1);
        return texts;
    };
    const QStringList before = rules();
    const QString path = content.isEmpty() ? m_files.filePath(u"missing.csv"_s) : WriteFile(u"in.csv"_s, content);

    TDialogs::SetNextOpenFileName(QString()); // cancelled
    Action(action)->trigger();
    QCOMPARE(rules(), before);

    if (!message.isEmpty()) {
        TDialogs::SetNextOpenFileName(path);
        TDialogs::SetNextAnswer(QMessageBox::Ok);
        Action(action)->trigger();
        QVERIFY2(TDialogs::LastMessage().contains(message), qPrintable(TDialogs::LastMessage()));
        QCOMPARE(rules(), before);
        return;
    }

    Select(view, 0);
    QStringList expected = before;
    for (int round = 1; round <= 2; ++round) {
        TDialogs::SetNextOpenFileName(path);
        Action(action)->trigger();
        const int firstNew = int(expected.size());
        expected += imported;
        QCOMPARE(rules(), expected);
        // The first new rule is the one selected; with none, nothing is.
        QCOMPARE(SelectedRow(view), imported.isEmpty() ? -1 : firstNew);
        QCOMPARE(m_window->statusBar()->currentMessage(), status);
    }
    QCOMPARE(TDialogs::LastMessage(), QString());
    QCOMPARE(m_window->isWindowModified(), !imported.isEmpty());
}

// Far more rules than any widget-per-row list could hold; the tester fails the test on any model signal that
// disagrees with the rows the list holds.
// A chosen moment shows the month of that day, with that day as today; back at 現在, today's month again.
void TestQuorvelMainWindow::previewMoment_showsThatDaysMonth()
{
    m_window = StartWindow();
    const QString shown = u"document.getElementById('year').textContent + '/' +"
                          " document.getElementById('month').textContent + ' ' +"
                          " Array.from(document.querySelectorAll('#days td.today')).map(function (c) {"
                          "   return c.textContent; }).join()"_s;
    // The page counts by the real clock, not the window's fixed one.
    const QDate today = ToJapanTime(QDateTime::currentDateTimeUtc()).date();
    const QString now = u"%1/%2 %3"_s.arg(today.year()).arg(today.month()).arg(today.day());
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(shown).toString().startsWith(now), 20000);

    auto *moment = Child<QComboBox>(u"ComboBoxPreviewMoment"_s);
    QCOMPARE(moment->count(), 2); // the calendar has no quick choices of its own
    const QString tag = m_window->MakeScriptFromControls().MakeHtmlTag(2);
    moment->setCurrentIndex(1);
    Child<QDateTimeEdit>(u"DateTimePickerPreviewMoment"_s)->setDateTime(QDateTime(QDate(2030, 5, 15), QTime(10, 0)));
    QTRY_COMPARE(Evaluate(shown).toString(), u"2030/5 15"_s);
    // Only the preview: the tag and the project are as they were.
    QCOMPARE(m_window->MakeScriptFromControls().MakeHtmlTag(2), tag);
    QVERIFY(!m_window->isWindowModified());
    moment->setCurrentIndex(0);
    QTRY_VERIFY(Evaluate(shown).toString().startsWith(now));
}

// What the window saves must open again: no list grows past the count a project file may hold.
void TestQuorvelMainWindow::import_refusedBeyondWhatAProjectHolds()
{
    const QByteArray full = "[HOLIDAY]\r\nCOUNT=" + QByteArray::number(TQuorvelProject::MaxRuleCount) + "\r\n";
    const QString project = WriteFile(u"full.qvl"_s, full);
    const QString csv = WriteFile(u"two.csv"_s, "2011,1,1,-1,x\r\n,,,6,y\r\n");
    m_window = StartWindow();
    TDialogs::SetNextOpenFileName(project);
    Action(u"ActionFileOpen"_s)->trigger();
    QCOMPARE(RowCount(List(u"ListViewHoliday"_s)), TQuorvelProject::MaxRuleCount);

    TDialogs::SetNextOpenFileName(csv);
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    Action(u"ActionHolidayImport"_s)->trigger();
    QVERIFY2(TDialogs::LastMessage().startsWith(u"定休日は 2000000 件までです（2000002 件になります）。"_s),
             qPrintable(TDialogs::LastMessage()));
    QCOMPARE(RowCount(List(u"ListViewHoliday"_s)), TQuorvelProject::MaxRuleCount);
    QVERIFY(!m_window->isWindowModified());
    // The other list has room.
    TDialogs::SetNextOpenFileName(csv);
    Action(u"ActionExceptionalHolidayImport"_s)->trigger();
    QCOMPARE(RowCount(List(u"ListViewExceptionalHoliday"_s)), 2);
}

void TestQuorvelMainWindow::largeImport_scrollsChangesAndDeletes()
{
    constexpr int count = 200000;
    QByteArray csv;
    csv.reserve(count * 20);
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        switch (i % 3) {
        case 0:
            csv += "2011," + QByteArray::number(1 + i % 12) + "," + QByteArray::number(1 + i % 28) + ",,c" + n + "\r\n";
            break;
        case 1:
            csv += "," + QByteArray::number(1 + i % 12) + "," + QByteArray::number(1 + i % 28) + ",,c" + n + "\r\n";
            break;
        default:
            csv += ",,," + QByteArray::number(i % 7) + ",c" + n + "\r\n";
            break;
        }
    }
    const QString path = WriteFile(u"large.csv"_s, csv);
    m_window = StartWindow();
    Child<QTabWidget>(u"PageControl1"_s)->setCurrentIndex(1);
    QTableView *view = List(u"ListViewExceptionalHoliday"_s);
    QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionExceptionalHolidayImport"_s)->trigger();
    QCOMPARE(TDialogs::LastMessage(), QString());
    QCOMPARE(RowCount(view), count);
    QCOMPARE(m_window->Project().ExceptionalHolidays.size(), count);
    QCOMPARE(Text(view, 0, 0), u"2011年01月01日"_s);
    QCOMPARE(Text(view, 0, 1), u"c0"_s);
    // 199999 = 3 * 66666 + 1: every year, on month 1 + 199999 % 12 = 8 and day 1 + 199999 % 28 = 24.
    QCOMPARE(Text(view, count - 1, 0), u"毎年08月24日"_s);
    QCOMPARE(Text(view, count - 1, 1), u"c199999"_s);
    QCOMPARE(Text(view, 2, 0), u"毎週火曜日"_s);
    QCOMPARE(SelectedRow(view), 0);
    QCOMPARE(m_window->statusBar()->currentMessage(), u"CSVファイルから200000件の定休日の例外日を追加しました。"_s);
    QVERIFY(m_window->isWindowModified());

    // At the end of the scroll range the last row is in sight and the first is not.
    view->scrollToBottom();
    const QRect viewport = view->viewport()->rect();
    QVERIFY(viewport.contains(view->visualRect(view->model()->index(count - 1, 0)).center()));
    QVERIFY(!viewport.intersects(view->visualRect(view->model()->index(0, 0))));

    Select(view, count - 1);
    QVERIFY(TriggerWithDialog(Action(u"ActionExceptionalHolidayUpdate"_s), [](QDialog *dialog) {
        dialog->findChild<QComboBox *>(u"ComboBoxType"_s)->setCurrentIndex(2);
        dialog->findChild<QComboBox *>(u"ComboBoxDayOfWeek"_s)->setCurrentIndex(5);
        dialog->findChild<QLineEdit *>(u"EditComment"_s)->setText(u"changed"_s);
        dialog->accept();
    }));
    QCOMPARE(RowCount(view), count);
    QCOMPARE(Text(view, count - 1, 0), u"毎週金曜日"_s);
    QCOMPARE(Text(view, count - 1, 1), u"changed"_s);
    QCOMPARE(m_window->Project().ExceptionalHolidays.last(), TQuorvelHoliday(5, u"changed"_s));
    QCOMPARE(SelectedRow(view), count - 1);

    Select(view, 1);
    TDialogs::SetNextAnswer(QMessageBox::Yes);
    Action(u"ActionExceptionalHolidayDelete"_s)->trigger();
    QCOMPARE(RowCount(view), count - 1);
    QCOMPARE(m_window->Project().ExceptionalHolidays.size(), count - 1);
    QCOMPARE(Text(view, 1, 1), u"c2"_s);
    QCOMPARE(Text(view, count - 2, 1), u"changed"_s);
    QCOMPARE(SelectedRow(view), 0);

    // A new project replaces the long list whole.
    TDialogs::SetNextAnswer(QMessageBox::Discard);
    Action(u"ActionFileNew"_s)->trigger();
    QCOMPARE(RowCount(view), 0);
    QCOMPARE(SelectedRow(view), -1);
}

void TestQuorvelMainWindow::OpenLongProject(int count)
{
    TQuorvelProject project;
    project.Holidays.clear();
    for (int i = 0; i < count; ++i)
        project.Holidays.append(TQuorvelHoliday(i % 7, u"c%1"_s.arg(i)));
    const QString path = m_files.filePath(u"long.QVL"_s);
    project.Save(path);
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
}

void TestQuorvelMainWindow::longList_newRulesComeIntoSight_data()
{
    QTest::addColumn<bool>("viaImport"); // else 祝日を追加
    QTest::newRow("import") << true;
    QTest::newRow("national holidays") << false;
}

// Appended under thousands of rules, the new ones are scrolled into sight and the first of them selected.
void TestQuorvelMainWindow::longList_newRulesComeIntoSight()
{
    QFETCH(bool, viaImport);
    constexpr int count = 5000;
    m_window = StartWindowUnpreviewed();
    OpenLongProject(count);
    QTableView *view = List(u"ListViewHoliday"_s);
    QCOMPARE(RowCount(view), count);
    view->scrollToTop();

    if (viaImport) {
        TDialogs::SetNextOpenFileName(WriteFile(u"two.csv"_s, "2040,1,1,,a\r\n,,,6,b\r\n"));
        Action(u"ActionHolidayImport"_s)->trigger();
        QCOMPARE(RowCount(view), count + 2);
    } else {
        QVERIFY(AddNationalHolidays(2040, 2040));
        QCOMPARE(RowCount(view), count + TNationalHolidays::NationalHolidays(2040).size());
    }
    QCOMPARE(Text(view, count, 0), u"2040年01月01日"_s);
    QCOMPARE(SelectedRow(view), count);
    const QRect viewport = view->viewport()->rect();
    QVERIFY(viewport.contains(view->visualRect(view->model()->index(count, 0))));
    QVERIFY(!viewport.intersects(view->visualRect(view->model()->index(0, 0))));
}

void TestQuorvelMainWindow::nationalHolidays_appendsWhatIsMissing()
{
    m_window = StartWindow();
    const QString path = WriteFile(u"held.QVL"_s, u"[HOLIDAY]\r\nCOUNT=3\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=6\r\nCOMMENT=土\r\n"
                                                  "[HOLIDAY_1]\r\nYEAR=2030\r\nMONTH=1\r\nDAY=1\r\nCOMMENT=正月\r\n"
                                                  "[HOLIDAY_2]\r\nMONTH=5\r\nDAY=3\r\nCOMMENT=憲法\r\n"_s.toUtf8()
                                                      .prepend("\xEF\xBB\xBF"));
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    const THolidayList before = m_window->Project().Holidays;
    QTableView *view = List(u"ListViewHoliday"_s);
    Child<QTabWidget>(u"PageControl1"_s)->setCurrentIndex(2);

    // The dialog starts at this year and next, in Japan time, and offers only the years the rules cover.
    const int year = JapanYear();
    int shownFirst = 0, shownLast = 0, minimum = 0, maximum = 0;
    QVERIFY(TriggerWithDialog(Action(u"ActionNationalHolidayInsert"_s), [&](QDialog *dialog) {
        auto *first = dialog->findChild<QSpinBox *>(u"SpinEditFirstYear"_s);
        shownFirst = first->value();
        shownLast = dialog->findChild<QSpinBox *>(u"SpinEditLastYear"_s)->value();
        minimum = first->minimum();
        maximum = first->maximum();
        dialog->findChild<QPushButton *>(u"BitBtn2"_s)->click();
    }));
    QCOMPARE(shownFirst, year);
    QCOMPARE(shownLast, year + 1);
    QCOMPARE(minimum, TNationalHolidays::FirstYear);
    QCOMPARE(maximum, TNationalHolidays::LastYear);
    QCOMPARE(m_window->Project().Holidays, before); // Cancel adds nothing
    QVERIFY(!m_window->isWindowModified());

    QVERIFY(AddNationalHolidays(2030, 2030));
    const THolidayList &rules = m_window->Project().Holidays;
    const THolidayList added = rules.mid(before.size());
    QCOMPARE(rules.mid(0, before.size()), before);
    QVERIFY(added.size() > 10);
    // 元日 and 憲法記念日 are held already, by a date and by an every-year rule; the Saturday rule holds nothing.
    QCOMPARE(added.first(), TQuorvelHoliday(quint16(2030), quint16(1), quint16(14), u"成人の日"_s));
    QDate previous;
    for (const TQuorvelHoliday &rule : added) {
        QVERIFY(rule.IsSpecificDate());
        const QDate date(rule.Year, rule.Month, rule.Day);
        QVERIFY2(date > previous, qPrintable(date.toString(Qt::ISODate))); // in date order, none twice
        QVERIFY(date != QDate(2030, 1, 1) && date != QDate(2030, 5, 3));
        QVERIFY(!rule.Comment.isEmpty());
        previous = date;
    }
    QCOMPARE(added.size(), TNationalHolidays::NationalHolidays(2030).size() - 2);
    QCOMPARE(Text(view, int(before.size()), 0), u"2030年01月14日"_s);
    QCOMPARE(Text(view, int(before.size()), 1), u"成人の日"_s);
    QCOMPARE(RowCount(view), rules.size());
    QCOMPARE(m_window->statusBar()->currentMessage(), u"祝日を%1件追加しました。"_s.arg(added.size()));
    QCOMPARE(Child<QTabWidget>(u"PageControl1"_s)->currentWidget()->objectName(), u"TabSheetHoliday"_s);
    QVERIFY(m_window->isWindowModified());
    QVERIFY(m_window->MakeScriptFromControls().MakeScriptCall().contains(added.last().GetJavaScript()));

    // A range over years already held adds only the years that are not.
    Action(u"ActionFileSave"_s)->trigger();
    const qsizetype held = rules.size();
    QVERIFY(AddNationalHolidays(2029, 2030));
    QCOMPARE(rules.size() - held, TNationalHolidays::NationalHolidays(2029).size() - 1); // 2029-05-03 is held
    QCOMPARE(rules.at(held).Year, 2029);
    QCOMPARE(rules.last().Year, 2029);
    QVERIFY(m_window->isWindowModified());

    Action(u"ActionFileSave"_s)->trigger();
    QVERIFY(AddNationalHolidays(2029, 2030));
    QCOMPARE(rules.size(), RowCount(view));
    QCOMPARE(m_window->statusBar()->currentMessage(), u"2029年から2030年の祝日はすべて登録されています。"_s);
    QVERIFY(!m_window->isWindowModified());
    TQuorvelProject saved;
    saved.Load(path);
    QCOMPARE(saved.Holidays, rules);
}

// The first choice, the default: one rule the page computes, added once, and the run-out warning gone with it.
void TestQuorvelMainWindow::nationalHolidays_computedRuleAddedOnce()
{
    m_window = StartWindowUnpreviewed();
    OpenProjectWithHolidayGap();
    QVERIFY(HolidayBar()->isVisibleTo(m_window.get()));
    QTableView *view = List(u"ListViewHoliday"_s);
    const THolidayList before = m_window->Project().Holidays;
    Child<QTabWidget>(u"PageControl1"_s)->setCurrentIndex(2);

    const auto addComputed = [&](bool &yearsEnabled) {
        return TriggerWithDialog(Action(u"ActionNationalHolidayInsert"_s), [&](QDialog *dialog) {
            auto *national = dialog->findChild<QRadioButton *>(u"RadioButtonNational"_s);
            QVERIFY(national->isChecked());
            QCOMPARE(national->text(), u"毎年自動で計算する(&A)"_s);
            yearsEnabled = dialog->findChild<QSpinBox *>(u"SpinEditFirstYear"_s)->isEnabled();
            dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
        });
    };
    bool yearsEnabled = true;
    QVERIFY(addComputed(yearsEnabled));
    QVERIFY(!yearsEnabled); // the years belong to the other choice
    QCOMPARE(m_window->Project().Holidays, before + THolidayList{TQuorvelHoliday::NationalHolidays()});
    QCOMPARE(Text(view, int(before.size()), 0), u"国民の祝日"_s);
    QCOMPARE(SelectedRow(view), int(before.size()));
    QCOMPARE(Child<QTabWidget>(u"PageControl1"_s)->currentWidget()->objectName(), u"TabSheetHoliday"_s);
    QCOMPARE(m_window->statusBar()->currentMessage(),
             u"国民の祝日を定休日に追加しました。どの年の祝日もホームページが計算します。"_s);
    QVERIFY(m_window->isWindowModified());
    QVERIFY(!HolidayBar()->isVisibleTo(m_window.get()));
    QVERIFY(m_window->MakeScriptFromControls().MakeScriptCall().contains(u"{national:true}"_s));

    // Twice: said so, nothing added, the rule held shown.
    const QString path = m_files.filePath(u"national.QVL"_s);
    TDialogs::SetNextSaveFileName(path);
    Action(u"ActionFileSaveAs"_s)->trigger();
    Select(view, 0);
    QVERIFY(addComputed(yearsEnabled));
    QCOMPARE(m_window->Project().Holidays.size(), before.size() + 1);
    QCOMPARE(m_window->statusBar()->currentMessage(), u"国民の祝日はすでに定休日に登録されています。"_s);
    QCOMPARE(SelectedRow(view), int(before.size()));
    QVERIFY(!m_window->isWindowModified());

    // Opened again: no warning, although the dated rules stop this year.
    Action(u"ActionFileNew"_s)->trigger();
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    QCOMPARE(m_window->Project().Holidays.last(), TQuorvelHoliday::NationalHolidays());
    QVERIFY(!HolidayBar()->isVisibleTo(m_window.get()));
}

void TestQuorvelMainWindow::kindLegend_filledFromTheClosedDays()
{
    TQuorvelProject project;
    TQuorvelHoliday saturday(6, u"土"_s);
    saturday.Kind = TDayKind::Short;
    saturday.Until = QTime(12, 0);
    project.Holidays = {TQuorvelHoliday(0, u"日"_s), saturday};
    const QString path = m_files.filePath(u"kinds.QVL"_s);
    project.Save(path);
    m_window = StartWindow();
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    Child<QTabWidget>(u"PageControl1"_s)->setCurrentWidget(Child<QWidget>(u"TabSheetLayout"_s));
    auto *legend = Edit(u"EditLayoutLegend"_s);
    legend->setText(u"旧い凡例"_s);

    // By its letter, as any button.
    QTest::keyClick(m_window.get(), Qt::Key_K, Qt::AltModifier);
    const QString expected = TQuorvelScript::MakeKindLegend(project.Holidays);
    QTRY_COMPARE(legend->text(), expected);
    QVERIFY(expected.contains(u"class=\"short\""_s) && !expected.contains(u"class=\"noship\""_s));
    QVERIFY(m_window->isWindowModified());
    QVERIFY(m_window->MakeScriptFromControls().MakeScriptCall().contains(u"pelmora-status"_s));
    QVERIFY(m_window->statusBar()->currentMessage().startsWith(u"凡例に定休日の種類と本日の営業状況を入れました"_s));
    // The old legend is one undo away.
    QTest::keyClick(legend, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(legend->text(), u"旧い凡例"_s);

    // The closed days as edited, not as opened: a no-shipping day added shows in the legend.
    TQuorvelHoliday stocktaking(quint16(2031), quint16(3), quint16(31), u"棚卸"_s);
    stocktaking.Kind = TDayKind::NoShip;
    QVERIFY(TriggerWithDialog(Action(u"ActionHolidayInsert"_s), [](QDialog *dialog) {
        dialog->findChild<QComboBox *>(u"ComboBoxType"_s)->setCurrentIndex(0);
        dialog->findChild<QDateEdit *>(u"DateTimePicker1"_s)->setDate(QDate(2031, 3, 31));
        dialog->findChild<QComboBox *>(u"ComboBoxKind"_s)->setCurrentIndex(int(TDayKind::NoShip));
        dialog->findChild<QLineEdit *>(u"EditComment"_s)->setText(u"棚卸"_s);
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    }));
    QCOMPARE(m_window->Project().Holidays.last(), stocktaking);
    QCOMPARE(Text(List(u"ListViewHoliday"_s), 2, 0), u"2031年03月31日（発送休み）"_s);
    Child<QTabWidget>(u"PageControl1"_s)->setCurrentWidget(Child<QWidget>(u"TabSheetLayout"_s));
    Child<QPushButton>(u"ButtonKindLegend"_s)->click();
    QCOMPARE(legend->text(), TQuorvelScript::MakeKindLegend(m_window->Project().Holidays));
    QVERIFY(legend->text().contains(u"class=\"noship\""_s));
}

void TestQuorvelMainWindow::nationalHolidays_badRangeRefused_data()
{
    QTest::addColumn<QString>("firstTyped");
    QTest::addColumn<QString>("lastTyped");
    QTest::addColumn<QString>("message");
    QTest::newRow("first year after the last")
        << u"2031"_s << u"2030"_s << u"最初の年 (2031年) が最後の年 (2030年) より後になっています。"_s;
    QTest::newRow("a year left half-typed") << u"20"_s << u"2030"_s << u"年は1948年から2099年までの間で入力してください。"_s;
}

// Refused with the dialog still open; corrected, the same dialog adds the holidays.
void TestQuorvelMainWindow::nationalHolidays_badRangeRefused()
{
    QFETCH(QString, firstTyped);
    QFETCH(QString, lastTyped);
    QFETCH(QString, message);
    m_window = StartWindow();
    const qsizetype before = m_window->Project().Holidays.size();
    bool stayedOpen = false;
    QVERIFY(TriggerWithDialog(Action(u"ActionNationalHolidayInsert"_s), [&](QDialog *dialog) {
        dialog->findChild<QRadioButton *>(u"RadioButtonYears"_s)->click();
        auto *first = dialog->findChild<QSpinBox *>(u"SpinEditFirstYear"_s);
        auto *last = dialog->findChild<QSpinBox *>(u"SpinEditLastYear"_s);
        for (const auto &[edit, typed] : {std::pair{first, firstTyped}, std::pair{last, lastTyped}}) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, typed);
        }
        TDialogs::SetNextAnswer(QMessageBox::Ok);
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
        stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
        // Beyond the years data/holidays.csv holds.
        first->setValue(2040);
        last->setValue(2040);
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    }));
    QVERIFY(stayedOpen);
    QCOMPARE(TDialogs::LastMessage(), message);
    QVERIFY(m_window->Project().Holidays.size() > before);
    QCOMPARE(m_window->Project().Holidays.last().Year, 2040);
}

void TestQuorvelMainWindow::holidayYearWarning_onOpenAndNew_data()
{
    QTest::addColumn<bool>("viaNew"); // the rules as data/holidays.csv of a new project, else in an opened file
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<bool>("warned");
    const int year = JapanYear();
    const auto dated = [](int y, int month, int day) {
        return QByteArray::number(y) + ',' + QByteArray::number(month) + ',' + QByteArray::number(day) + ",,x\r\n";
    };
    const QByteArray steady = ",,,0,日\r\n,1,1,,元日\r\n";
    QTest::newRow("open: this year dated, next year not") << false << steady + dated(year, 3, 20) << true;
    QTest::newRow("new: the same as the new project's closed days") << true << steady + dated(year, 3, 20) << true;
    QTest::newRow("open: next year's every-year rules do not count")
        << false << dated(year, 12, 31) + ",1,2,,x\r\n" << true;
    QTest::newRow("open: next year held as well")
        << false << dated(year, 3, 20) + steady + dated(year + 1, 1, 1) << false;
    QTest::newRow("new: next year held as well") << true << dated(year, 3, 20) + dated(year + 1, 12, 31) << false;
    QTest::newRow("open: dated rules of last year only") << false << steady + dated(year - 1, 3, 20) << false;
    QTest::newRow("open: no dated rules at all") << false << steady << false;
}

void TestQuorvelMainWindow::holidayYearWarning_onOpenAndNew()
{
    QFETCH(bool, viaNew);
    QFETCH(QByteArray, csv);
    QFETCH(bool, warned);
    m_window = StartWindow();
    const int year = JapanYear();
    if (viaNew) {
        QVERIFY(QDir().mkpath(m_files.filePath(u"program/data"_s)));
        WriteFile(u"program/data/holidays.csv"_s, csv);
        TProgramFolder::SetPathForTesting(m_files.filePath(u"program"_s));
        Action(u"ActionFileNew"_s)->trigger();
    } else {
        TQuorvelProject project;
        project.Holidays = LoadHolidaysCsv(WriteFile(u"rules.csv"_s, csv));
        const QString path = m_files.filePath(u"rules.QVL"_s);
        project.Save(path);
        TDialogs::SetNextOpenFileName(path);
        Action(u"ActionFileOpen"_s)->trigger();
    }
    QCOMPARE(TDialogs::LastMessage(), QString());
    // The status bar tells what the command did; the warning has a place of its own.
    const QString done = viaNew ? u"プロジェクトを新規に作成しました。"_s : u"ファイルを開きました。"_s;
    QCOMPARE(m_window->statusBar()->currentMessage(), done);
    QCOMPARE(HolidayBar()->isVisibleTo(m_window.get()), warned);
    QCOMPARE(HolidayBar()->Text(), warned ? HolidayYearWarning(year) : QString());
    QVERIFY(!m_window->isWindowModified());

    // Saving deals with nothing: the warning stays.
    TDialogs::SetNextSaveFileName(m_files.filePath(u"saved.QVL"_s));
    Action(u"ActionFileSaveAs"_s)->trigger();
    QCOMPARE(m_window->statusBar()->currentMessage(), u"ファイルに保存しました。"_s);
    QCOMPARE(HolidayBar()->Text(), warned ? HolidayYearWarning(year) : QString());
}

void TestQuorvelMainWindow::OpenProjectWithHolidayGap()
{
    TQuorvelProject project;
    project.Holidays = {TQuorvelHoliday(0, u"日"_s),
                        TQuorvelHoliday(quint16(JapanYear()), quint16(3), quint16(20), u"春分の日"_s)};
    const QString path = m_files.filePath(u"gap.QVL"_s);
    project.Save(path);
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
}

void TestQuorvelMainWindow::holidayYearWarning_staysUntilDealtWith_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("gone");
    QTest::newRow("closed by the user") << u"close"_s << true;
    QTest::newRow("next year's holidays added from the message") << u"next year"_s << true;
    QTest::newRow("this year's holidays added: next year still missing") << u"this year"_s << false;
    QTest::newRow("a new project without the gap") << u"new"_s << true;
}

// Hints of other controls take the status bar, the warning stays above the closed days until it is dealt with.
void TestQuorvelMainWindow::holidayYearWarning_staysUntilDealtWith()
{
    QFETCH(QString, ending);
    QFETCH(bool, gone);
    m_window = StartWindowUnpreviewed();
    TMessageBar *bar = HolidayBar();
    QVERIFY(!bar->isVisibleTo(m_window.get())); // the default closed days hold this year and the next
    const int year = JapanYear();
    OpenProjectWithHolidayGap();
    QVERIFY(bar->isVisibleTo(m_window.get()));
    QCOMPARE(bar->Text(), HolidayYearWarning(year));

    for (const QString &name : {u"ButtonHolidayImport"_s, u"ToolButtonHtmlPreview"_s}) {
        auto *control = Child<QWidget>(name);
        QStatusTipEvent hover(control->statusTip()); // as the pointer crossing it sends
        QCoreApplication::sendEvent(control, &hover);
        QCOMPARE(m_window->statusBar()->currentMessage(), control->statusTip());
    }
    QStatusTipEvent left{QString()};
    QCoreApplication::sendEvent(Child<QWidget>(u"ToolButtonHtmlPreview"_s), &left);
    QCOMPARE(m_window->statusBar()->currentMessage(), QString());
    QCOMPARE(bar->Text(), HolidayYearWarning(year));

    if (ending == u"close"_s) {
        bar->findChild<QPushButton *>(u"ButtonMessageClose"_s)->click();
    } else if (ending == u"new"_s) {
        Action(u"ActionFileNew"_s)->trigger();
    } else {
        auto *add = bar->findChild<QPushButton *>(u"ButtonMessageAction"_s);
        QCOMPARE(add->text(), u"祝日を追加…"_s);
        const int chosen = ending == u"next year"_s ? year + 1 : year;
        bool answered = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->findChild<QRadioButton *>(u"RadioButtonYears"_s)->click();
            dialog->findChild<QSpinBox *>(u"SpinEditFirstYear"_s)->setValue(chosen);
            dialog->findChild<QSpinBox *>(u"SpinEditLastYear"_s)->setValue(chosen);
            dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
            answered = true;
        });
        add->click();
        QVERIFY(answered);
        QCOMPARE(m_window->Project().Holidays.last().Year, chosen);
    }
    QCOMPARE(bar->isVisibleTo(m_window.get()), !gone);
    QCOMPARE(bar->Text(), gone ? QString() : HolidayYearWarning(year));
}

void TestQuorvelMainWindow::tagIdWarning_forWhatNoIdHolds_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("committed"); // as the input method hands it over
    QTest::addColumn<bool>("warned");
    QTest::newRow("ASCII") << u"EditTagIdPrevMonth"_s << u"prev-month_1"_s << false;
    QTest::newRow("spaces the page trims") << u"EditTagIdDays"_s << u" days "_s << false;
    QTest::newRow("kana left on from a link text") << u"EditTagIdYear"_s << u"だy"_s << true;
    QTest::newRow("full-width letters") << u"EditTagIdMonth"_s << u"ｍｏｎｔｈ"_s << true;
    QTest::newRow("a full-width space after it") << u"EditTagIdNextMonth"_s << u"next\u3000"_s << true;
    QTest::newRow("half-width katakana") << u"EditTagIdPresentMonth"_s << u"ｶﾚﾝﾀﾞｰ"_s << true;
}

// Shown under the edit as the user types, gone once the text is an ID again.
void TestQuorvelMainWindow::tagIdWarning_forWhatNoIdHolds()
{
    QFETCH(QString, edit);
    QFETCH(QString, committed);
    QFETCH(bool, warned);
    m_window = StartWindowUnpreviewed();
    Child<QTabWidget>(u"PageControl1"_s)->setCurrentWidget(Child<QWidget>(u"TabSheetTagId"_s));
    QLineEdit *field = Edit(edit);
    auto *warning = Child<QLabel>(u"Label"_s + edit.mid(4) + u"Warning"_s);
    QVERIFY(warning->isHidden());

    field->setFocus();
    field->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QCoreApplication::sendEvent(field, &commit);
    QCOMPARE(field->text(), committed);
    QCOMPARE(warning->isVisibleTo(m_window.get()), warned);
    QCOMPARE(warning->text().isEmpty(), !warned);
    if (warned)
        QCOMPARE(warning->text(), u"半角英数記号以外の文字が含まれています"_s);

    // Only the ID's own warning: the others stay hidden.
    for (QLabel *other : m_window->findChildren<QLabel *>()) {
        if (other != warning && other->objectName().startsWith(u"LabelTagId"_s))
            QVERIFY2(!other->isVisibleTo(m_window.get()), qPrintable(other->objectName()));
    }
    field->selectAll();
    QTest::keyClicks(field, u"id"_s);
    QVERIFY(warning->isHidden());
}

void TestQuorvelMainWindow::unreadableFiles_refusedAtOnce_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("import a named pipe") << u"ActionHolidayImport"_s << u"fifo"_s << u"通常のファイルではありません"_s;
    QTest::newRow("import a folder") << u"ActionExceptionalHolidayImport"_s << u"folder"_s << u"フォルダーです。"_s;
    QTest::newRow("import too large") << u"ActionHolidayImport"_s << u"large"_s << u"ファイルが大きすぎます"_s;
    QTest::newRow("open a named pipe") << u"ActionFileOpen"_s << u"fifo"_s << u"通常のファイルではありません"_s;
    QTest::newRow("open too large") << u"ActionFileOpen"_s << u"large"_s << u"ファイルが大きすぎます"_s;
}

// Neither waits for a writer nor reads until memory runs out; the lists stay as they were.
void TestQuorvelMainWindow::unreadableFiles_refusedAtOnce()
{
    QFETCH(QString, action);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    m_window = StartWindow();
    const QStringList holidays = Column(List(u"ListViewHoliday"_s), 0);
    const QString path = MakeUnreadableFile(
        m_files.path(), kind, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u".QVL"_s);
    QVERIFY(!path.isEmpty());
    TDialogs::SetNextOpenFileName(path);
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    Action(action)->trigger();
    QVERIFY2(TDialogs::LastMessage().contains(u" は開けません。 "_s + reason), qPrintable(TDialogs::LastMessage()));
    QCOMPARE(Column(List(u"ListViewHoliday"_s), 0), holidays);
    QVERIFY(!m_window->isWindowModified());
}

void TestQuorvelMainWindow::window_buildsTheSameGeneratorAsTheTool_data()
{
    QTest::addColumn<QByteArray>("layout"); // appended to the project file
    QTest::addColumn<QString>("options");   // the options member of the script call; empty for none
    QTest::addColumn<bool>("pageStyle");
    QTest::addColumn<bool>("serverClock");
    QTest::newRow("no page options") << QByteArray() << QString() << false << false;
    QTest::newRow("every page option")
        << u"[LAYOUT]\r\nMonths=3\r\nWeekStart=1\r\nLegend=<span class=\"holiday\">　</span> 休業日 'q' </script>\r\n"
           "ShowNames=1\r\n"_s.toUtf8()
        << u"options:{months:3,weekStart:1,legend:'<span class=\"holiday\">　</span> 休業日 \\'q\\' <\\/script>',"
           "names:true}"_s
        << false << false;
    QTest::newRow("page options out of range")
        << QByteArray("[layout]\r\nmonths = 40\r\nWeekStart=7\r\nShowNames=2\r\n") << u"options:{months:12,names:true}"_s
        << false << false;
    QTest::newRow("the phone-ready page") << QByteArray("[LAYOUT]\r\nPageStyle=1\r\n") << QString() << true << false;
    QTest::newRow("the server clock") << QByteArray("[LAYOUT]\r\nServerClock=1\r\n") << QString() << false << true;
    QTest::newRow("both, after two months")
        << QByteArray("[LAYOUT]\r\nMonths=2\r\nPageStyle=1\r\nServerClock=1\r\n") << u"options:{months:2}"_s << true
        << true;
}

void TestQuorvelMainWindow::window_buildsTheSameGeneratorAsTheTool()
{
    QFETCH(QByteArray, layout);
    QFETCH(QString, options);
    QFETCH(bool, pageStyle);
    QFETCH(bool, serverClock);
    const QString path = WriteFile(
        u"odd.QVL"_s, u"[HOLIDAY]\r\nCOUNT=5\r\n[HOLIDAY_0]\r\nYEAR=2011\r\nMONTH=2\r\nDAY=28\r\nCOMMENT=  spaced  \r\n"
                      "[HOLIDAY_1]\r\nMONTH=2\r\nDAY=29\r\n[HOLIDAY_2]\r\nDAY_OF_WEEK=9\r\n"
                      "[HOLIDAY_3]\r\nDAY_OF_WEEK=6\r\nWEEK_OF_MONTH=2\r\n[HOLIDAY_4]\r\nDAY_OF_WEEK=5\r\nWEEK_OF_MONTH=5\r\n"
                      "[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=2\r\n[EXCEPTIONAL_HOLIDAY_0]\r\nYEAR=5\r\nMONTH=1\r\nDAY=1\r\n"
                      "[EXCEPTIONAL_HOLIDAY_1]\r\nDAY_OF_WEEK=6\r\nWEEK_OF_MONTH=4\r\nCOMMENT=x\r\n"
                      "[tag_id]\r\ntagidyear = y \r\nTagIdDays=\t d\u3000ays\r\nTagIdMonth=\"m\"\r\n"
                      "[CSS]\r\nCssCalendarWidth=\r\n[TEXT]\r\nTextPrevMonth=<b>前</b>\r\nTextNextMonth=\r\n"_s.toUtf8()
                              .prepend("\xEF\xBB\xBF") +
                          layout);
    m_window = StartWindow();
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    QCOMPARE(m_window->statusBar()->currentMessage(), u"ファイルを開きました。"_s);
    QCOMPARE(Column(List(u"ListViewHoliday"_s), 0),
             QStringList({u"2011年02月28日"_s, u"毎年02月29日"_s, u"毎週日曜日"_s, u"毎月第2土曜日"_s,
                          u"毎月最終金曜日"_s}));
    QCOMPARE(Column(List(u"ListViewExceptionalHoliday"_s), 0), QStringList({u"0005年01月01日"_s, u"毎月第4土曜日"_s}));

    TQuorvelProject project;
    project.Load(path);
    const TQuorvelScript fromTool = MakeScriptFromProject(project);
    const TQuorvelScript fromWindow = m_window->MakeScriptFromControls();
    if (!project.LayoutShowNames) // with names the literals carry the comments
        QVERIFY(fromTool.MakeScriptCall().contains(
            u"{dayOfWeek:6,week:2},{dayOfWeek:5,week:5}],exceptions:[{year:5,month:1,day:1},{dayOfWeek:6,week:4}]"_s));
    // The options reached the tool's page, so the comparison below covers them.
    QCOMPARE(Child<QCheckBox>(u"CheckBoxPageStyle"_s)->isChecked(), pageStyle);
    QCOMPARE(Child<QCheckBox>(u"CheckBoxServerClock"_s)->isChecked(), serverClock);
    QCOMPARE(fromTool.MakeScriptCall().contains(u"options:"_s), !options.isEmpty());
    const QString clock = serverClock ? u",clock:'server'"_s : QString();
    QVERIFY2(fromTool.MakeScriptCall().contains((options.isEmpty() ? QString() : u","_s + options) + clock +
                                                u"}).run();"_s),
             qPrintable(fromTool.MakeScriptCall()));
    QCOMPARE(fromTool.MakeHtmlTag(2).startsWith(u"<!DOCTYPE html>"_s), pageStyle);
    for (int encoding = 0; encoding < 3; ++encoding)
        QCOMPARE(fromWindow.MakeHtmlTag(encoding), fromTool.MakeHtmlTag(encoding));
    QCOMPARE(fromWindow.MakePreviewPage(), fromTool.MakePreviewPage());

    // Saved again unchanged, the file says the same.
    Action(u"ActionFileSave"_s)->trigger();
    QCOMPARE(m_window->statusBar()->currentMessage(), u"プロジェクトをファイルに保存しました。"_s);
    TQuorvelProject again;
    again.Load(path);
    QCOMPARE(MakeScriptFromProject(again).MakeHtmlTag(2), fromTool.MakeHtmlTag(2));
    QCOMPARE(again.Holidays, project.Holidays);
    QCOMPARE(again.Layout(), project.Layout());
}

void TestQuorvelMainWindow::pageOptions_newDefaultEditSaveReopen_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("newChecked"); // in a new project
    QTest::addColumn<QString>("mark");    // in the tag while checked
    QTest::addColumn<QString>("key");     // in the file while checked
    QTest::newRow("phone-ready page") << u"CheckBoxPageStyle"_s << true << u"<!DOCTYPE html>\r\n"_s
                                      << u"PageStyle=1\r\n"_s;
    QTest::newRow("server clock") << u"CheckBoxServerClock"_s << false << u",clock:'server'}).run();"_s
                                  << u"ServerClock=1\r\n"_s;
}

// A new project's value, an edit that marks the caption and reaches the tag, the file, and the file's value shown.
void TestQuorvelMainWindow::pageOptions_newDefaultEditSaveReopen()
{
    QFETCH(QString, control);
    QFETCH(bool, newChecked);
    QFETCH(QString, mark);
    QFETCH(QString, key);
    m_window = StartWindowUnpreviewed();
    CheckPageOptionRoundTrip(m_window.get(), m_files.filePath(u"options.QVL"_s), control, newChecked, mark, key);
}

void TestQuorvelMainWindow::pageOptions_previewMode_data()
{
    QTest::addColumn<bool>("pageStyle");
    QTest::addColumn<QString>("mode");
    QTest::newRow("phone-ready: standards") << true << u"CSS1Compat"_s;
    QTest::newRow("as before: quirks") << false << u"BackCompat"_s;
}

// The preview shows the page the tag makes, and its script fills the calendar in either mode.
void TestQuorvelMainWindow::pageOptions_previewMode()
{
    QFETCH(bool, pageStyle);
    QFETCH(QString, mode);
    m_window = StartWindow();
    Child<QCheckBox>(u"CheckBoxPageStyle"_s)->setChecked(pageStyle);
    MarkPreview();
    Action(u"ActionHtmlPreview"_s)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!PreviewMarked(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(u"document.querySelectorAll('#days td').length"_s).toInt() >= 28, 20000);
    QCOMPARE(Evaluate(u"document.compatMode"_s).toString(), mode);
    QCOMPARE(Evaluate(u"document.title"_s).toString(), pageStyle ? u"営業日カレンダー"_s : QString());
}

void TestQuorvelMainWindow::layoutOptions_changePreviewTagAndMark_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("option");  // in the tag's script call
    QTest::addColumn<QString>("probe");   // evaluated in the preview
    QTest::addColumn<QString>("expected"); // what the probe gives once the preview follows
    QTest::newRow("two months") << u"SpinEditLayoutMonths"_s << u"2"_s << u"options:{months:2}"_s
                                << u"String(document.querySelectorAll('table.pelmora-quorvel').length)"_s << u"2"_s;
    QTest::newRow("the week from Monday")
        << u"ComboBoxLayoutWeekStart"_s << u"1"_s << u"options:{weekStart:1}"_s
        << u"document.querySelector('table.pelmora-quorvel thead tr:nth-child(2) td').textContent"_s << u"月"_s;
    QTest::newRow("a legend") << u"EditLayoutLegend"_s << u"<b>凡例</b> 'x'"_s << u"options:{legend:'<b>凡例</b> \\'x\\''}"_s
                              << u"(function () { var l = document.querySelector('div.calendar-legend b');"
                                 " return l ? l.textContent : ''; })()"_s
                              << u"凡例"_s;
    // The default closed days name their weekends.
    QTest::newRow("the days' names") << u"CheckBoxLayoutShowNames"_s << u"1"_s << u"options:{names:true}"_s
                                     << u"String(document.querySelectorAll('#days td.holiday[title]').length >= 8)"_s
                                     << u"true"_s;
}

// Each option alone: the preview follows it, the tag carries it, the caption marks it, and undoing it unmarks.
void TestQuorvelMainWindow::layoutOptions_changePreviewTagAndMark()
{
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, option);
    QFETCH(QString, probe);
    QFETCH(QString, expected);
    m_window = StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(u"document.querySelectorAll('#days td').length"_s).toInt() >= 28, 20000);
    const QString before = m_window->MakeScriptFromControls().MakeHtmlTag(2);
    QVERIFY(!before.contains(u"options:"_s));
    QVERIFY(Evaluate(probe).toString() != expected);
    MarkPreview();
    Child<QTabWidget>(u"PageControl1"_s)->setCurrentWidget(Child<QWidget>(u"TabSheetLayout"_s));

    const auto set = [&](const QString &text) {
        if (auto *spin = m_window->findChild<QSpinBox *>(control))
            spin->setValue(text.toInt());
        else if (auto *combo = m_window->findChild<QComboBox *>(control))
            combo->setCurrentIndex(text.toInt());
        else if (auto *check = m_window->findChild<QCheckBox *>(control))
            check->setChecked(text == u"1"_s);
        else
            Edit(control)->setText(text);
    };
    set(value);
    QVERIFY(m_window->isWindowModified());
    const QString tag = m_window->MakeScriptFromControls().MakeHtmlTag(2);
    QVERIFY2(tag.contains(u","_s + option + u"}).run();"_s), qPrintable(tag));
    QTRY_VERIFY_WITH_TIMEOUT(!PreviewMarked(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(Evaluate(probe).toString(), expected, 20000);

    set(control == u"EditLayoutLegend"_s ? QString() : u"0"_s);
    if (control == u"SpinEditLayoutMonths"_s)
        set(u"1"_s);
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(m_window->MakeScriptFromControls().MakeHtmlTag(2), before);
}

void TestQuorvelMainWindow::layoutOptions_savedReopenedOrLeftOut()
{
    m_window = StartWindow();
    // A file as the program wrote it before it had the options: saved again, not one byte changes.
    const QString plain = u"[HOLIDAY]\r\nCOUNT=1\r\n\r\n[HOLIDAY_0]\r\nYEAR=-1\r\nMONTH=-1\r\nDAY=-1\r\nDAY_OF_WEEK=6\r\n"
                          "COMMENT=定休日\r\n\r\n[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=0\r\n\r\n[TAG_ID]\r\nTagIdPrevMonth=prevmonth\r\n"
                          "TagIdNextMonth=nextmonth\r\nTagIdPresentMonth=presentmonth\r\nTagIdYear=year\r\n"
                          "TagIdMonth=month\r\nTagIdDays=days\r\n\r\n[CSS]\r\nCssCalendarWidth=160px\r\n\r\n[TEXT]\r\n"
                          "TextPrevMonth=←\r\nTextNextMonth=→\r\nTextPresentMonth=■\r\n\r\n"_s;
    const QByteArray plainBytes = TTextCodec::Encode(plain, TTextEncoding::Ansi);
    const QString path = WriteFile(u"plain.QVL"_s, plainBytes);
    TDialogs::SetNextOpenFileName(path);
    Action(u"ActionFileOpen"_s)->trigger();
    QCOMPARE(Child<QSpinBox>(u"SpinEditLayoutMonths"_s)->value(), 1);
    Child<QSpinBox>(u"SpinEditLayoutMonths"_s)->setValue(4);
    Child<QSpinBox>(u"SpinEditLayoutMonths"_s)->setValue(1);
    Action(u"ActionFileSave"_s)->trigger();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), plainBytes);
    file.close();

    // All four set: saved under a new name, and back in the controls when that file is opened again.
    Child<QSpinBox>(u"SpinEditLayoutMonths"_s)->setValue(3);
    Child<QComboBox>(u"ComboBoxLayoutWeekStart"_s)->setCurrentIndex(1);
    Edit(u"EditLayoutLegend"_s)->setText(u"<i>休</i> 休業日"_s);
    Child<QCheckBox>(u"CheckBoxLayoutShowNames"_s)->setChecked(true);
    const QString withOptions = m_files.filePath(u"options.QVL"_s);
    TDialogs::SetNextSaveFileName(withOptions);
    Action(u"ActionFileSaveAs"_s)->trigger();
    QVERIFY(!m_window->isWindowModified());
    QFile saved(withOptions);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(TTextCodec::Decode(saved.readAll(), TTextEncoding::Ansi)
                .endsWith(u"\r\n[LAYOUT]\r\nMonths=3\r\nWeekStart=1\r\nLegend=<i>休</i> 休業日\r\nShowNames=1\r\n\r\n"_s));

    Action(u"ActionFileNew"_s)->trigger();
    QCOMPARE(Child<QSpinBox>(u"SpinEditLayoutMonths"_s)->value(), 1);
    QCOMPARE(Child<QComboBox>(u"ComboBoxLayoutWeekStart"_s)->currentIndex(), 0);
    QCOMPARE(Edit(u"EditLayoutLegend"_s)->text(), QString());
    QVERIFY(!Child<QCheckBox>(u"CheckBoxLayoutShowNames"_s)->isChecked());
    TDialogs::SetNextOpenFileName(withOptions);
    Action(u"ActionFileOpen"_s)->trigger();
    QCOMPARE(Child<QSpinBox>(u"SpinEditLayoutMonths"_s)->value(), 3);
    QCOMPARE(Child<QComboBox>(u"ComboBoxLayoutWeekStart"_s)->currentIndex(), 1);
    QCOMPARE(Edit(u"EditLayoutLegend"_s)->text(), u"<i>休</i> 休業日"_s);
    QVERIFY(Child<QCheckBox>(u"CheckBoxLayoutShowNames"_s)->isChecked());
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(m_window->MakeScriptFromControls().MakeHtmlTag(0), MakeScriptFromProject(m_window->Project()).MakeHtmlTag(0));
}

void TestQuorvelMainWindow::unsavedEdits_rulesAndTexts()
{
    m_window = StartWindow();
    QCOMPARE(ShownCaption(m_window.get()), u"Quorvel"_s);
    const QString path = m_files.filePath(u"rules.QVL"_s);
    QFile::remove(path);
    TDialogs::SetNextSaveFileName(path);
    Action(u"ActionFileSaveAs"_s)->trigger();
    QCOMPARE(ShownCaption(m_window.get()), u"Quorvel - rules.QVL"_s);
    const qsizetype saved = m_window->Project().Holidays.size();

    // What the file would not see leaves no mark: the IDs are saved trimmed, the link texts as typed.
    QTest::keyClicks(Edit(u"EditTagIdYear"_s), u" "_s);
    QVERIFY(!m_window->isWindowModified());
    QTest::keyClicks(Edit(u"EditTextPrevMonth"_s), u" "_s);
    QCOMPARE(ShownCaption(m_window.get()), u"Quorvel - rules.QVL*"_s);
    QTest::keyClick(Edit(u"EditTextPrevMonth"_s), Qt::Key_Backspace);
    QVERIFY(!m_window->isWindowModified());

    // A rule changed to what it was already is no change; a new one, a deleted one or an import is.
    QTableView *view = List(u"ListViewHoliday"_s);
    Select(view, 0);
    QVERIFY(TriggerWithDialog(Action(u"ActionHolidayUpdate"_s), [](QDialog *dialog) { dialog->accept(); }));
    QVERIFY(!m_window->isWindowModified());
    QVERIFY(TriggerWithDialog(Action(u"ActionHolidayInsert"_s), [](QDialog *dialog) { dialog->accept(); }));
    QVERIFY(m_window->isWindowModified());
    Action(u"ActionFileSave"_s)->trigger();
    QVERIFY(!m_window->isWindowModified());
    TDialogs::SetNextOpenFileName(WriteFile(u"one.csv"_s, ",,,3,水\r\n"));
    Action(u"ActionExceptionalHolidayImport"_s)->trigger();
    QVERIFY(m_window->isWindowModified());
    Action(u"ActionFileSave"_s)->trigger();
    Select(view, 0);
    TDialogs::SetNextAnswer(QMessageBox::Yes);
    Action(u"ActionHolidayDelete"_s)->trigger();
    QVERIFY(m_window->isWindowModified());

    // Closing asks; 保存 writes the lists to the project's file.
    TDialogs::ResetForTesting();
    TDialogs::SetNextAnswer(QMessageBox::Save);
    QVERIFY(m_window->close());
    QCOMPARE(TDialogs::LastMessage(), u"変更を保存しますか？"_s);
    TQuorvelProject written;
    written.Load(path);
    QCOMPARE(written.Holidays.size(), saved); // one added, one deleted
    QCOMPARE(written.Holidays, m_window->Project().Holidays);
    QCOMPARE(written.ExceptionalHolidays.size(), 1);
}

void TestQuorvelMainWindow::failedOpen_marksOnlyWhatChanged_data()
{
    QTest::addColumn<bool>("folder"); // a folder cannot be read at all
    QTest::addColumn<bool>("marked");
    QTest::newRow("unreadable: nothing changed, no mark") << true << false;
    QTest::newRow("a bad date half-way: the list changed, marked") << false << true;
}

void TestQuorvelMainWindow::failedOpen_marksOnlyWhatChanged()
{
    QFETCH(bool, folder);
    QFETCH(bool, marked);
    m_window = StartWindow();
    QString path = m_files.filePath(u"folder.QVL"_s);
    if (folder)
        QVERIFY(QDir().mkpath(path));
    else
        path = WriteFile(u"bad.QVL"_s, "[HOLIDAY]\r\nCOUNT=2\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=3\r\n"
                                       "[HOLIDAY_1]\r\nYEAR=2011\r\nMONTH=2\r\nDAY=30\r\n");
    TDialogs::SetNextOpenFileName(path);
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    Action(u"ActionFileOpen"_s)->trigger();
    QVERIFY(!TDialogs::LastMessage().isEmpty());
    QCOMPARE(m_window->isWindowModified(), marked);
    QCOMPARE(ShownCaption(m_window.get()), marked ? u"Quorvel*"_s : u"Quorvel"_s);
    // The list shows the rules the project now holds, not the rows it had before.
    QStringList inProject;
    for (const TQuorvelHoliday &rule : m_window->Project().Holidays)
        inProject << rule.GetDisplayText();
    QCOMPARE(Column(List(u"ListViewHoliday"_s), 0), inProject);
    if (marked)
        QCOMPARE(inProject, QStringList{u"毎週水曜日"_s});
}

void TestQuorvelMainWindow::mnemonics_eachLetterDoesOneThing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("effect"); // menu: or command: and an object name

    QTest::newRow("F: file menu") << int(Qt::Key_F) << 0 << u"menu:MenuFile"_s;
    QTest::newRow("T: tag menu") << int(Qt::Key_T) << 0 << u"menu:T1"_s;
    QTest::newRow("C: settings menu") << int(Qt::Key_C) << 0 << u"menu:MenuConfig"_s;
    QTest::newRow("H: help menu") << int(Qt::Key_H) << 0 << u"menu:MenuHelp"_s;
    QTest::newRow("P: preview button") << int(Qt::Key_P) << 0 << u"command:ActionHtmlPreview"_s;
    QTest::newRow("L: HTML tag button") << int(Qt::Key_L) << 0 << u"command:ActionShowHtmlTag"_s;
    QTest::newRow("I: add a closed day") << int(Qt::Key_I) << 0 << u"command:ActionHolidayInsert"_s;
    QTest::newRow("U: change a closed day") << int(Qt::Key_U) << 0 << u"command:ActionHolidayUpdate"_s;
    QTest::newRow("D: delete a closed day") << int(Qt::Key_D) << 0 << u"command:ActionHolidayDelete"_s;
    QTest::newRow("N: add national holidays") << int(Qt::Key_N) << 0 << u"command:ActionNationalHolidayInsert"_s;
    QTest::newRow("E: edit menu") << int(Qt::Key_E) << 0 << u"menu:MenuEdit"_s;
    QTest::newRow("I: add an exception") << int(Qt::Key_I) << 1 << u"command:ActionExceptionalHolidayInsert"_s;
    QTest::newRow("U: change an exception") << int(Qt::Key_U) << 1 << u"command:ActionExceptionalHolidayUpdate"_s;
    QTest::newRow("D: delete an exception") << int(Qt::Key_D) << 1 << u"command:ActionExceptionalHolidayDelete"_s;
    QTest::newRow("M: phone-ready page") << int(Qt::Key_M) << 4 << u"toggle:CheckBoxPageStyle"_s;
    QTest::newRow("V: server clock") << int(Qt::Key_V) << 4 << u"toggle:CheckBoxServerClock"_s;
}

void TestQuorvelMainWindow::mnemonics_eachLetterDoesOneThing()
{
    QFETCH(int, key);
    QFETCH(int, page);
    QFETCH(QString, effect);
    const QString kind = effect.section(u':', 0, 0);
    const QString name = effect.section(u':', 1);
    m_window = StartWindow();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    Child<QTabWidget>(u"PageControl1"_s)->setCurrentIndex(page);
    int runs = 0;
    if (kind == u"command"_s)
        connect(Action(name), &QAction::triggered, this, [&] { ++runs; });
    else if (kind == u"toggle"_s)
        connect(Child<QCheckBox>(name), &QCheckBox::toggled, this, [&] { ++runs; });
    const TModalDialogCloser closer; // a dialog the command opens

    QTest::keyClick(m_window.get(), Qt::Key(key), Qt::AltModifier);

    if (kind == u"menu"_s) {
        QTRY_COMPARE(QApplication::activePopupWidget(), Child<QMenu>(name));
        QApplication::activePopupWidget()->close();
        return;
    }
    QTRY_COMPARE(runs, 1);
    QTest::qWait(150); // nothing more may follow
    QCOMPARE(runs, 1);
    QVERIFY(!QApplication::activePopupWidget());
}

// Alt and a letter reach one control on each page, and a letter within a menu one item: a letter twice in sight
// would only move the focus between its owners.
void TestQuorvelMainWindow::mnemonics_noLetterTwiceInSight()
{
    m_window = StartWindowUnpreviewed();
    OpenProjectWithHolidayGap(); // the warning's buttons in sight as well
    QVERIFY(HolidayBar()->isVisibleTo(m_window.get()));
    const auto letter = [](const QString &text) {
        for (qsizetype i = text.indexOf(u'&'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'&', i + 2)) {
            if (text.at(i + 1) != u'&')
                return text.at(i + 1).toUpper();
        }
        return QChar();
    };
    // Each letter with the texts that carry it; a letter of two texts is a clash.
    using TOwners = QMap<QChar, QStringList>;
    const auto clashes = [](const TOwners &owners) {
        QStringList found;
        for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
            if (it.value().size() > 1)
                found << it.value().join(u" / "_s);
        }
        return found;
    };

    auto *pages = Child<QTabWidget>(u"PageControl1"_s);
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        TOwners owners;
        const auto add = [&](const QString &text) {
            if (const QChar key = letter(text); !key.isNull())
                owners[key] << text;
        };
        for (const QAction *menu : m_window->menuBar()->actions())
            add(menu->text());
        for (const QAbstractButton *button : m_window->findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(m_window.get()))
                add(button->text());
        }
        for (const QLabel *label : m_window->findChildren<QLabel *>()) {
            if (label->buddy() && label->isVisibleTo(m_window.get()))
                add(label->text());
        }
        QVERIFY2(owners.size() > 5, qPrintable(QString::number(owners.size())));
        QCOMPARE(clashes(owners), QStringList());
    }
    for (const QAction *menuAction : m_window->menuBar()->actions()) {
        TOwners owners;
        for (const QAction *item : menuAction->menu()->actions()) {
            if (const QChar key = letter(item->text()); !key.isNull())
                owners[key] << item->text();
        }
        QCOMPARE(clashes(owners), QStringList());
    }
}

void TestQuorvelMainWindow::widthWarning_saysWhatThePageDrops_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("shown"); // empty: no warning
    QTest::newRow("pixels") << u"160px"_s << QString();
    QTest::newRow("percent, trimmed") << u" 50% "_s << QString();
    QTest::newRow("a second declaration") << u"160px;color:red"_s << u"160pxcolorred"_s;
    QTest::newRow("the end of the style element") << u"1px}</style><img src=x onerror=f()>"_s
                                                  << u"1pxstyleimgsrcxonerrorf"_s;
}

void TestQuorvelMainWindow::widthWarning_saysWhatThePageDrops()
{
    QFETCH(QString, width);
    QFETCH(QString, shown);
    m_window = StartWindow();
    auto *warning = Child<QLabel>(u"LabelCssCalendarWidthWarning"_s);
    Edit(u"EditCssCalendarWidth"_s)->setText(width);
    QCOMPARE(!warning->isHidden(), !shown.isEmpty());
    if (!shown.isEmpty())
        QVERIFY2(warning->text().contains(u"「%1」"_s.arg(shown)), qPrintable(warning->text()));
    // The page gets what the warning says, from the window as from the tool.
    QVERIFY(m_window->MakeScriptFromControls().MakeCss().contains(
        u"width:%1;"_s.arg(shown.isEmpty() ? width.trimmed() : shown)));
    Edit(u"EditCssCalendarWidth"_s)->setText(u"160px"_s);
    QVERIFY(warning->isHidden());
}

void TestQuorvelMainWindow::menuItemNames()
{
    m_window = StartWindow();
    const auto names = [](const QMenu *menu) {
        QStringList list;
        for (const QAction *item : menu->actions())
            list << item->objectName();
        return list;
    };
    QCOMPARE(names(Child<QMenu>(u"MenuFile"_s)).mid(0, 4), QStringList({u"N1"_s, u"O1"_s, u"S1"_s, u"A1"_s}));
    QCOMPARE(names(Child<QMenu>(u"T1"_s)), QStringList({u"H3"_s, u"HTML1"_s}));
    // The preview and the tag commands have one letter each, in the menu as on the command bar.
    QCOMPARE(Child<QAction>(u"H3"_s)->text(), u"プレビュー(&P)\tF5"_s);
    QCOMPARE(Child<QToolButton>(u"ToolButtonHtmlPreview"_s)->text(), u"プレビュー(&P)"_s);
    QCOMPARE(Child<QAction>(u"HTML1"_s)->text(), u"HTMLタグ作成(&L)\tF9"_s);
    QCOMPARE(Child<QToolButton>(u"ToolButtonShowHtmlTag"_s)->text(), u"HTMLタグ作成(&L)"_s);
    MarkPreview();
    Child<QAction>(u"H3"_s)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!PreviewMarked(), 20000);
}

void TestQuorvelMainWindow::close_unwritableSettingsShownOnceAndClosed_data()
{
    QTest::addColumn<bool>("readOnly"); // else a folder where the file should be
    QTest::newRow("read-only settings folder") << true;
    QTest::newRow("a folder where the file should be") << false;
}

// Settings that cannot be written are all the close can lose: their error is shown once, and the window closes.
void TestQuorvelMainWindow::close_unwritableSettingsShownOnceAndClosed()
{
    QFETCH(bool, readOnly);
    const QString configPath = TQuorvelConfig::GetConfigFileName();
    QVERIFY(QDir().mkpath(QFileInfo(configPath).path()));
    const auto tidy = qScopeGuard([&] { QDir().rmdir(configPath); }); // the folder would stay for the next test
    m_window = StartWindow();
    std::optional<TReadOnlyFolder> locked;
    if (readOnly) {
        locked.emplace(QFileInfo(configPath).path());
        QVERIFY(locked->IsValid());
    } else {
        QVERIFY(QDir().mkpath(configPath));
    }

    // One box is answered; a further one fails the test.
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    QCOMPARE(CloseCountingFurtherBoxes(m_window.get()), 0);
    QVERIFY2(TDialogs::LastMessage().startsWith(u"ファイル "_s) && TDialogs::LastMessage().contains(configPath),
             qPrintable(TDialogs::LastMessage()));
}

void TestQuorvelMainWindow::ShowMay2030()
{
    Child<QComboBox>(u"ComboBoxPreviewMoment"_s)->setCurrentIndex(1);
    Child<QDateTimeEdit>(u"DateTimePickerPreviewMoment"_s)->setDateTime(QDateTime(QDate(2030, 5, 15), QTime(10, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(u"!!document.querySelector('[data-preview-date=\"2030-05-31\"]')"_s).toBool(),
                             20000);
}

QString TestQuorvelMainWindow::DayClass(const QDate &date)
{
    return Evaluate(u"document.querySelector('[data-preview-date=\"%1\"]').className"_s.arg(date.toString(Qt::ISODate)))
        .toString();
}

QMenu *TestQuorvelMainWindow::OpenDayMenu(const QDate &date, bool keyboard)
{
    auto *view = Child<QWebEngineView>(u"CppWebBrowser1"_s);
    // A choice taken closes the menu, as a click on it would.
    if (auto *open = m_window->findChild<QMenu *>(u"PopupMenuPreviewDay"_s))
        open->close();
    const QString cell = u"document.querySelector('[data-preview-date=\"%1\"]')"_s.arg(date.toString(Qt::ISODate));
    if (keyboard) {
        Evaluate(cell + u".focus(); 1"_s);
        QTest::keyClick(view->focusProxy(), Qt::Key_Return);
    } else {
        const QVariantList centre =
            Evaluate(u"(function (r) { return [r.left + r.width / 2, r.top + r.height / 2]; })(%1.getBoundingClientRect())"_s
                         .arg(cell))
                .toList();
        const qreal zoom = view->zoomFactor();
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {},
                          QPoint(qRound(centre.value(0).toDouble() * zoom), qRound(centre.value(1).toDouble() * zoom)));
    }
    QMenu *menu = nullptr;
    RunEventLoopUntil([&] {
        menu = m_window->findChild<QMenu *>(u"PopupMenuPreviewDay"_s);
        return menu && menu->isVisible();
    }, 20000);
    return menu && menu->isVisible() ? menu : nullptr;
}

// A day of the preview clicked: the rule added or removed, the list and the preview following, the window modified.
void TestQuorvelMainWindow::previewDay_clickClosesAndOpens()
{
    m_window = StartWindow();
    ShowMay2030();
    const THolidayList closedBefore = m_window->Project().Holidays;
    const QDate tuesday(2030, 5, 7), sunday(2030, 5, 5);
    QVERIFY(!DayStatusOf(tuesday, closedBefore, {}).Closed);
    QVERIFY(DayStatusOf(sunday, closedBefore, {}).Closed); // the default project closes the weekend
    QVERIFY(!m_window->isWindowModified());

    const auto captions = [](const QMenu *menu) {
        QStringList texts;
        for (const QAction *action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        return texts;
    };
    QMenu *menu = OpenDayMenu(tuesday, false);
    QVERIFY(menu);
    QCOMPARE(captions(menu), (QStringList{u"2030年5月7日（火）"_s, u"休業日にする(&H)"_s, u"発送休みにする(&S)"_s,
                                          u"短縮営業にする(&T)…"_s}));
    menu->findChild<QAction *>(u"MenuPreviewDayClose"_s)->trigger();
    QTableView *closedList = List(u"ListViewHoliday"_s);
    QCOMPARE(RowCount(closedList), closedBefore.size() + 1);
    QCOMPARE(m_window->Project().Holidays.last(), TQuorvelHoliday(2030, 5, 7, QString()));
    QCOMPARE(SelectedRow(closedList), closedBefore.size());
    QCOMPARE(Child<QTabWidget>(u"PageControl1"_s)->currentWidget()->objectName(), u"TabSheetHoliday"_s);
    QVERIFY(m_window->isWindowModified());
    QTRY_VERIFY_WITH_TIMEOUT(DayClass(tuesday).contains(u"holiday"_s), 20000);

    // The same day, now closed, by the keyboard: its own rule goes again.
    menu = OpenDayMenu(tuesday, true);
    QVERIFY(menu);
    QCOMPARE(captions(menu), (QStringList{u"2030年5月7日（火）"_s, u"営業日にする(&O)"_s}));
    menu->findChild<QAction *>(u"MenuPreviewDayOpen"_s)->trigger();
    QCOMPARE(m_window->Project().Holidays, closedBefore);
    QTRY_VERIFY_WITH_TIMEOUT(!DayClass(tuesday).contains(u"holiday"_s), 20000);

    // A Sunday is closed by the weekly rule, which stays: an exception opens that one day.
    menu = OpenDayMenu(sunday, false);
    QVERIFY(menu);
    menu->findChild<QAction *>(u"MenuPreviewDayOpen"_s)->trigger();
    QCOMPARE(m_window->Project().Holidays, closedBefore);
    QCOMPARE(m_window->Project().ExceptionalHolidays, THolidayList{TQuorvelHoliday(2030, 5, 5, QString())});
    QTableView *exceptionList = List(u"ListViewExceptionalHoliday"_s);
    QCOMPARE(SelectedRow(exceptionList), 0);
    QCOMPARE(Child<QTabWidget>(u"PageControl1"_s)->currentWidget()->objectName(), u"TabSheetExceptionalHoliday"_s);
    QTRY_VERIFY_WITH_TIMEOUT(DayClass(sunday).contains(u"open"_s), 20000);
    QVERIFY(m_window->isWindowModified());
    // The HTML tag knows nothing of clicks.
    QVERIFY(!m_window->MakeScriptFromControls().MakeHtmlTag(2).contains(u"data-preview-date"_s));

    // Each click is one step back, to the unmodified project, and the preview follows.
    QAction *undo = Action(u"ActionEditUndo"_s);
    undo->trigger();
    QVERIFY(m_window->Project().ExceptionalHolidays.isEmpty());
    undo->trigger();
    QCOMPARE(m_window->Project().Holidays.last(), TQuorvelHoliday(2030, 5, 7, QString()));
    QTRY_VERIFY_WITH_TIMEOUT(DayClass(tuesday).contains(u"holiday"_s), 20000);
    undo->trigger();
    QCOMPARE(m_window->Project().Holidays, closedBefore);
    QVERIFY(!m_window->isWindowModified());
    Action(u"ActionEditRedo"_s)->trigger();
    QCOMPARE(m_window->Project().Holidays.last(), TQuorvelHoliday(2030, 5, 7, QString()));
    QVERIFY(m_window->isWindowModified());
}

// What the page reports is checked: an unknown action or a day that does not exist opens no menu.
void TestQuorvelMainWindow::previewDay_refusesWhatItDoesNotKnow()
{
    m_window = StartWindow();
    ShowMay2030();
    const QString ask = u"(function (q) { var r = new XMLHttpRequest(); r.open('GET', 'message?' + q); r.send(); "
                        "return 1; })('%1')"_s;
    const QString cell = u"&x=1&y=1&width=20&height=20"_s;
    for (const QString &query : {u"action=save&date=2030-05-07"_s + cell, u"action=day&date=2030-02-30"_s + cell,
                                 u"action=day&date=2030-05-07&x=a&y=1&width=2&height=2"_s,
                                 u"action=day&date=2030-05-09"_s + cell})
        QCOMPARE(Evaluate(ask.arg(query)).toInt(), 1);
    // Reports arrive in order: by the time the last one's menu is up, the others were refused.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->findChild<QMenu *>(u"PopupMenuPreviewDay"_s), 20000);
    const QList<QMenu *> menus = m_window->findChildren<QMenu *>(u"PopupMenuPreviewDay"_s);
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.first()->actions().first()->text(), u"2030年5月9日（木）"_s);
    QVERIFY(!m_window->isWindowModified());
}

void TestQuorvelMainWindow::menus_everyItemHasItsOwnLetter()
{
    m_window = StartWindowUnpreviewed();
    QCOMPARE(MenuItemsWithoutOwnLetter(m_window->menuBar()), QStringList());
}

int main(int argc, char *argv[])
{
    PrepareWebEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(u"Quorvel"_s);
    TestQuorvelMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_quorvel_main_window.moc"
