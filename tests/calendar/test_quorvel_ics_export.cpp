#include "../support/file_faults.h"
#include "../support/web_test_support.h"
#include "core/japan_time.h"
#include "core/program_folder.h"
#include "quorvel_config.h"
#include "quorvel_ics_dialog.h"
#include "quorvel_main_window.h"
#include "ui/dialogs.h"
#include "ui/program_entry.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// The calendar window's iCalendar command, against the tool that writes the same file from a saved project.
class TestQuorvelIcsExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void menuItem_afterTheSaveItems();
    void export_sameBytesAsTheTool_data();
    void export_sameBytesAsTheTool();
    void export_cancelWritesNothing_data();
    void export_cancelWritesNothing();
    void export_unfinishedInputRefused_data();
    void export_unfinishedInputRefused();
    void export_writeErrorShownNothingLeft();
    void export_startFolder_besideProjectThenRemembered();
    void export_neverSavedProject();
    void monthPicker_stepsAcrossTheYear();

private:
    // A saved project with rules of every kind, opened.
    QString OpenShopProject(const QString &folder = QString());
    // Runs the command: choose answers its first dialog (and must close it), the file dialog returns path (empty:
    // cancelled). False when the first dialog did not open.
    bool Export(const std::function<void(QDialog *)> &choose, const QString &path);
    static void Accept(QDialog *dialog) { RequireChild<QPushButton>(dialog, u"BitBtn1"_s)->click(); }
    // pelmora ics on the file, stamped at the window's clock.
    QByteArray RunTool(const QString &project, const QStringList &options);
    static QByteArray Read(const QString &path);
    QUndoStack *Undo() const { return RequireChild<QUndoStack>(m_window.get(), QString()); }
    TQuorvelConfig &Settings() const { return static_cast<TQuorvelConfig &>(m_window->Config()); }

    QTemporaryDir m_config;
    QTemporaryDir m_state;
    QTemporaryDir m_files;
    std::unique_ptr<TFormQuorvelMain> m_window;
};

namespace {

// 1 March 08:00 in Japan while still February in UTC: a month taken from UTC shows as February.
const QDateTime Clock(QDate(2031, 2, 28), QTime(23, 0), Qt::UTC);

} // namespace

void TestQuorvelIcsExport::initTestCase()
{
    SetJapanClockForTesting(Clock);
    QVERIFY(QFile::exists(QStringLiteral(PELMORA_BIN_DIR "/pelmora")));
}

void TestQuorvelIcsExport::cleanupTestCase()
{
    SetJapanClockForTesting(QDateTime());
}

void TestQuorvelIcsExport::init()
{
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
    QFile::remove(m_config.filePath(u"Kestrane/Pelmora/Quorvel.ini"_s));
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_BIN_DIR));
    TDialogs::ResetForTesting();
    m_window = StartMainWindow<TFormQuorvelMain>();
}

void TestQuorvelIcsExport::cleanup()
{
    m_window.reset();
}

QString TestQuorvelIcsExport::OpenShopProject(const QString &folder)
{
    const QString dir = m_files.filePath(folder.isEmpty() ? u"project"_s : folder);
    QDir().mkpath(dir);
    // Two dots in the name: the calendar is named by all before the last.
    const QString path = QDir(dir).filePath(u"山田商店.本店.qvl"_s);
    QFile file(path);
    const QByteArray bytes =
        u"\uFEFF[HOLIDAY]\r\nCOUNT=7\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=3\r\nCOMMENT=定休日\r\n"
        "[HOLIDAY_1]\r\nDAY_OF_WEEK=2\r\nWEEK_OF_MONTH=2\r\nKIND=1\r\n"
        "[HOLIDAY_2]\r\nDAY_OF_WEEK=6\r\nKIND=2\r\nTIME=15:00\r\n"
        "[HOLIDAY_3]\r\nNATIONAL=1\r\nCOMMENT=祝日\r\n"
        "[HOLIDAY_4]\r\nMONTH=8\r\nDAY=13\r\nCOMMENT=夏季休業\r\n[HOLIDAY_5]\r\nMONTH=8\r\nDAY=14\r\nCOMMENT="
        "夏季休業\r\n"
        "[HOLIDAY_6]\r\nYEAR=2031\r\nMONTH=3\r\nDAY=20\r\nCOMMENT=棚卸し, 全館\r\n"
        "[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=1\r\n[EXCEPTIONAL_HOLIDAY_0]\r\nYEAR=2031\r\nMONTH=3\r\nDAY=5\r\n"_s.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    TDialogs::SetNextOpenFileName(path);
    m_window->findChild<QAction *>(u"ActionFileOpen"_s)->trigger();
    if (m_window->statusBar()->currentMessage() != u"ファイルを開きました。"_s)
        qFatal("the project did not open: %s", qPrintable(TDialogs::LastMessage()));
    return path;
}

