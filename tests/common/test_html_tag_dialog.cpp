#include "core/program_folder.h"
#include "core/script_base.h"
#include "ui/dialogs.h"
#include "ui/html_tag_dialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Each encoding gets a text of its own, so a save shows which text it wrote; CR LF as the generators write.
class TStubScript final : public TPelmoraBase
{
public:
    explicit TStubScript(QString extra = QString())
        : m_extra(std::move(extra))
    {
    }

    QString MakeHtmlTag(int index) const override
    {
        return u"タグ %1\r\n%2%3\r\n"_s.arg(index).arg(GetEncodingName(index), m_extra);
    }

private:
    QString m_extra;
};

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFormHtmlTag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void construction_showsEucJpTag();
    void layout_carriesNamesAndTexts();
    void encodingChange_replacesText();
    void hint_showsInStatusBar();
    void copy_takesSelectionWithLineEnds_data();
    void copy_takesSelectionWithLineEnds();
    void copy_withoutSelection_keepsClipboard();
    void saveTo_writesChosenEncoding_data();
    void saveTo_writesChosenEncoding();
    void saveTo_afterSeveralChanges_writesLastChoice();
    void saveTo_cancelled_writesNothingAndShowsNothing();
    void saveTo_unencodableCharacter_asks_data();
    void saveTo_unencodableCharacter_asks();
    void saveTo_unwritablePath_showsFileError();
    void help_withoutHelpFile_showsError();
    void saveTo_offersTheCommonScriptBesideThePage_data();
    void saveTo_offersTheCommonScriptBesideThePage();
    void saveTo_startsInTheGivenFolderThenWhereItSaved();
    void startPath_documentsOrHome();
    void size_showsTheFirstLinesWhole();

private:
    QTemporaryDir m_programFolder; // holds no help file
};

void TestFormHtmlTag::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_programFolder.isValid());
    TProgramFolder::SetPathForTesting(m_programFolder.path());
    QVERIFY(QDir(m_programFolder.path()).mkpath(u"js"_s));
    QFile script(TPelmoraBase::GetCommonScriptPath());
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("var pelmora = 1;\n");
}

void TestFormHtmlTag::saveTo_offersTheCommonScriptBesideThePage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("already"); // a pelmora.js of the user's is there
    QTest::addColumn<int>("answer");   // NoButton: not asked
    QTest::addColumn<QByteArray>("script");
    const QString uses = u"<script type=\"text/javascript\" src=\"pelmora.js\"></script>"_s;
    const QByteArray common("var pelmora = 1;\n");
    QTest::newRow("missing, はい: copied") << uses << false << int(QMessageBox::Yes) << common;
    QTest::newRow("missing, いいえ: none") << uses << false << int(QMessageBox::No) << QByteArray();
    QTest::newRow("already there: kept, not asked") << uses << true << int(QMessageBox::NoButton) << QByteArray("mine");
    QTest::newRow("a page without it: not asked")
        << u"<p>no script</p>"_s << false << int(QMessageBox::NoButton) << QByteArray();
}

void TestFormHtmlTag::saveTo_offersTheCommonScriptBesideThePage()
{
    QFETCH(QString, page);
    QFETCH(bool, already);
    QFETCH(int, answer);
    QFETCH(QByteArray, script);
    QTemporaryDir dir;
    const QString besidePage = dir.filePath(u"pelmora.js"_s);
    if (already) {
        QFile mine(besidePage);
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("mine");
    }
    TStubScript generator(page);
    QWidget owner;
    TFormHtmlTag dialog(&owner, generator);
    TDialogs::SetNextSaveFileName(dir.filePath(u"tag.html"_s));
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    if (answer != QMessageBox::NoButton)
        TDialogs::SetNextAnswer(QMessageBox::StandardButton(answer));
    TDialogs::SetNextAnswer(QMessageBox::Abort); // a question that should not be asked takes this one
    dialog.findChild<QAction *>(u"ActionFileSaveTo"_s)->trigger();

    QCOMPARE(QFile::exists(besidePage), !script.isEmpty());
    QCOMPARE(ReadAll(besidePage), script);
    QCOMPARE(TDialogs::LastMessage().contains(u"pelmora.js"_s), answer != QMessageBox::NoButton);
}

