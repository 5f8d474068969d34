#include "core/program_folder.h"
#include "ui/dialogs.h"
#include "zentick_id_dialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kWarning = u"IDに使用できない文字が含まれています。"_s;

QStringList SampleColumn(const TFormZentickIdSet &dialog, int column)
{
    auto *grid = dialog.findChild<QTableWidget *>(u"ValueListEditorSample"_s);
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->item(row, column)->text();
    return texts;
}

// QTest::keyClicks knows ASCII only; other characters arrive as key events carrying just their text.
void Type(QWidget *edit, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

class TestFormZentickIdSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void construction_showsPlainKeys();
    void shown_allSampleRowsFitWithoutScrollBars_data();
    void shown_allSampleRowsFitWithoutScrollBars();
    void typing_updatesSampleStatusAndOk_data();
    void typing_updatesSampleStatusAndOk();
    void validSuffixAfterInvalidPrefix_clearsStatusButOkRejects();
    void exec_closesWithResult_data();
    void exec_closesWithResult();
    void help_withoutHelpFile_showsError();

private:
    QTemporaryDir m_programFolder; // holds no help file
};

void TestFormZentickIdSet::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_programFolder.isValid());
    TProgramFolder::SetPathForTesting(m_programFolder.path());
}

void TestFormZentickIdSet::init()
{
    TDialogs::ResetForTesting();
}

void TestFormZentickIdSet::construction_showsPlainKeys()
{
    QWidget owner;
    TFormZentickIdSet dialog(&owner);
    QCOMPARE(dialog.windowTitle(), u"タグID一括設定"_s);
    QVERIFY(dialog.width() >= 428 && dialog.height() >= 291);

    auto *grid = dialog.findChild<QTableWidget *>(u"ValueListEditorSample"_s);
    QVERIFY(grid);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), u"項目名"_s);
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), u"ID"_s);
    QCOMPARE(grid->columnWidth(0), 150);
    QCOMPARE(grid->columnWidth(1), 254);
    QCOMPARE(grid->focusPolicy(), Qt::NoFocus);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(SampleColumn(dialog, 0), (QStringList{u"日ID"_s, u"時ID"_s, u"分ID"_s, u"秒ID"_s, u"ルートID"_s}));
    QCOMPARE(SampleColumn(dialog, 1), (QStringList{u"day"_s, u"hour"_s, u"min"_s, u"sec"_s, u"root"_s}));

    for (const QString &name : {u"EditPrefix"_s, u"EditSuffix"_s}) {
        auto *edit = dialog.findChild<QLineEdit *>(name);
        QVERIFY(edit);
        QCOMPARE(edit->text(), QString());
        QVERIFY(edit->testAttribute(Qt::WA_InputMethodEnabled)); // direct input first, never blocked
        QVERIFY(edit->inputMethodHints().testFlag(Qt::ImhPreferLatin));
    }
    QStringList labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (label->buddy())
            labels << label->buddy()->objectName() + u'=' + label->text();
    labels.sort();
    QCOMPARE(labels, (QStringList{u"EditPrefix=接頭辞"_s, u"EditSuffix=接尾辞"_s}));
    QVERIFY(dialog.findChild<QPushButton *>(u"BtnOk"_s)->isDefault());
    QCOMPARE(dialog.GetAffixes(), (QPair<QString, QString>()));
}

void TestFormZentickIdSet::shown_allSampleRowsFitWithoutScrollBars_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("designSize"); // the dialog keeps 428 x 291
    QTest::newRow("9 pt") << 9 << true;
    QTest::newRow("11 pt, a usual desktop font") << 11 << true;
    QTest::newRow("16 pt: the dialog grows instead") << 16 << false;
}

void TestFormZentickIdSet::shown_allSampleRowsFitWithoutScrollBars()
{
    QFETCH(int, pointSize);
    QFETCH(bool, designSize);
    const QFont original = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(original); });
    QFont font(u"Noto Sans CJK JP"_s);
    font.setPointSize(pointSize);
    QApplication::setFont(font);
    QWidget owner;
    TFormZentickIdSet dialog(&owner);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (designSize)
        QCOMPARE(dialog.size(), QSize(428, 291));
    auto *grid = dialog.findChild<QTableWidget *>(u"ValueListEditorSample"_s);
    const QRect viewport = grid->viewport()->rect();
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < 2; ++column) {
            const QRect cell = grid->visualRect(grid->model()->index(row, column));
            QVERIFY2(viewport.contains(cell), qPrintable(u"row %1 column %2"_s.arg(row).arg(column)));
        }
    }
    QVERIFY(!grid->verticalScrollBar()->isVisible());
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
}

