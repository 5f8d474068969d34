#include "core/pelmora_error.h"
#include "core/program_folder.h"
#include "core/script_base.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestScriptBase : public QObject
{
    Q_OBJECT

private slots:
    void isValidId_data();
    void isValidId();
    void escapeJs_data();
    void escapeJs();
    void makeJsPairAndEncodingNames();
    void commonScriptPath();
    void loadCommonScript_data();
    void loadCommonScript();
    void loadCommonScript_missingFileRaises();

private:
    QTemporaryDir m_dir;
};

void TestScriptBase::isValidId_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("a") << u"a"_s << true;
    QTest::newRow("day") << u"day"_s << true;
    QTest::newRow("hyphen underscore digit") << u"a-b_c1"_s << true;
    QTest::newRow("kanji after a letter") << u"x日本"_s << true;
    QTest::newRow("digit first") << u"1a"_s << false;
    QTest::newRow("hyphen first") << u"-a"_s << false;
    QTest::newRow("underscore first") << u"_a"_s << false;
    QTest::newRow("space") << u"a b"_s << false;
    QTest::newRow("period") << u"a.b"_s << false;
    QTest::newRow("kana first") << u"あa"_s << false;
    QTest::newRow("trailing line feed") << u"a\n"_s << false;
    QTest::newRow("full-width letter first") << u"ａb"_s << false;
}

void TestScriptBase::isValidId()
{
    QFETCH(QString, candidate);
    QFETCH(bool, valid);
    QCOMPARE(TPelmoraBase::IsValidId(candidate), valid);
}

void TestScriptBase::escapeJs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("apostrophe") << u"it's"_s << u"it\\'s"_s;
    QTest::newRow("line breaks removed") << u"a\r\nb\rc\nd"_s << u"abcd"_s;
    QTest::newRow("backslash doubled") << u"C:\\new"_s << u"C:\\\\new"_s;
    QTest::newRow("yen key price") << u"\\1,000"_s << u"\\\\1,000"_s;
    QTest::newRow("backslash before apostrophe") << u"\\'"_s << u"\\\\\\'"_s;
    QTest::newRow("comment opener") << u"a<!--b-->"_s << u"a<\\!--b-->"_s;
    QTest::newRow("short of a comment") << u"<!-x<!"_s << u"<!-x<!"_s;
    QTest::newRow("end tag, any case") << u"</script></SCRIPT></ScRiPt>"_s << u"<\\/script><\\/SCRIPT><\\/ScRiPt>"_s;
    QTest::newRow("other end tags pass") << u"</b></scrip></ style>"_s << u"</b></scrip></ style>"_s;
    QTest::newRow("only ASCII letters count") << u"</\u017Fcript>"_s << u"</\u017Fcript>"_s;
    QTest::newRow("broken by a line break") << u"</scr\r\nipt>"_s << u"<\\/script>"_s;
    QTest::newRow("comment opener across a line break") << u"<\n!-\r-"_s << u"<\\!--"_s;
    QTest::newRow("double quotes pass") << u"say \"hi\""_s << u"say \"hi\""_s;
    QTest::newRow("tab passes") << u"a\tb"_s << u"a\tb"_s;
    QTest::newRow("line and paragraph separators") << u"a\u2028b\u2029c"_s << u"a\\u2028b\\u2029c"_s;
    QTest::newRow("an ID that would end the call") << u"x');alert(1);('"_s << u"x\\');alert(1);(\\'"_s;
}

void TestScriptBase::escapeJs()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TPelmoraBase::EscapeJs(text), expected);
}

void TestScriptBase::makeJsPairAndEncodingNames()
{
    QCOMPARE(TPelmoraBase::MakeJsPair(u"day"_s, u"cd-day"_s), u"day:'cd-day'"_s);
    QCOMPARE(TPelmoraBase::MakeJsPair(u"day"_s, QString()), u"day:''"_s);
    QCOMPARE(TPelmoraBase::MakeJsPair(u"day"_s, u"it's</script>"_s), u"day:'it\\'s<\\/script>'"_s);
    QCOMPARE(TPelmoraBase::EscapeHtmlAttribute(u"cd-day"_s), u"cd-day"_s);
    QCOMPARE(TPelmoraBase::EscapeHtmlAttribute(u"\"><img src=x onerror='f()'>&amp;"_s),
             u"&quot;&gt;&lt;img src=x onerror='f()'&gt;&amp;amp;"_s);
    QCOMPARE(TPelmoraBase::GetEncodingName(0), u"EUC-JP"_s);
    QCOMPARE(TPelmoraBase::GetEncodingName(1), u"Shift_JIS"_s);
    QCOMPARE(TPelmoraBase::GetEncodingName(2), u"UTF-8"_s);
    QCOMPARE(TPelmoraBase::GetEncodingName(3), QString());
    QCOMPARE(TPelmoraBase::GetEncodingName(-1), QString());
}

void TestScriptBase::commonScriptPath()
{
    TProgramFolder::SetPathForTesting(u"/opt/tools"_s);
    QCOMPARE(TPelmoraBase::GetCommonScriptPath(), u"/opt/tools/js/pelmora.js"_s);
    TProgramFolder::SetPathForTesting(u"/"_s);
    QCOMPARE(TPelmoraBase::GetCommonScriptPath(), u"/js/pelmora.js"_s);
}

void TestScriptBase::loadCommonScript_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("LF line ends") << QByteArray("a\nb\n") << u"a\r\nb\r\n"_s;
    QTest::newRow("no final break") << QByteArray("a\nb") << u"a\r\nb\r\n"_s;
    QTest::newRow("CR and CR LF") << QByteArray("a\rb\r\nc") << u"a\r\nb\r\nc\r\n"_s;
    QTest::newRow("empty lines kept") << QByteArray("a\n\n\nb") << u"a\r\n\r\n\r\nb\r\n"_s;
    QTest::newRow("UTF-8 mark dropped") << QByteArray("\xEF\xBB\xBFx=\"\xE6\x97\xA5\";") << u"x=\"日\";\r\n"_s;
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFEx\0\n\0", 6) << u"x\r\n"_s;
    QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF\0x\0\n", 6) << u"x\r\n"_s;
    QTest::newRow("no mark is Shift_JIS") << QByteArray("// \x93\xfa\n") << u"// 日\r\n"_s;
    QTest::newRow("NUL ends the text") << QByteArray("a\nb\0c\nd", 7) << u"a\r\nb\r\n"_s;
}

void TestScriptBase::loadCommonScript()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QVERIFY(QDir(m_dir.path()).mkpath(u"js"_s));
    QFile file(m_dir.filePath(u"js/pelmora.js"_s));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    TProgramFolder::SetPathForTesting(m_dir.path());
    QCOMPARE(TPelmoraBase::LoadCommonScript(), expected);
}

void TestScriptBase::loadCommonScript_missingFileRaises()
{
    QTemporaryDir empty;
    TProgramFolder::SetPathForTesting(empty.path());
    const QString path = empty.filePath(u"js/pelmora.js"_s);
    QCOMPARE(TPelmoraBase::GetCommonScriptPath(), path);
    try {
        TPelmoraBase::LoadCommonScript();
        QFAIL("no error raised");
    } catch (const EFileOpenError &error) {
        QVERIFY2(error.message().startsWith(u"ファイル "_s + path + u" は開けません。 "_s),
                 qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(TestScriptBase)
#include "test_script_base.moc"
