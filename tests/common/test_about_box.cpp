#include "core/pelmora_error.h"
#include "ui/about_box.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The resource's name comes from the build; the indirection expands it before Qt pastes it into a function name.
#define CLEANUP_VERSION_RESOURCE(name) Q_CLEANUP_RESOURCE(name)
#define INIT_VERSION_RESOURCE(name) Q_INIT_RESOURCE(name)

// Built twice: with a comment in the version resource and with none (PELMORA_TEST_COMMENTS is then empty).
class TestFormAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void construction_fillsLabelsFromVersionResource();
    void construction_withoutVersionResource_raises();
};

void TestFormAboutBox::initTestCase()
{
    // The resource's product name is another text: the first line must show the title.
    QApplication::setApplicationDisplayName(u"Zentick"_s);
}

void TestFormAboutBox::construction_fillsLabelsFromVersionResource()
{
    QWidget owner;
    TFormAboutBox box(&owner);
    QCOMPARE(box.windowTitle(), u"バージョン情報"_s);
    QVERIFY(box.width() >= 273 && box.height() >= 195);

    auto *panel = box.findChild<QFrame *>(u"Panel1"_s);
    QVERIFY(panel);
    const auto label = [panel](const QString &name) {
        auto *found = panel->findChild<QLabel *>(name);
        return found ? found->text() : u"<missing %1>"_s.arg(name);
    };
    QCOMPARE(label(u"ProductName"_s), u"Zentick"_s);
    QCOMPARE(label(u"Version"_s), u"バージョン %1.0"_s.arg(QStringLiteral(PELMORA_PROJECT_VERSION)));
    QCOMPARE(label(u"Copyright"_s), u"(C) 2011-2026 Kestrane"_s);
    QCOMPARE(label(u"Comments"_s), QString::fromUtf8(PELMORA_TEST_COMMENTS));
    QCOMPARE(panel->findChild<QLabel *>(u"ProgramIcon"_s)->size(), QSize(48, 48));

    auto *ok = box.findChild<QPushButton *>(u"OKButton"_s);
    QVERIFY(ok);
    QCOMPARE(ok->text(), u"OK"_s);
    QVERIFY(ok->isDefault());
}

void TestFormAboutBox::construction_withoutVersionResource_raises()
{
    CLEANUP_VERSION_RESOURCE(PELMORA_TEST_RESOURCE);
    QWidget owner;
    QString message;
    try {
        TFormAboutBox box(&owner);
    } catch (const EPelmoraError &error) {
        message = error.message();
    }
    INIT_VERSION_RESOURCE(PELMORA_TEST_RESOURCE);
    QCOMPARE(message, u"バージョン情報を取得できません"_s);
}

QTEST_MAIN(TestFormAboutBox)
#include "test_about_box.moc"