void TestFormZentickIdSet::typing_updatesSampleStatusAndOk_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("dayId"); // the first row of the sample
    QTest::addColumn<bool>("accepted"); // false: the status and the OK warning both say so
    QTest::newRow("nominal: empty") << QString() << QString() << u"day"_s << true;
    QTest::newRow("nominal: cd- and _2") << u"cd-"_s << u"_2"_s << u"cd-day_2"_s << true;
    QTest::newRow("nominal: suffix starting with a hyphen") << QString() << u"-1"_s << u"day-1"_s << true;
    QTest::newRow("nominal: letters of any script after the first") << u"x日本"_s << QString() << u"x日本day"_s << true;
    QTest::newRow("robustness: prefix starting with a non-ASCII letter")
        << u"日本"_s << QString() << u"日本day"_s << false;
    QTest::newRow("robustness: prefix starting with a digit") << u"1x"_s << QString() << u"1xday"_s << false;
    QTest::newRow("robustness: space in the prefix") << u"a b"_s << QString() << u"a bday"_s << false;
    QTest::newRow("robustness: period in the suffix") << QString() << u".x"_s << u"day.x"_s << false;
    QTest::newRow("robustness: leading space, not trimmed") << u" cd"_s << QString() << u" cdday"_s << false;
    QTest::newRow("robustness: trailing space in the suffix") << QString() << u"_2 "_s << u"day_2 "_s << false;
}

void TestFormZentickIdSet::typing_updatesSampleStatusAndOk()
{
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, dayId);
    QFETCH(bool, accepted);
    QWidget owner;
    TFormZentickIdSet dialog(&owner);
    auto *status = dialog.findChild<QStatusBar *>(u"StatusBar1"_s);

    // Each edit's status is checked right after typing in it: the bar reflects the edit changed last.
    bool statusWarned = false;
    Type(dialog.findChild<QLineEdit *>(u"EditPrefix"_s), prefix);
    statusWarned |= status->currentMessage() == kWarning;
    Type(dialog.findChild<QLineEdit *>(u"EditSuffix"_s), suffix);
    statusWarned |= status->currentMessage() == kWarning;

    QCOMPARE(statusWarned, !accepted);
    QCOMPARE(SampleColumn(dialog, 1).value(0), dayId);
    QCOMPARE(SampleColumn(dialog, 1).value(4), prefix + u"root"_s + suffix);
    QCOMPARE(dialog.GetAffixes(), qMakePair(prefix, suffix));

    TDialogs::SetNextAnswer(QMessageBox::Ok);
    dialog.findChild<QPushButton *>(u"BtnOk"_s)->click();
    QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(TDialogs::LastMessage(), accepted ? QString() : kWarning);
}

void TestFormZentickIdSet::validSuffixAfterInvalidPrefix_clearsStatusButOkRejects()
{
    QWidget owner;
    TFormZentickIdSet dialog(&owner);
    auto *status = dialog.findChild<QStatusBar *>(u"StatusBar1"_s);

    QTest::keyClicks(dialog.findChild<QLineEdit *>(u"EditPrefix"_s), u"1x"_s);
    QCOMPARE(status->currentMessage(), kWarning);
    QTest::keyClicks(dialog.findChild<QLineEdit *>(u"EditSuffix"_s), u"_2"_s);
    QCOMPARE(status->currentMessage(), QString());

    TDialogs::SetNextAnswer(QMessageBox::Ok);
    dialog.findChild<QPushButton *>(u"BtnOk"_s)->click();
    QCOMPARE(TDialogs::LastMessage(), kWarning);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.GetAffixes(), qMakePair(u"1x"_s, u"_2"_s)); // input kept
}

void TestFormZentickIdSet::exec_closesWithResult_data()
{
    QTest::addColumn<QString>("button"); // empty: press the key instead
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << u"BtnOk"_s << 0 << int(QDialog::Accepted);
    QTest::newRow("Enter answers OK") << QString() << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Cancel") << u"BitBtn3"_s << 0 << int(QDialog::Rejected);
    QTest::newRow("Esc") << QString() << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void TestFormZentickIdSet::exec_closesWithResult()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, result);
    QWidget owner;
    TFormZentickIdSet dialog(&owner);

    QWidget *modal = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
        modal = QApplication::activeModalWidget();
        auto *prefix = dialog.findChild<QLineEdit *>(u"EditPrefix"_s);
        QTest::keyClicks(prefix, u"cd-"_s);
        if (button.isEmpty())
            QTest::keyClick(prefix, Qt::Key(key));
        else
            dialog.findChild<QPushButton *>(button)->click();
    });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(modal, &dialog);
    QCOMPARE(dialog.GetAffixes().first, u"cd-"_s);
}

void TestFormZentickIdSet::help_withoutHelpFile_showsError()
{
    QWidget owner;
    TFormZentickIdSet dialog(&owner);

    TDialogs::SetNextAnswer(QMessageBox::Ok);
    dialog.findChild<QPushButton *>(u"BitBtn1"_s)->click();
    QVERIFY(!TDialogs::LastMessage().isEmpty());
}

QTEST_MAIN(TestFormZentickIdSet)
#include "test_zentick_id_dialog.moc"
