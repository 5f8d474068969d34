#include "core/program_folder.h"
#include "ui/config_base.h"
#include "ui/dialogs.h"
#include "ui/settings_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestFormConfigGeneral : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void construction_showsFirstPageWithItsBoxes();
    void loadAndSave_carryAllThree_data();
    void loadAndSave_carryAllThree();
    void closing_givesResult_data();
    void closing_givesResult();
    void help_withoutHelpFile_showsError();

private:
    QTemporaryDir m_programFolder; // holds no help file
};

void TestFormConfigGeneral::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_programFolder.isValid());
    TProgramFolder::SetPathForTesting(m_programFolder.path());
}

void TestFormConfigGeneral::construction_showsFirstPageWithItsBoxes()
{
    QWidget owner;
    TFormConfigGeneral dialog(&owner);
    QCOMPARE(dialog.windowTitle(), u"全般設定"_s);
    // The designed size, grown only where the font needs it.
    QVERIFY(dialog.width() >= 336 && dialog.height() >= 208);

    auto *pages = dialog.findChild<QTabWidget *>(u"PageControl1"_s);
    QVERIFY(pages);
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(pages->tabText(0), u"起動時(&1)"_s);
    QCOMPARE(pages->tabText(1), u"その他(&0)"_s);

    const struct
    {
        QString name;
        int page;
        QString text;
    } boxes[] = {
        {u"CheckBoxProjectFileRestore"_s, 0, u"前回の終了時に開いていたファイルを、起動時に開く"_s},
        {u"CheckBoxWindowPositionRestore"_s, 0, u"前回の終了時のウィンドウサイズを、起動時に復元する"_s},
        {u"CheckBoxInTaskTray"_s, 1, u"最小化したとき、タスクトレイに入れる"_s},
    };
    for (const auto &box : boxes) {
        auto *checkBox = pages->widget(box.page)->findChild<QCheckBox *>(box.name);
        QVERIFY2(checkBox, qPrintable(box.name));
        QCOMPARE(checkBox->text(), box.text);
    }

    // Shown, every text fits whole on its page.
    dialog.show();
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        for (const QCheckBox *checkBox : pages->widget(page)->findChildren<QCheckBox *>())
            QVERIFY2(checkBox->width() >= checkBox->sizeHint().width(), qPrintable(checkBox->objectName()));
    }
}

void TestFormConfigGeneral::loadAndSave_carryAllThree_data()
{
    QTest::addColumn<bool>("projectFileRestore");
    QTest::addColumn<bool>("windowPositionRestore");
    QTest::addColumn<bool>("inTaskTray");
    QTest::newRow("all off") << false << false << false;
    QTest::newRow("all on") << true << true << true;
    QTest::newRow("project only") << true << false << false;
    QTest::newRow("window only") << false << true << false;
    QTest::newRow("tray only") << false << false << true;
}

void TestFormConfigGeneral::loadAndSave_carryAllThree()
{
    QFETCH(bool, projectFileRestore);
    QFETCH(bool, windowPositionRestore);
    QFETCH(bool, inTaskTray);
    TConfigBase config;
    config.ProjectFileRestore = projectFileRestore;
    config.WindowPositionRestore = windowPositionRestore;
    config.InTaskTray = inTaskTray;
    QWidget owner;
    TFormConfigGeneral dialog(&owner);

    dialog.LoadFromConfig(config);
    QCOMPARE(dialog.findChild<QCheckBox *>(u"CheckBoxProjectFileRestore"_s)->isChecked(), projectFileRestore);
    QCOMPARE(dialog.findChild<QCheckBox *>(u"CheckBoxWindowPositionRestore"_s)->isChecked(), windowPositionRestore);
    QCOMPARE(dialog.findChild<QCheckBox *>(u"CheckBoxInTaskTray"_s)->isChecked(), inTaskTray);

    // Saving stores every box, changed or not: the other settings stay as they were.
    dialog.findChild<QCheckBox *>(u"CheckBoxInTaskTray"_s)->click();
    config.LastProjectFile = u"/tmp/last.ztkprj"_s;
    dialog.SaveToConfig(config);
    QCOMPARE(config.ProjectFileRestore, projectFileRestore);
    QCOMPARE(config.WindowPositionRestore, windowPositionRestore);
    QCOMPARE(config.InTaskTray, !inTaskTray);
    QCOMPARE(config.LastProjectFile, u"/tmp/last.ztkprj"_s);
}

void TestFormConfigGeneral::closing_givesResult_data()
{
    QTest::addColumn<QString>("button"); // empty: the Esc key
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << u"okButton"_s << int(QDialog::Accepted);
    QTest::newRow("Cancel") << u"cancelButton"_s << int(QDialog::Rejected);
    QTest::newRow("Esc") << QString() << int(QDialog::Rejected);
}

void TestFormConfigGeneral::closing_givesResult()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    TConfigBase config;
    QWidget owner;
    TFormConfigGeneral dialog(&owner);
    dialog.LoadFromConfig(config);

    QWidget *modal = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
        modal = QApplication::activeModalWidget();
        dialog.findChild<QCheckBox *>(u"CheckBoxProjectFileRestore"_s)->click();
        if (button.isEmpty())
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.findChild<QPushButton *>(button)->click();
    });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(modal, &dialog);
    // The caller saves only after OK; until then the settings are untouched.
    QCOMPARE(config.ProjectFileRestore, false);
}

void TestFormConfigGeneral::help_withoutHelpFile_showsError()
{
    TDialogs::ResetForTesting();
    QWidget owner;
    TFormConfigGeneral dialog(&owner);

    TDialogs::SetNextAnswer(QMessageBox::Ok);
    dialog.findChild<QPushButton *>(u"helpButton"_s)->click();
    QVERIFY(!TDialogs::LastMessage().isEmpty());
}

QTEST_MAIN(TestFormConfigGeneral)
#include "test_settings_dialog.moc"