void TestFormHtmlTag::saveTo_startsInTheGivenFolderThenWhereItSaved()
{
    QTemporaryDir given;
    QTemporaryDir saved;
    TStubScript script;
    QWidget owner;
    TFormHtmlTag dialog(&owner, script);
    auto *save = dialog.findChild<QAction *>(u"ActionFileSaveTo"_s);
    TDialogs::SetNextSaveFileName(QString());
    save->trigger();
    QCOMPARE(TDialogs::LastStartPath(), TDialogs::DocumentsFolder());

    dialog.SetSaveFolder(given.path());
    TDialogs::SetNextSaveFileName(saved.filePath(u"tag.html"_s));
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    save->trigger();
    QCOMPARE(TDialogs::LastStartPath(), given.path());
    QCOMPARE(dialog.SavedPath(), saved.filePath(u"tag.html"_s));
    TDialogs::SetNextSaveFileName(QString());
    save->trigger();
    QCOMPARE(TDialogs::LastStartPath(), saved.path());
}

// A home without a documents folder: the dialogs start at home, not where the program was started.
void TestFormHtmlTag::startPath_documentsOrHome()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    QCOMPARE(TDialogs::StartPath(QString()), home.path());
    QCOMPARE(TDialogs::StartPath(u"shop.ics"_s), home.filePath(u"shop.ics"_s));
    QCOMPARE(TDialogs::StartPath(u"/gone/away/shop.ics"_s), home.filePath(u"shop.ics"_s));

    QVERIFY(QDir(home.path()).mkdir(u"Documents"_s));
    QCOMPARE(TDialogs::StartPath(QString()), home.filePath(u"Documents"_s));
    QCOMPARE(TDialogs::StartPath(u"shop.ics"_s), home.filePath(u"Documents/shop.ics"_s));
}

void TestFormHtmlTag::size_showsTheFirstLinesWhole()
{
    // A page's head: a line wider than the designed size, then more lines than its height holds.
    QString head = u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">\r\n"_s;
    for (int i = 0; i < 10; ++i)
        head += u"<script type=\"text/javascript\">var line%1 = 'x';</script>\r\n"_s.arg(i);
    TStubScript script(head);
    QWidget owner;
    TFormHtmlTag dialog(&owner, script);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *memo = dialog.findChild<QPlainTextEdit *>(u"MemoTag"_s);
    const QFontMetrics metrics(memo->font());
    const QStringList lines = memo->toPlainText().split(u'\n');
    for (qsizetype i = 0; i < 12; ++i)
        QVERIFY2(metrics.horizontalAdvance(lines.at(i)) <= memo->viewport()->width(), qPrintable(lines.at(i)));
    QVERIFY(memo->viewport()->height() >= 12 * metrics.lineSpacing());
    QVERIFY(dialog.frameGeometry().width() <= dialog.screen()->availableGeometry().width());
}

void TestFormHtmlTag::init()
{
    TDialogs::ResetForTesting();
}

void TestFormHtmlTag::construction_showsEucJpTag()
{
    TStubScript script;
    QWidget owner;
    TFormHtmlTag dialog(&owner, script);
    auto *combo = dialog.findChild<QComboBox *>(u"ComboBoxEncoding"_s);
    auto *memo = dialog.findChild<QPlainTextEdit *>(u"MemoTag"_s);
    QVERIFY(combo);
    QVERIFY(memo);

    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->currentText(), u"EUC-JP"_s);
    QCOMPARE(memo->toPlainText(), u"タグ 0\nEUC-JP\n"_s);
}