bool TestQuorvelIcsExport::Export(const std::function<void(QDialog *)> &choose, const QString &path)
{
    TDialogs::SetNextSaveFileName(path);
    return TriggerWithDialog(this, RequireChild<QAction>(m_window.get(), u"ActionFileExportIcs"_s), choose);
}

QByteArray TestQuorvelIcsExport::RunTool(const QString &project, const QStringList &options)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"SOURCE_DATE_EPOCH"_s, QString::number(Clock.toSecsSinceEpoch()));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PELMORA_BIN_DIR "/pelmora"), QStringList{u"ics"_s, project} + options);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning("pelmora ics failed: %s", process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

QByteArray TestQuorvelIcsExport::Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void TestQuorvelIcsExport::menuItem_afterTheSaveItems()
{
    QStringList names;
    for (const QAction *item : RequireChild<QMenu>(m_window.get(), u"MenuFile"_s)->actions())
        names << item->objectName();
    QCOMPARE(names.mid(0, 6), QStringList({u"N1"_s, u"O1"_s, u"S1"_s, u"A1"_s, u"MenuFileExportIcs"_s, QString()}));
    const auto *item = RequireChild<QAction>(m_window.get(), u"MenuFileExportIcs"_s);
    QCOMPARE(item->text(), u"iCalendar形式で書き出し(&I)…"_s);
    QVERIFY(item->statusTip().endsWith(u"書き出します。"_s));
}

void TestQuorvelIcsExport::export_sameBytesAsTheTool_data()
{
    QTest::addColumn<QString>("from"); // typed into the dialog as yyyy/MM; empty: the dialog as it opens
    QTest::addColumn<int>("months");   // 0: as it opens
    QTest::addColumn<bool>("unsaved"); // a closed day added before, saved only after the export
    QTest::addColumn<QStringList>("options");
    // The window's clock is already March in Japan.
    QTest::newRow("as the dialog opens") << QString() << 0 << false << QStringList{u"--from"_s, u"2031-03"_s};
    QTest::newRow("a month and a count chosen")
        << u"2030/11"_s << 36 << false << QStringList{u"--from"_s, u"2030-11"_s, u"--months"_s, u"36"_s};
    QTest::newRow("one month, with a rule not yet saved")
        << u"2031/08"_s << 1 << true << QStringList{u"--from"_s, u"2031-08"_s, u"--months"_s, u"1"_s};
}

void TestQuorvelIcsExport::export_sameBytesAsTheTool()
{
    QFETCH(QString, from);
    QFETCH(int, months);
    QFETCH(bool, unsaved);
    QFETCH(QStringList, options);
    const QString project = OpenShopProject();
    if (unsaved) {
        // The rule dialog accepted as it opens: every Sunday.
        QVERIFY(TriggerWithDialog(this, RequireChild<QAction>(m_window.get(), u"ActionHolidayInsert"_s),
                                  [](QDialog *dialog) { dialog->accept(); }));
        QVERIFY(m_window->isWindowModified());
    }
    const int steps = Undo()->count();
    const int index = Undo()->index();
    const QString target = m_files.filePath(u"out.ics"_s);

    QString offered;
    int offeredMonths = 0;
    QVERIFY(Export(
        [&](QDialog *dialog) {
            auto *picker = RequireChild<QDateEdit>(dialog, u"DateEditFrom"_s);
            auto *count = RequireChild<QSpinBox>(dialog, u"SpinEditMonths"_s);
            offered = picker->text();
            offeredMonths = count->value();
            if (!from.isEmpty())
                picker->setDate(QDate::fromString(from, u"yyyy/MM"_s));
            if (months > 0)
                count->setValue(months);
            Accept(dialog);
        },
        target));
    QCOMPARE(offered, u"2031年03月"_s);
    QCOMPARE(offeredMonths, 12);
    QVERIFY2(m_window->statusBar()->currentMessage().endsWith(u"の定休日を out.ics に書き出しました。"_s),
             qPrintable(m_window->statusBar()->currentMessage()));
    // Not an edit.
    QCOMPARE(m_window->isWindowModified(), unsaved);
    QCOMPARE(Undo()->count(), steps);
    QCOMPARE(Undo()->index(), index);
    const QByteArray written = Read(target);
    QVERIFY(written.contains("X-WR-CALNAME:山田商店.本店\r\n"));
    QVERIFY(written.contains("DTSTAMP:20310228T230000Z\r\n"));

    if (unsaved) {
        QVERIFY(written.contains("DTSTART;VALUE=DATE:20310803\r\n")); // the new rule's first Sunday
        m_window->findChild<QAction *>(u"ActionFileSave"_s)->trigger();
        QVERIFY(!m_window->isWindowModified());
    }
    QCOMPARE(written, RunTool(project, options));
}

void TestQuorvelIcsExport::export_cancelWritesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("キャンセル") << u"cancel"_s;
    QTest::newRow("Esc") << u"escape"_s;
    QTest::newRow("the file dialog cancelled") << u"file"_s;
}

