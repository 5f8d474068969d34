#include "core/app_info.h"
#include "core/pelmora_error.h"

#include <QTest>

using namespace Qt::StringLiterals;

// This executable has no version resource compiled in.
class TestAppInfoNoResource : public QObject
{
    Q_OBJECT

private slots:
    void constructorRaises();
};

void TestAppInfoNoResource::constructorRaises()
{
    try {
        TkAppInfo info;
        QFAIL("no error raised");
    } catch (const EGeneralError &error) {
        QCOMPARE(error.message(), u"バージョン情報を取得できません"_s);
    }
}

QTEST_GUILESS_MAIN(TestAppInfoNoResource)
#include "test_app_info_no_resource.moc"