void TestFormHtmlTag::layout_carriesNamesAndTexts()
{
    TStubScript script;
    QWidget owner;
    TFormHtmlTag dialog(&owner, script);
    QCOMPARE(dialog.windowTitle(), u"HTMLタグ作成"_s);

    auto *combo = dialog.findChild<QComboBox *>(u"ComboBoxEncoding"_s);
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(1), u"Shift_JIS"_s);
    QCOMPARE(combo->itemText(2), u"UTF-8"_s);
    auto *label = dialog.findChild<QWidget *>(u"PanelEncoding"_s)->findChild<QLabel *>();
    QCOMPARE(label->text(), u"文字コード(&E)"_s);
    QCOMPARE(label->buddy(), combo);

    auto *memo = dialog.findChild<QPlainTextEdit *>(u"MemoTag"_s);
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);

    // The buttons in order, with the accelerators the user presses.
    auto *toolBar = dialog.findChild<QToolBar *>(u"ActionToolBar1"_s);
    QVERIFY(toolBar);
    const QStringList names{u"ActionFileSelectAll"_s, u"ActionFileCopyToClipboard"_s, u"ActionFileSaveTo"_s,
                            u"ActionHelp"_s};
    const QStringList buttonTexts{u"すべて選択(&Z)"_s, u"クリップボードにコピー(&Y)"_s, u"ファイルに保存(&W)"_s,
                                  u"設置方法(&X)"_s};
    const QList<QAction *> actions = toolBar->actions();
    QCOMPARE(actions.size(), names.size());
    dialog.show();
    for (int i = 0; i < actions.size(); ++i) {
        QCOMPARE(actions[i]->objectName(), names[i]);
        auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(actions[i]));
        QVERIFY(button);
        QCOMPARE(button->text(), buttonTexts[i]);
        QVERIFY2(button->isVisible(), "pushed off the tool bar"); // not hidden in the overflow menu
    }
    QCOMPARE(actions[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(dialog.findChild<QStatusBar *>(u"StatusBar1"_s)->currentMessage(), QString());
}

void TestFormHtmlTag::encodingChange_replacesText()
{
    TStubScript script;
    QWidget owner;
    TFormHtmlTag dialog(&owner, script);
    auto *combo = dialog.findChild<QComboBox *>(u"ComboBoxEncoding"_s);
    auto *memo = dialog.findChild<QPlainTextEdit *>(u"MemoTag"_s);
    memo->selectAll();

    combo->setCurrentIndex(2);

    QCOMPARE(memo->toPlainText(), u"タグ 2\nUTF-8\n"_s);
    QVERIFY(!memo->textCursor().hasSelection());
}

void TestFormHtmlTag::hint_showsInStatusBar()
{
    TStubScript script;
    QWidget owner;
    TFormHtmlTag dialog(&owner, script);
    auto *toolBar = dialog.findChild<QToolBar *>(u"ActionToolBar1"_s);
    auto *action = dialog.findChild<QAction *>(u"ActionFileSaveTo"_s);

    // What hovering the button sends: its tip travels up to the dialog.
    QStatusTipEvent tip(action->statusTip());
    QApplication::sendEvent(toolBar->widgetForAction(action), &tip);

    QCOMPARE(dialog.findChild<QStatusBar *>(u"StatusBar1"_s)->currentMessage(), u"HTMLタグをファイルに保存します。"_s);
}

void TestFormHtmlTag::copy_takesSelectionWithLineEnds_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("expected");
    // The memo text is "タグ 0\nEUC-JP\n": a line break is one position there, two characters in the tag.
    QTest::newRow("across a line break") << 3 << 7 << u"0\r\nEU"_s;
    QTest::newRow("second line only") << 5 << 11 << u"EUC-JP"_s;
    QTest::newRow("everything") << 0 << 12 << u"タグ 0\r\nEUC-JP\r\n"_s;
}

void TestFormHtmlTag::copy_takesSelectionWithLineEnds()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, expected);
    TStubScript script;
    QWidget owner;
    TFormHtmlTag dialog(&owner, script);
    auto *memo = dialog.findChild<QPlainTextEdit *>(u"MemoTag"_s);
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);

    dialog.findChild<QAction *>(u"ActionFileCopyToClipboard"_s)->trigger();

    QCOMPARE(QApplication::clipboard()->text(), expected);
    QCOMPARE(dialog.findChild<QStatusBar *>(u"StatusBar1"_s)->currentMessage(), u"クリップボードにコピーしました。"_s);
}

void TestFormHtmlTag::copy_withoutSelection_keepsClipboard()
{
    TStubScript script;
    QWidget owner;
    TFormHtmlTag dialog(&owner, script);
    auto *status = dialog.findChild<QStatusBar *>(u"StatusBar1"_s);
    QApplication::clipboard()->setText(u"前の内容"_s);

    dialog.findChild<QAction *>(u"ActionFileCopyToClipboard"_s)->trigger();
    QCOMPARE(QApplication::clipboard()->text(), u"前の内容"_s);
    QCOMPARE(status->currentMessage(), u"クリップボードにコピーしました。"_s);

    // Select all, then the copy takes the whole tag.
    dialog.findChild<QAction *>(u"ActionFileSelectAll"_s)->trigger();
    QCOMPARE(status->currentMessage(), u"すべて選択しました。"_s);
    dialog.findChild<QAction *>(u"ActionFileCopyToClipboard"_s)->trigger();
    QCOMPARE(QApplication::clipboard()->text(), script.MakeHtmlTag(0));
}

void TestFormHtmlTag::saveTo_writesChosenEncoding_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("EUC-JP, no BOM") << 0 << QByteArray("\xa5\xbf\xa5\xb0 0\r\nEUC-JP\r\n");
    QTest::newRow("Shift_JIS, no BOM") << 1 << QByteArray("\x83\x5e\x83\x4f 1\r\nShift_JIS\r\n");
    QTest::newRow("UTF-8 with BOM") << 2 << QByteArray("\xef\xbb\xbf\xe3\x82\xbf\xe3\x82\xb0 2\r\nUTF-8\r\n");
}

