#include "core/app_info.h"
#include "core/pelmora_error.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// This executable carries the version resource of the build, made with the product "テスト製品" and the comments
// "試験用のコメント".
class TestAppInfo : public QObject
{
    Q_OBJECT

private slots:
    void compiledResource_data();
    void compiledResource();
    void translation_data();
    void translation();
    void unusableResourceRaises_data();
    void unusableResourceRaises();

private:
    QString WriteResource(const QByteArray &bytes);
    QTemporaryDir m_dir;
    int m_files = 0;
};

QString TestAppInfo::WriteResource(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(u"version_%1.ini"_s.arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

void TestAppInfo::compiledResource_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0 Comments") << 0 << u"試験用のコメント"_s;
    QTest::newRow("1 CompanyName") << 1 << u"Kestrane"_s;
    QTest::newRow("2 FileDescription") << 2 << u"テスト製品"_s;
    QTest::newRow("3 FileVersion") << 3 << QStringLiteral(PELMORA_PROJECT_VERSION ".0");
    QTest::newRow("4 InternalName") << 4 << u"test_app_info"_s;
    QTest::newRow("5 LegalCopyright") << 5 << u"2011-2026 Kestrane"_s;
    QTest::newRow("6 LegalTradeMarks, absent") << 6 << QString();
    QTest::newRow("7 OriginalFilename") << 7 << u"test_app_info"_s;
    QTest::newRow("8 PrivateBuild, absent") << 8 << QString();
    QTest::newRow("9 ProductName") << 9 << u"テスト製品"_s;
    QTest::newRow("10 ProductVersion") << 10 << QStringLiteral(PELMORA_PROJECT_VERSION);
    QTest::newRow("-1 outside the table") << -1 << QString();
    QTest::newRow("11 outside the table") << 11 << QString();
}

void TestAppInfo::compiledResource()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    const TkAppInfo info;
    QCOMPARE(info.Translation(), 0x03A40411u);
    QCOMPARE(info.GetInfo(TAppInfoKind(kind)), expected);
}

void TestAppInfo::translation_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("translation");
    QTest::addColumn<QString>("fileVersion");
    QTest::newRow("FileVersion 1.0.0.0 unchanged")
        << QByteArray("[VarFileInfo]\nTranslation=041103A4\n[StringFileInfo\\041103A4]\nFileVersion=1.0.0.0\n")
        << 0x03A40411u << u"1.0.0.0"_s;
    QTest::newRow("first of two translations")
        << QByteArray("[VarFileInfo]\nTranslation=040904B0 041103A4\n[StringFileInfo\\041103A4]\nFileVersion=ja\n"
                      "[StringFileInfo\\040904B0]\nFileVersion=en\n")
        << 0x04B00409u << u"en"_s;
    QTest::newRow("lower-case digits and names, UTF-8 mark")
        << QByteArray("\xEF\xBB\xBF[varfileinfo]\ntranslation = 041103a4\n[stringfileinfo\\041103a4]\n"
                      "fileversion = 2.1\n")
        << 0x03A40411u << u"2.1"_s;
    QTest::newRow("no block for the translation")
        << QByteArray("[VarFileInfo]\nTranslation=041103A4\n[StringFileInfo\\040904B0]\nFileVersion=en\n")
        << 0x03A40411u << QString();
}

void TestAppInfo::translation()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, translation);
    QFETCH(QString, fileVersion);
    const TkAppInfo info(WriteResource(bytes));
    QCOMPARE(info.Translation(), translation);
    QCOMPARE(info.GetInfo(aiFileVersion), fileVersion);
}

void TestAppInfo::unusableResourceRaises_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no translation table") << QByteArray("[StringFileInfo\\041103A4]\nFileVersion=1.0.0.0\n");
    QTest::newRow("empty translation") << QByteArray("[VarFileInfo]\nTranslation=\n");
    QTest::newRow("seven digits") << QByteArray("[VarFileInfo]\nTranslation=41103A4\n");
    QTest::newRow("not hexadecimal") << QByteArray("[VarFileInfo]\nTranslation=0x1103A4\n");
    QTest::newRow("empty file") << QByteArray();
}

void TestAppInfo::unusableResourceRaises()
{
    QFETCH(QByteArray, bytes);
    const QString path = WriteResource(bytes);
    try {
        TkAppInfo info(path);
        QFAIL("no error raised");
    } catch (const EGeneralError &error) {
        QCOMPARE(error.message(), u"バージョン情報を取得できません"_s);
    }
}

QTEST_GUILESS_MAIN(TestAppInfo)
#include "test_app_info.moc"
