#include "core/pelmora_error.h"
#include "core/program_folder.h"
#include "ui/help_window.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QList<QWidget *> HelpWindows()
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"FormHelp")
            windows.append(widget);
    }
    return windows;
}

QWidget *HelpWindow()
{
    const QList<QWidget *> windows = HelpWindows();
    return windows.isEmpty() ? nullptr : windows.constFirst();
}

QTextBrowser *Browser()
{
    QWidget *window = HelpWindow();
    return window ? window->findChild<QTextBrowser *>(u"TextBrowserHelp"_s) : nullptr;
}

QHelpContentWidget *Contents()
{
    QWidget *window = HelpWindow();
    return window ? window->findChild<QHelpContentWidget *>(u"HelpContentWidget"_s) : nullptr;
}

// Keeps whether the window is blocked by a modal dialog, as Qt last told it.
class TBlockSpy final : public QObject
{
public:
    bool blocked = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowBlocked)
            blocked = true;
        else if (event->type() == QEvent::WindowUnblocked)
            blocked = false;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestHelpWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void helpFilePath_isBesideProgramWithItsBaseName();
    void showContents_opensStartPage();
    void showTopic_opensItsPage_data();
    void showTopic_opensItsPage();
    void showTopic_reusesTheOneWindow();
    void contents_listBookAndOpenClickedPage_data();
    void contents_listBookAndOpenClickedPage();
    void showTopic_fromModalDialog_acceptsInput();
    void unusableHelpFile_raisesError_data();
    void unusableHelpFile_raisesError();
    void search_listsThePagesWithTheWords_data();
    void search_listsThePagesWithTheWords();
    void escape_closesTheWindow();
    void contents_columnShowsEveryEntryWhole();

private:
    QTemporaryDir m_programFolder;
    QString m_helpFile;
};

void TestHelpWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true); // the help collection goes to a test cache
    QGuiApplication::setApplicationDisplayName(u"Zentick"_s);
    QVERIFY(m_programFolder.isValid());
    // The help file takes the running program's base name, here the test's own.
    m_helpFile = m_programFolder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                          + u".qch"_s);
    QVERIFY(QFile::copy(QStringLiteral(PELMORA_BIN_DIR "/zentick_2011.qch"), m_helpFile));
}

void TestHelpWindow::init()
{
    TProgramFolder::SetPathForTesting(m_programFolder.path());
}

void TestHelpWindow::cleanupTestCase()
{
    qDeleteAll(HelpWindows());
    TProgramFolder::SetPathForTesting(QString());
}

void TestHelpWindow::helpFilePath_isBesideProgramWithItsBaseName()
{
    QCOMPARE(TPelmoraHelp::HelpFilePath(), m_helpFile);
}

void TestHelpWindow::showContents_opensStartPage()
{
    TPelmoraHelp::ShowContents(nullptr);

    QWidget *window = HelpWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), u"Zentick ヘルプ"_s);
    QVERIFY(Browser());
    QCOMPARE(Browser()->source().fileName(), u"index.html"_s);
    const QString text = Browser()->toPlainText();
    QVERIFY2(text.contains(u"Zentick ヘルプ"_s), qPrintable(text));
    QVERIFY(text.contains(u"目次"_s));
}

void TestHelpWindow::showTopic_opensItsPage_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("6: bulk tag-ID dialog") << 6 << u"topic06.html"_s
                                           << QStringList{u"タグID一括設定"_s, u"接頭辞"_s, u"接尾辞"_s};
    QTest::newRow("8: installation") << 8 << u"topic08.html"_s
                                     << QStringList{u"設置方法"_s, u"共通スクリプトを保存"_s, u"同じフォルダー"_s};
    QTest::newRow("9: general settings")
        << 9 << u"topic09.html"_s
        << QStringList{u"全般設定"_s, u"前回の終了時に開いていたファイルを、起動時に開く"_s,
                       u"前回の終了時のウィンドウサイズを、起動時に復元する"_s,
                       u"最小化したとき、タスクトレイに入れる"_s};
    QTest::newRow("12: HTML tag dialog")
        << 12 << u"topic12.html"_s
        << QStringList{u"HTMLタグ作成"_s, u"文字コード(E)"_s, u"すべて選択(Z)"_s, u"クリップボードにコピー(Y)"_s,
                       u"ファイルに保存(W)"_s};
    QTest::newRow("unknown 7: start page") << 7 << u"index.html"_s << QStringList{u"Zentick ヘルプ"_s};
    QTest::newRow("unknown 0: start page") << 0 << u"index.html"_s << QStringList{u"Zentick ヘルプ"_s};
    QTest::newRow("negative: start page") << -1 << u"index.html"_s << QStringList{u"Zentick ヘルプ"_s};
    QTest::newRow("unknown 1000: start page") << 1000 << u"index.html"_s << QStringList{u"Zentick ヘルプ"_s};
}

