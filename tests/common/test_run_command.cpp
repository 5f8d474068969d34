#include "core/pelmora_error.h"
#include "ui/dialogs.h"
#include "ui/run_command.h"

#include <QTest>

#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

// Whatever a command throws, the user reads a Japanese message and the program goes on.
class TestRunCommand : public QObject
{
    Q_OBJECT

private slots:
    void errorShownInJapanese_data();
    void errorShownInJapanese();
    void stopsAtTheFailingStep();
};

void TestRunCommand::errorShownInJapanese_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("project error") << 0 << u"ファイル \"/x/a.qvl\" を作成できません。No space left on device"_s;
    QTest::newRow("out of memory") << 1 << u"メモリが足りないため、処理を続けられませんでした。"_s;
    QTest::newRow("library error") << 2 << u"予期しないエラーが発生しました。（Invalid regular expression）"_s;
}

void TestRunCommand::errorShownInJapanese()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    TDialogs::ResetForTesting();
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    RunCommand(nullptr, [kind] {
        if (kind == 0)
            throw EFileCreateError(u"/x/a.qvl"_s, u"No space left on device"_s);
        if (kind == 1)
            throw std::bad_alloc();
        throw std::runtime_error("Invalid regular expression");
    });
    QVERIFY2(TDialogs::LastMessage().startsWith(expected), qPrintable(TDialogs::LastMessage()));
}

void TestRunCommand::stopsAtTheFailingStep()
{
    TDialogs::ResetForTesting();
    TDialogs::SetNextAnswer(QMessageBox::Ok);
    QStringList steps;
    RunCommand(nullptr, [&] {
        steps << u"first"_s;
        throw EDateConversionError();
        steps << u"second"_s;
    });
    QCOMPARE(steps, QStringList{u"first"_s});
    QCOMPARE(TDialogs::LastMessage(), u"日付に変換できない値が渡されました"_s);
    // Nothing shown for a command that works.
    TDialogs::ResetForTesting();
    RunCommand(nullptr, [&] { steps << u"again"_s; });
    QCOMPARE(TDialogs::LastMessage(), QString());
    QCOMPARE(steps.size(), 2);
}

QTEST_MAIN(TestRunCommand)

#include "test_run_command.moc"
