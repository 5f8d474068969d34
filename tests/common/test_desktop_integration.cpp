// What the programs set up at start so that they feel at home on a Japanese desktop, checked under LANG=C.

#include "ui/about_box.h"
#include "ui/program_entry.h"
#include "ui/program_icon.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDesktopIntegration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void standardButtonsInJapanese();
    void fileDialogInJapanese();
    void datePickerCalendarJapaneseFromSunday();
    void programIcons_data();
    void programIcons();
    void aboutBoxShowsTheIcon();
};

void TestDesktopIntegration::initTestCase()
{
    QCOMPARE(qgetenv("LANG"), QByteArray("C"));
    InstallJapaneseTranslations(*QCoreApplication::instance());
    UseJapaneseLocale();
}

// Qt's own words, as in a box that does not name its buttons itself.
void TestDesktopIntegration::standardButtonsInJapanese()
{
    QMessageBox box(QMessageBox::Question, u"Zentick"_s, u"上書きしますか？"_s,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(u'&'), u"はい(Y)"_s);
    QCOMPARE(box.button(QMessageBox::No)->text().remove(u'&'), u"いいえ(N)"_s);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), u"キャンセル"_s);
}

void TestDesktopIntegration::fileDialogInJapanese()
{
    QFileDialog dialog(nullptr, u"開く"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QStringList texts;
    for (QAbstractButton *button : buttons->buttons())
        texts << button->text().remove(u'&');
    QVERIFY2(texts.contains(u"保存(S)"_s) || texts.contains(u"保存"_s), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(u"キャンセル"_s), qPrintable(texts.join(u'|')));
    const auto labels = dialog.findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(),
                        [](const QLabel *label) { return label->text().contains(u"ファイル名"_s); }));
}

void TestDesktopIntegration::datePickerCalendarJapaneseFromSunday()
{
    QDateEdit picker;
    picker.setCalendarPopup(true);
    QCalendarWidget *calendar = picker.calendarWidget();
    QVERIFY(calendar);
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
    QCOMPARE(calendar->locale().standaloneMonthName(3), u"3月"_s);
    QCOMPARE(calendar->locale().dayName(7, QLocale::ShortFormat), u"日"_s);
}

void TestDesktopIntegration::programIcons_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("countdown") << u"zentick_2011"_s;
    QTest::newRow("calendar") << u"quorvel_2011"_s;
}

// Drawn from PNGs, so they show where Qt has no SVG image plugin.
void TestDesktopIntegration::programIcons()
{
    QFETCH(QString, program);
    const QIcon icon = ProgramIcon(program);
    QVERIFY(!icon.isNull());
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    QCOMPARE(icon.pixmap(48, 48).size(), QSize(48, 48));
    QVERIFY(!icon.pixmap(16, 16).toImage().isNull());
    QVERIFY(ProgramIcon(u"other"_s).isNull());
    // The two are not the same picture.
    const QString other = program == u"zentick_2011"_s ? u"quorvel_2011"_s : u"zentick_2011"_s;
    QVERIFY(icon.pixmap(32, 32).toImage() != ProgramIcon(other).pixmap(32, 32).toImage());
}

void TestDesktopIntegration::aboutBoxShowsTheIcon()
{
    QApplication::setWindowIcon(ProgramIcon(u"zentick_2011"_s));
    TFormAboutBox dialog(nullptr);
    const auto *picture = dialog.findChild<QLabel *>(u"ProgramIcon"_s);
    QVERIFY(picture);
    QVERIFY(!picture->pixmap().isNull());
    QCOMPARE(picture->pixmap().size(), QSize(48, 48));
}

QTEST_MAIN(TestDesktopIntegration)

#include "test_desktop_integration.moc"