void TestHelpWindow::showTopic_opensItsPage()
{
    QFETCH(int, topic);
    QFETCH(QString, page);
    QFETCH(QStringList, texts);
    // Start elsewhere, so that the page shown is the topic's and not left over.
    TPelmoraHelp::ShowTopic(nullptr, topic == 9 ? 12 : 9);

    TPelmoraHelp::ShowTopic(nullptr, topic);

    QVERIFY(Browser());
    QVERIFY(HelpWindow()->isVisible());
    QCOMPARE(Browser()->source().fileName(), page);
    const QString text = Browser()->toPlainText();
    for (const QString &expected : texts)
        QVERIFY2(text.contains(expected), qPrintable(expected));
}

void TestHelpWindow::showTopic_reusesTheOneWindow()
{
    TPelmoraHelp::ShowTopic(nullptr, 8);
    QWidget *first = HelpWindow();
    first->close();

    TPelmoraHelp::ShowTopic(nullptr, 12);
    TPelmoraHelp::ShowContents(nullptr);

    QCOMPARE(HelpWindows().size(), 1);
    QCOMPARE(HelpWindow(), first);
    QVERIFY(first->isVisible());
    QCOMPARE(Browser()->source().fileName(), u"index.html"_s);
}

void TestHelpWindow::contents_listBookAndOpenClickedPage_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::newRow("page") << u"設置方法"_s << u"topic08.html"_s << u"手順3"_s;
    QTest::newRow("section of a page") << u"タグのID"_s << u"main_window.html"_s << u"ルートID(R)"_s;
}

void TestHelpWindow::contents_listBookAndOpenClickedPage()
{
    QFETCH(QString, title);
    QFETCH(QString, page);
    QFETCH(QString, text);
    TPelmoraHelp::ShowContents(nullptr);
    QHelpContentWidget *contents = Contents();
    QVERIFY(contents);
    QAbstractItemModel *model = contents->model();
    QTRY_VERIFY(model->rowCount() > 0);
    QCOMPARE(model->index(0, 0).data().toString(), u"Zentick ヘルプ"_s);

    const QModelIndexList hits = model->match(model->index(0, 0), Qt::DisplayRole, title, -1,
                                              Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(hits.size(), 1);
    contents->expand(hits.constFirst().parent());
    contents->scrollTo(hits.constFirst());
    const QRect rect = contents->visualRect(hits.constFirst());
    QVERIFY(rect.isValid());
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, rect.center());

    QCOMPARE(Browser()->source().fileName(), page);
    QVERIFY2(Browser()->toPlainText().contains(text), qPrintable(text));
    QCOMPARE(contents->currentIndex(), hits.constFirst());
}

void TestHelpWindow::showTopic_fromModalDialog_acceptsInput()
{
    TPelmoraHelp::ShowContents(nullptr);
    QWidget *window = HelpWindow();
    QVERIFY(window);
    TBlockSpy spy;
    window->installEventFilter(&spy);

    QDialog dialog;
    bool blockedByDialog = false;
    bool blockedAfterHelp = true;
    QString pageInDialog;
    QTimer::singleShot(0, &dialog, [&] {
        blockedByDialog = spy.blocked;
        TPelmoraHelp::ShowTopic(&dialog, 12);
        blockedAfterHelp = spy.blocked;
        pageInDialog = Browser()->source().fileName();
        dialog.accept();
    });
    dialog.exec();

    QVERIFY(blockedByDialog); // the dialog really blocks other windows
    QVERIFY(!blockedAfterHelp);
    QCOMPARE(pageInDialog, u"topic12.html"_s);
    QVERIFY(!spy.blocked);
}