void TestQuorvelIcsExport::export_cancelWritesNothing()
{
    QFETCH(QString, how);
    OpenShopProject();
    const QString status = m_window->statusBar()->currentMessage();
    const QString folder = m_files.filePath(u"project"_s);
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // A name for a file dialog that should not open, an empty one for the file dialog's cancel.
    QVERIFY(Export(
        [&](QDialog *dialog) {
            if (how == u"cancel"_s)
                RequireChild<QPushButton>(dialog, u"BitBtn2"_s)->click();
            else if (how == u"escape"_s)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                Accept(dialog);
        },
        how == u"file"_s ? QString() : QDir(folder).filePath(u"never.ics"_s)));
    // The file dialog opened only when the first one was answered with OK.
    QCOMPARE(TDialogs::LastStartPath().endsWith(u".ics"_s), how == u"file"_s);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(m_window->statusBar()->currentMessage(), status);
    QVERIFY(Settings().LastIcsPath.isEmpty());
}

void TestQuorvelIcsExport::export_unfinishedInputRefused_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("message");
    QTest::newRow("months") << u"SpinEditMonths"_s << u"月数は1から36までの間で入力してください。"_s;
    QTest::newRow("first month") << u"DateEditFrom"_s
                                 << u"開始月は「2031年03月」のように、年と月の数字で入力してください。"_s;
}

// A value still being typed is refused with the dialog left open, not taken for the last whole one.
void TestQuorvelIcsExport::export_unfinishedInputRefused()
{
    QFETCH(QString, control);
    QFETCH(QString, message);
    const QString target = m_files.filePath(u"unfinished.ics"_s);
    bool stayedOpen = false;
    QVERIFY(Export(
        [&](QDialog *dialog) {
            auto *box = RequireChild<QAbstractSpinBox>(dialog, control);
            box->setFocus();
            if (auto *picker = qobject_cast<QDateEdit *>(box)) {
                picker->setSelectedSection(QDateTimeEdit::MonthSection); // the month typed over
                QTest::keyClick(picker, Qt::Key_Backspace);
            } else {
                box->selectAll();
                QTest::keyClick(box, Qt::Key_Backspace);
            }
            TDialogs::SetNextAnswer(QMessageBox::Ok);
            Accept(dialog);
            stayedOpen = dialog->isVisible();
            dialog->reject();
        },
        target));
    QVERIFY(stayedOpen);
    QCOMPARE(TDialogs::LastMessage(), message);
    QVERIFY(!QFile::exists(target));
}

