#include "ini_document.h"
#include "pelmora_error.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestIniDocument : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void rewriteKeepsUnknownAndDropsComments();
    void newKeysAndSections();
    void repeatedSectionIsWrittenOnce();
    void controlBytesOfCodePage932();
    void integers_data();
    void integers();
    void encodingKeptAndWidened_data();
    void encodingKeptAndWidened();
    void missingFileIsEmpty();
    void unwritablePathRaises();
    void bigDocumentIsIndexed();
};

void TestIniDocument::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // "<none>" when missing
    const QString none = u"<none>"_s;
    QTest::newRow("plain") << u"[A]\r\nk=v\r\n"_s << u"A"_s << u"k"_s << u"v"_s;
    QTest::newRow("lower-case names") << u"[tag_id]\ntagidyear = y \n"_s << u"TAG_ID"_s << u"TagIdYear"_s << u"y"_s;
    QTest::newRow("CR line ends") << u"[A]\rk=v\rj=w"_s << u"A"_s << u"j"_s << u"w"_s;
    QTest::newRow("spaces and tabs trimmed") << u"  [ A ]  \n\t k \t=\t v w \t\n"_s << u"A"_s << u"k"_s << u"v w"_s;
    QTest::newRow("first of two keys counts") << u"[A]\nk=1\nK=2\n"_s << u"A"_s << u"k"_s << u"1"_s;
    QTest::newRow("a section named again: first key still counts") << u"[A]\nk=1\n[B]\n[a]\nk=2\n"_s << u"A"_s
                                                                 << u"k"_s << u"1"_s;
    QTest::newRow("a section named again: its new keys count") << u"[A]\nk=1\n[B]\n[ a ]\nj=2\n"_s << u"A"_s
                                                              << u"j"_s << u"2"_s;
    QTest::newRow("comment skipped") << u"[A]\n;k=1\nk=2\n"_s << u"A"_s << u"k"_s << u"2"_s;
    QTest::newRow("before first section ignored") << u"k=0\n[A]\n"_s << u"A"_s << u"k"_s << none;
    QTest::newRow("empty value is present") << u"[A]\nk=\n"_s << u"A"_s << u"k"_s << QString();
    QTest::newRow("value keeps later equals") << u"[A]\nk=a=b\n"_s << u"A"_s << u"k"_s << u"a=b"_s;
    QTest::newRow("line without equals gives nothing") << u"[A]\nk\n"_s << u"A"_s << u"k"_s << none;
    QTest::newRow("missing section") << u"[A]\nk=1\n"_s << u"B"_s << u"k"_s << none;
    QTest::newRow("control characters trimmed") << u"[A]\n\x01k=v\x02\n"_s << u"A"_s << u"k"_s << u"v"_s;
}

void TestIniDocument::read()
{
    QFETCH(QString, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const TIniDocument document = TIniDocument::FromText(text);
    QCOMPARE(document.Value(section, key).value_or(u"<none>"_s), expected);
}

void TestIniDocument::rewriteKeepsUnknownAndDropsComments()
{
    TIniDocument document = TIniDocument::FromText(
        u"; top comment\r\n[SYSTEM]\r\nVersion=3\r\n\r\n[MINE]\r\n; note\r\nx = 1\r\nbare line\r\n[parameter]\r\n"
        "id_day=old\r\nOTHER=keep\r\n"_s);
    document.WriteInteger(u"SYSTEM"_s, u"Version"_s, 0);
    document.WriteString(u"PARAMETER"_s, u"ID_DAY"_s, u"new"_s);
    QCOMPARE(document.ToText(), u"[SYSTEM]\r\nVersion=0\r\n\r\n[MINE]\r\nx=1\r\nbare line\r\n\r\n[parameter]\r\n"
                                "ID_DAY=new\r\nOTHER=keep\r\n\r\n"_s);
}

void TestIniDocument::newKeysAndSections()
{
    TIniDocument document = TIniDocument::FromText(u"[A]\nk=1\n[B]\n"_s);
    document.WriteString(u"a"_s, u"j"_s, u"2"_s);
    document.WriteString(u"C"_s, u"m"_s, u"3"_s);
    QCOMPARE(document.ToText(), u"[A]\r\nk=1\r\nj=2\r\n\r\n[B]\r\n\r\n[C]\r\nm=3\r\n\r\n"_s);
    document.Clear();
    QCOMPARE(document.ToText(), QString());
}

void TestIniDocument::repeatedSectionIsWrittenOnce()
{
    TIniDocument document = TIniDocument::FromText(u"[A]\nk=1\n[B]\nx=0\n[a]\nk=2\nj=3\n"_s);
    document.WriteString(u"A"_s, u"m"_s, u"4"_s);
    QCOMPARE(document.ToText(), u"[A]\r\nk=1\r\nk=2\r\nj=3\r\nm=4\r\n\r\n[B]\r\nx=0\r\n\r\n"_s);
}

void TestIniDocument::controlBytesOfCodePage932()
{
    // 0x1A, 0x1C and 0x7F are themselves in code page 932 (ICU's table would swap them), both ways.
    const QByteArray bytes("[A]\r\nk=a\x1A" "b\x1C" "c\x7F" "d\x93\xfa\r\n\r\n");
    const TIniDocument document = TIniDocument::FromText(TTextCodec::Decode(bytes, TTextEncoding::Ansi));
    QCOMPARE(document.ReadString(u"A"_s, u"k"_s, QString()), u"a\x1A" "b\x1C" "c\x7F" "d日"_s);
    QCOMPARE(document.ToBytes(), bytes);
}

void TestIniDocument::integers_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << u"42"_s << 42;
    QTest::newRow("negative") << u"-1"_s << -1;
    QTest::newRow("plus sign") << u"+7"_s << 7;
    QTest::newRow("int max") << u"2147483647"_s << 2147483647;
    QTest::newRow("int min") << u"-2147483648"_s << int(-2147483647 - 1);
    QTest::newRow("overflow is missing") << u"2147483648"_s << -99;
    QTest::newRow("huge is missing") << u"99999999999999999999999"_s << -99;
    QTest::newRow("trailing text is missing") << u"12a"_s << -99;
    QTest::newRow("inner space is missing") << u"1 2"_s << -99;
    QTest::newRow("empty is missing") << QString() << -99;
    QTest::newRow("sign alone is missing") << u"-"_s << -99;
    QTest::newRow("full-width digits are missing") << u"１２"_s << -99;
    QTest::newRow("hex is missing") << u"0x10"_s << -99;
}