void TestFormHtmlTag::saveTo_writesChosenEncoding()
{
    QFETCH(int, index);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tag.html"_s);
    TStubScript script;
    QWidget owner;
    TFormHtmlTag dialog(&owner, script);
    dialog.findChild<QComboBox *>(u"ComboBoxEncoding"_s)->setCurrentIndex(index);
    auto *status = dialog.findChild<QStatusBar *>(u"StatusBar1"_s);
    status->showMessage(u"前の表示"_s);

    TDialogs::SetNextSaveFileName(path);
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    dialog.findChild<QAction *>(u"ActionFileSaveTo"_s)->trigger();

    QCOMPARE(ReadAll(path), expected);
    QCOMPARE(TDialogs::LastMessage(), u"ファイルに保存しました。"_s);
    QCOMPARE(status->currentMessage(), u"前の表示"_s);
}

void TestFormHtmlTag::saveTo_afterSeveralChanges_writesLastChoice()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tag.html"_s);
    TStubScript script;
    QWidget owner;
    TFormHtmlTag dialog(&owner, script);
    auto *combo = dialog.findChild<QComboBox *>(u"ComboBoxEncoding"_s);
    combo->setCurrentIndex(2);
    combo->setCurrentIndex(0);
    combo->setCurrentIndex(1);

    TDialogs::SetNextSaveFileName(path);
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    dialog.findChild<QAction *>(u"ActionFileSaveTo"_s)->trigger();

    QCOMPARE(ReadAll(path), QByteArray("\x83\x5e\x83\x4f 1\r\nShift_JIS\r\n"));
}

void TestFormHtmlTag::saveTo_cancelled_writesNothingAndShowsNothing()
{
    QTemporaryDir dir;
    TStubScript script;
    QWidget owner;
    TFormHtmlTag dialog(&owner, script);

    TDialogs::SetNextSaveFileName(QString());
    dialog.findChild<QAction *>(u"ActionFileSaveTo"_s)->trigger();

    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QCOMPARE(TDialogs::LastMessage(), QString());
}

void TestFormHtmlTag::saveTo_unencodableCharacter_asks_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("EUC-JP, cancelled") << 0 << QMessageBox::Cancel << false;
    QTest::newRow("Shift_JIS, cancelled") << 1 << QMessageBox::Cancel << false;
    QTest::newRow("Shift_JIS, saved all the same") << 1 << QMessageBox::Ok << true;
    // UTF-8 holds every character: no question, so the Cancel answers the information box.
    QTest::newRow("UTF-8, never asked") << 2 << QMessageBox::Cancel << true;
}

void TestFormHtmlTag::saveTo_unencodableCharacter_asks()
{
    QFETCH(int, index);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tag.html"_s);
    TStubScript script(u"😀"_s);
    QWidget owner;
    TFormHtmlTag dialog(&owner, script);
    auto *combo = dialog.findChild<QComboBox *>(u"ComboBoxEncoding"_s);
    combo->setCurrentIndex(index);

    TDialogs::SetNextSaveFileName(path);
    TDialogs::SetNextAnswer(answer);
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    dialog.findChild<QAction *>(u"ActionFileSaveTo"_s)->trigger();

    QCOMPARE(QFile::exists(path), written);
    if (written) {
        QCOMPARE(TDialogs::LastMessage(), u"ファイルに保存しました。"_s);
    } else {
        QCOMPARE(TDialogs::LastMessage(),
                 u"文字「😀」(U+1F600) は %1 で保存できません。保存すると別の文字に置き換わります。保存しますか？"_s.arg(
                     combo->currentText()));
    }
    if (index == 2)
        QVERIFY(ReadAll(path).contains("\xf0\x9f\x98\x80"));
}

void TestFormHtmlTag::saveTo_unwritablePath_showsFileError()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"missing/tag.html"_s);
    TStubScript script;
    QWidget owner;
    TFormHtmlTag dialog(&owner, script);

    TDialogs::SetNextSaveFileName(path);
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    dialog.findChild<QAction *>(u"ActionFileSaveTo"_s)->trigger();

    // The error is the last and only message: no information box came after it.
    QVERIFY2(TDialogs::LastMessage().startsWith(u"ファイル \"%1\" を作成できません。"_s.arg(path)),
             qPrintable(TDialogs::LastMessage()));
    QVERIFY(!QFile::exists(path));
}

void TestFormHtmlTag::help_withoutHelpFile_showsError()
{
    TStubScript script;
    QWidget owner;
    TFormHtmlTag dialog(&owner, script);

    // The error of the missing help book stays inside the command and reaches the error box.
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    dialog.findChild<QAction *>(u"ActionHelp"_s)->trigger();
    QVERIFY(!TDialogs::LastMessage().isEmpty());

    TDialogs::ResetForTesting();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    QTest::keyClick(&dialog, Qt::Key_F1);
    QVERIFY(!TDialogs::LastMessage().isEmpty());
}

QTEST_MAIN(TestFormHtmlTag)
#include "test_html_tag_dialog.moc"