void TestQuorvelIcsExport::export_writeErrorShownNothingLeft()
{
    OpenShopProject();
    const QString folder = m_files.filePath(u"locked"_s);
    QVERIFY(QDir().mkpath(folder));
    TReadOnlyFolder locked(folder);
    QVERIFY(locked.IsValid());
    const QString status = m_window->statusBar()->currentMessage();
    const QString target = QDir(folder).filePath(u"山田商店.ics"_s);
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    QVERIFY(Export(Accept, target));
    QVERIFY2(TDialogs::LastMessage().startsWith(u"ファイル \"%1\" を作成できません。"_s.arg(target)),
             qPrintable(TDialogs::LastMessage()));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(m_window->statusBar()->currentMessage(), status);
    QVERIFY(!m_window->isWindowModified());
    QVERIFY(Settings().LastIcsPath.isEmpty());
}

// Beside the project at first; then where the last file went, also after a restart, unless that folder is gone.
void TestQuorvelIcsExport::export_startFolder_besideProjectThenRemembered()
{
    const QString project = OpenShopProject();
    const QString besideProject = QFileInfo(project).dir().filePath(u"山田商店.本店.ics"_s);
    const QString elsewhere = m_files.filePath(u"site/calendar.ics"_s);
    QVERIFY(QDir().mkpath(QFileInfo(elsewhere).path()));
    QVERIFY(Export(Accept, elsewhere));
    QCOMPARE(TDialogs::LastStartPath(), besideProject);
    QVERIFY(QFile::exists(elsewhere));

    // The settings are written at close, read at the next start.
    QVERIFY(m_window->close());
    m_window.reset();
    m_window = StartMainWindow<TFormQuorvelMain>();
    TDialogs::SetNextOpenFileName(project);
    m_window->findChild<QAction *>(u"ActionFileOpen"_s)->trigger();
    QCOMPARE(Settings().LastIcsPath, elsewhere);
    QVERIFY(Export(Accept, QString()));
    QCOMPARE(TDialogs::LastStartPath(), m_files.filePath(u"site/山田商店.本店.ics"_s));

    QVERIFY(QDir(m_files.filePath(u"site"_s)).removeRecursively());
    QVERIFY(Export(Accept, QString()));
    QCOMPARE(TDialogs::LastStartPath(), besideProject);
}

// A project never saved has no file name to give: the calendar gets one of its own, the file dialog starts in the
// documents folder.
void TestQuorvelIcsExport::export_neverSavedProject()
{
    const QString target = m_files.filePath(u"new.ics"_s);
    QVERIFY(Export(Accept, target));
    QCOMPARE(
        TDialogs::LastStartPath(),
        QDir(TDialogs::DocumentsFolder()).filePath(u"営業日カレンダー.ics"_s));
    const QByteArray written = Read(target);
    QVERIFY(written.startsWith("BEGIN:VCALENDAR\r\n"));
    QVERIFY(written.contains("X-WR-CALNAME:営業日カレンダー\r\n"));
    QVERIFY(!m_window->isWindowModified());
}

void TestQuorvelIcsExport::monthPicker_stepsAcrossTheYear()
{
    m_window.reset();
    TFormQuorvelIcs dialog(nullptr, QDate(2031, 12, 31));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *picker = RequireChild<QDateEdit>(&dialog, u"DateEditFrom"_s);
    picker->setFocus(Qt::OtherFocusReason);
    QCOMPARE(picker->currentSection(), QDateTimeEdit::MonthSection);
    QTest::keyClick(picker, Qt::Key_Up);
    QCOMPARE(picker->text(), u"2032年01月"_s);
    QCOMPARE(dialog.From(), QDate(2032, 1, 1));
    QTest::keyClick(picker, Qt::Key_Down);
    QTest::keyClick(picker, Qt::Key_Down);
    QCOMPARE(dialog.From(), QDate(2031, 11, 1));
    QCOMPARE(dialog.Months(), TFormQuorvelIcs::DefaultMonths);
}

int main(int argc, char *argv[])
{
    PrepareWebEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(u"Quorvel"_s);
    TestQuorvelIcsExport test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_quorvel_ics_export.moc"