void TestIniDocument::integers()
{
    QFETCH(QString, value);
    QFETCH(int, expected);
    const TIniDocument document = TIniDocument::FromText(u"[A]\nn="_s + value + u"\n"_s);
    QCOMPARE(document.ReadInteger(u"A"_s, u"n"_s, -99), expected);
}

void TestIniDocument::encodingKeptAndWidened_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expectedStart");
    QTest::newRow("Shift_JIS stays Shift_JIS") << QByteArray("[A]\r\nk=\x93\xfa\r\n") << u"月"_s
                                               << QByteArray("[A]\r\nk=\x8c\x8e\r\n");
    QTest::newRow("UTF-8 mark kept") << QByteArray("\xEF\xBB\xBF[A]\r\nk=x\r\n") << u"月"_s
                                     << QByteArray("\xEF\xBB\xBF[A]\r\nk=\xE6\x9C\x88\r\n");
    QTest::newRow("UTF-16LE mark kept") << QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0", 12) << u"x"_s
                                        << QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0x\0", 18);
    QTest::newRow("UTF-16BE mark kept") << QByteArray("\xFE\xFF\0[\0A\0]\0\r\0\n", 12) << u"x"_s
                                        << QByteArray("\xFE\xFF\0[\0A\0]\0\r\0\n\0k\0=\0x", 18);
    QTest::newRow("ANSI that cannot hold becomes UTF-8 with mark")
        << QByteArray("[A]\r\nk=x\r\n") << u"♫𠮷"_s << QByteArray("\xEF\xBB\xBF[A]\r\nk=\xE2\x99\xAB\xF0\xA0\xAE\xB7");
}

void TestIniDocument::encodingKeptAndWidened()
{
    QFETCH(QByteArray, original);
    QFETCH(QString, value);
    QFETCH(QByteArray, expectedStart);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.ini"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    TIniDocument document = TIniDocument::FromFile(path);
    document.WriteString(u"A"_s, u"k"_s, value);
    document.SaveToFile(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY2(written.startsWith(expectedStart), written.toHex(' ').constData());
    QCOMPARE(TIniDocument::FromFile(path).ReadString(u"A"_s, u"k"_s, QString()), value);
}

void TestIniDocument::missingFileIsEmpty()
{
    QTemporaryDir dir;
    const TIniDocument document = TIniDocument::FromFile(dir.filePath(u"none.ini"_s));
    QCOMPARE(document.SectionCount(), 0);
    QCOMPARE(document.Encoding(), TTextEncoding::Ansi);
}

void TestIniDocument::unwritablePathRaises()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"no/such/folder/a.ini"_s);
    TIniDocument document;
    document.WriteString(u"A"_s, u"k"_s, u"v"_s);
    try {
        document.SaveToFile(path);
        QFAIL("no error raised");
    } catch (const EFileCreateError &error) {
        QVERIFY(error.message().startsWith(u"ファイル \""_s + path + u"\" を作成できません。"_s));
    }
}

void TestIniDocument::bigDocumentIsIndexed()
{
    // 200,000 sections with 5 keys each: a line-by-line search per lookup would take hours.
    QString text;
    for (int i = 0; i < 200'000; ++i)
        text += u"[S_%1]\nA=1\nB=2\nC=3\nD=4\nE=%1\n"_s.arg(i);
    TIniDocument document = TIniDocument::FromText(text);
    for (int i = 0; i < 200'000; ++i)
        document.WriteInteger(u"s_%1"_s.arg(i), u"e"_s, i + 1);
    QCOMPARE(document.ReadInteger(u"S_199999"_s, u"E"_s, 0), 200'000);
    QCOMPARE(document.SectionCount(), 200'000);
}

QTEST_GUILESS_MAIN(TestIniDocument)
#include "test_ini_document.moc"