void TestHelpWindow::search_listsThePagesWithTheWords_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("page"); // among the results; empty: none
    QTest::newRow("a Japanese word") << u"設置方法"_s << u"topic08.html"_s;
    QTest::newRow("the start of a Japanese word") << u"共通スクリプト"_s << u"topic08.html"_s;
    QTest::newRow("a word of the pages' code") << u"pelmora"_s << u"topic08.html"_s;
    QTest::newRow("nowhere") << u"zzqqxxnothing"_s << QString();
}

void TestHelpWindow::search_listsThePagesWithTheWords()
{
    QFETCH(QString, words);
    QFETCH(QString, page);
    TPelmoraHelp::ShowContents(nullptr);
    QWidget *window = HelpWindow();
    QVERIFY(window);
    auto *edit = window->findChild<QLineEdit *>(u"EditHelpSearch"_s);
    auto *results = window->findChild<QListWidget *>(u"ListHelpSearchResults"_s);
    auto *status = window->findChild<QLabel *>(u"LabelHelpSearch"_s);
    QVERIFY(edit && results && status);
    results->clear();
    status->clear();
    edit->setText(words);
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor(
        [&] { return status->text().contains(u"見つかりました"_s) || status->text().contains(u"ありません"_s); },
        20000));
    QStringList found;
    for (int row = 0; row < results->count(); ++row)
        found << results->item(row)->data(Qt::UserRole).toUrl().fileName();
    if (page.isEmpty()) {
        QCOMPARE(found, QStringList());
        QCOMPARE(status->text(), u"「%1」を含むページはありません。"_s.arg(words));
        return;
    }
    QVERIFY2(found.contains(page), qPrintable(found.join(u' ')));
    const int row = int(found.indexOf(page));
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(row)).center());
    QCOMPARE(Browser()->source().fileName(), page);
}

void TestHelpWindow::escape_closesTheWindow()
{
    TPelmoraHelp::ShowContents(nullptr);
    QWidget *window = HelpWindow();
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
}

void TestHelpWindow::contents_columnShowsEveryEntryWhole()
{
    TPelmoraHelp::ShowContents(nullptr);
    QHelpContentWidget *contents = Contents();
    QVERIFY(contents);
    QVERIFY(QTest::qWaitFor([contents] { return contents->model()->rowCount() > 0; }));
    contents->window()->resize(900, 640);
    QVERIFY(QTest::qWaitForWindowExposed(contents->window()));
    const QFontMetrics metrics(contents->font());
    int entries = 0;
    for (QModelIndex index = contents->model()->index(0, 0); index.isValid(); index = contents->indexBelow(index)) {
        const QRect rect = contents->visualRect(index);
        const int textEnd = rect.left() + metrics.horizontalAdvance(index.data().toString());
        QVERIFY2(textEnd <= contents->viewport()->width(), qPrintable(index.data().toString()));
        ++entries;
    }
    QVERIFY(entries > 3);
}

void TestHelpWindow::unusableHelpFile_raisesError_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << u"ヘルプファイル %1 が見つかりません。"_s;
    QTest::newRow("not a help book") << QByteArray("not a help book\n") << u"ヘルプファイル %1 を開けません。"_s;
}

void TestHelpWindow::unusableHelpFile_raisesError()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TProgramFolder::SetPathForTesting(folder.path());
    const QString path = TPelmoraHelp::HelpFilePath();
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    for (int topic : {0, 8}) {
        try {
            if (topic == 0)
                TPelmoraHelp::ShowContents(nullptr);
            else
                TPelmoraHelp::ShowTopic(nullptr, topic);
            QFAIL("no error raised");
        } catch (const EGeneralError &error) {
            QCOMPARE(error.message(), message.arg(path));
        }
    }

    // The good book opens again afterwards.
    TProgramFolder::SetPathForTesting(m_programFolder.path());
    TPelmoraHelp::ShowTopic(nullptr, 8);
    QCOMPARE(Browser()->source().fileName(), u"topic08.html"_s);
}

QTEST_MAIN(TestHelpWindow)
#include "test_help_window.moc"
