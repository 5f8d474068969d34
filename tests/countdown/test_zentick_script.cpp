#include "core/pelmora_error.h"
#include "core/program_folder.h"
#include "zentick_script.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString DefaultBefore = u"キャンペーン中！☆20%OFF☆<br>\r\n残り\r\n<span id=\"day\"></span>日\r\n"
                              u"<span id=\"hour\"></span>時\r\n<span id=\"min\"></span>分\r\n"
                              u"<span id=\"sec\"></span>秒です\r\n"_s;
const QString DefaultAfter = u"キャンペーンは終了しました。<br>ありがとうございました。"_s;
const QString DefaultNoScript = u"キャンペーン実施中です。"_s;
const std::array<QString, 10> Digits{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s};

const QString WorkedCall =
    u"<script type=\"text/javascript\">Zentick({period:[2011,3,5,9,30],nodeid:{day:'day',hour:'hour',min:'min',"
    u"sec:'sec'},html:{root:'root',before:'キャンペーン中！☆20%OFF☆<br>残り<span id=\"day\"></span>日<span "
    u"id=\"hour\"></span>時<span id=\"min\"></span>分<span id=\"sec\"></span>秒です',after:'キャンペーンは終了しま"
    u"した。<br>ありがとうございました。',timetext:['0','1','2','3','4','5','6','7','8','9']}});</script>"_s;
const QString WorkedBlock = u"<div id=\"root\">キャンペーン実施中です。</div>"_s;

TZentickScript WorkedExample()
{
    return TZentickScript(QDate(2011, 3, 5), QTime(9, 30), u"day"_s, u"hour"_s, u"min"_s, u"sec"_s, u"root"_s,
                          DefaultBefore, DefaultAfter, DefaultNoScript, Digits);
}

struct Ids
{
    QString day, hour, min, sec, root;
};

TZentickScript WithIds(const Ids &ids)
{
    return TZentickScript(QDate(2011, 3, 5), QTime(9, 30), ids.day, ids.hour, ids.min, ids.sec, ids.root, u"b"_s,
                          u"a"_s, u"n"_s, Digits);
}

} // namespace

Q_DECLARE_METATYPE(TZentickRepeat)

class TestZentickScript : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void repeatCall_data();
    void repeatCall();
    void htmlTag_data();
    void htmlTag();
    void nodeIds_data();
    void nodeIds();
    void emptyRoot();
    void htmlTextsEscaped_data();
    void htmlTextsEscaped();
    void period_data();
    void period();
    void timeTexts_data();
    void timeTexts();
    void copyKeepsEveryField();
    void previewPage_data();
    void previewPage();
    void previewPage_missingCommonScriptRaises();
    void idMap_data();
    void idMap();
    void pagesInPieces_data();
    void pagesInPieces();
    void htmlHasElementId_data();
    void htmlHasElementId();
    void modernPages_data();
    void modernPages();
    void serverClock_data();
    void serverClock();

private:
    void WriteCommonScript(const QByteArray &bytes);
    QTemporaryDir m_programDir;
};

void TestZentickScript::workedExample()
{
    const TZentickScript script = WorkedExample();
    QCOMPARE(script.MakeScriptCall(), WorkedCall);
    QCOMPARE(script.MakeNoScriptBlock(), WorkedBlock);
}

void TestZentickScript::repeatCall_data()
{
    QTest::addColumn<TZentickRepeat>("repeat");
    QTest::addColumn<QString>("member"); // what stands between html:{...} and the end of the call
    QTest::addColumn<QString>("closed"); // the end of html:{...}

    const TQuorvelHoliday sunday(0, u"日曜"_s);
    const TQuorvelHoliday newYear(quint16(2027), quint16(1), quint16(1), u"元日"_s);
    const TQuorvelHoliday foundation(quint16(2), quint16(11), u"建国記念の日"_s);
    const TQuorvelHoliday secondSaturday = TQuorvelHoliday::EveryMonth(2, 6, QString());
    const TQuorvelHoliday lastFriday = TQuorvelHoliday::EveryMonth(5, 5, QString());
    const TQuorvelHoliday opened(quint16(2027), quint16(1), quint16(23), u"臨時営業"_s);

    QTest::newRow("no repeat") << TZentickRepeat{} << QString() << QString();
    QTest::newRow("lists without repeat are not written")
        << TZentickRepeat{false, {sunday}, {opened}} << QString() << QString();
    QTest::newRow("daily, both lists empty")
        << TZentickRepeat{true, {}, {}} << u",repeat:{daily:true,holidays:[ ],exceptions:[ ]}"_s << QString();
    QTest::newRow("daily, a weekday and no exception")
        << TZentickRepeat{true, {sunday}, {}} << u",repeat:{daily:true,holidays:[{dayOfWeek:0}],exceptions:[ ]}"_s
        << QString();
    QTest::newRow("every kind, in list order, comments left out")
        << TZentickRepeat{true, {newYear, foundation, secondSaturday, lastFriday, sunday, sunday}, {opened}}
        << u",repeat:{daily:true,holidays:[{year:2027,month:1,day:1},{month:2,day:11},{dayOfWeek:6,week:2},"
           "{dayOfWeek:5,week:5},{dayOfWeek:0},{dayOfWeek:0}],exceptions:[{year:2027,month:1,day:23}]}"_s
        << QString();

    // The closed-day text ends html, the days of delivery end repeat; each only when daily and set.
    TQuorvelHoliday shortSaturday(6, u"土曜"_s);
    shortSaturday.Kind = TDayKind::Short;
    shortSaturday.Until = QTime(12, 0);
    TQuorvelHoliday stocktaking = opened;
    stocktaking.Kind = TDayKind::NoShip;
    const QString closedText = u"本日は休業日です。<span class=\"pelmora-ship\"></span>\r\n'</script>"_s;
    QTest::newRow("closed text and days without repeat are not written")
        << TZentickRepeat{false, {sunday}, {}, closedText, 2} << QString() << QString();
    QTest::newRow("daily with a closed text")
        << TZentickRepeat{true, {sunday}, {}, closedText, 0}
        << u",repeat:{daily:true,holidays:[{dayOfWeek:0}],exceptions:[ ]}"_s
        << u",closed:'本日は休業日です。<span class=\"pelmora-ship\"></span>\\'<\\/script>'"_s;
    QTest::newRow("daily with days of delivery")
        << TZentickRepeat{true, {}, {}, QString(), 2}
        << u",repeat:{daily:true,holidays:[ ],exceptions:[ ],shipDays:2}"_s << QString();
    QTest::newRow("daily, days below 1 write nothing")
        << TZentickRepeat{true, {}, {}, QString(), -1} << u",repeat:{daily:true,holidays:[ ],exceptions:[ ]}"_s
        << QString();
    QTest::newRow("daily with kinds, a text and days")
        << TZentickRepeat{true, {shortSaturday, TQuorvelHoliday::NationalHolidays(u"祝日"_s), stocktaking}, {opened},
                          u"x"_s, 14}
        << u",repeat:{daily:true,holidays:[{dayOfWeek:6,kind:'short',time:[12,0]},{national:true},"
           "{year:2027,month:1,day:23,kind:'noship'}],exceptions:[{year:2027,month:1,day:23}],shipDays:14}"_s
        << u",closed:'x'"_s;
}

void TestZentickScript::repeatCall()
{
    QFETCH(TZentickRepeat, repeat);
    QFETCH(QString, member);
    QFETCH(QString, closed);
    const TZentickScript script(QDate(2027, 1, 11), QTime(14, 0), u"day"_s, u"hour"_s, u"min"_s, u"sec"_s,
                                u"root"_s, u"b"_s, u"a"_s, u"n"_s, Digits, repeat);
    const QString expected = u"<script type=\"text/javascript\">Zentick({period:[2027,1,11,14,0],nodeid:{day:'day',"
                             "hour:'hour',min:'min',sec:'sec'},html:{root:'root',before:'b',after:'a',timetext:['0',"
                             "'1','2','3','4','5','6','7','8','9']"_s +
                             closed + u'}' + member + u"});</script>"_s;
    QCOMPARE(script.MakeScriptCall(), expected);
    QCOMPARE(script.MakeRepeat(), member.mid(1));
    // The tag carries the same call; a copy keeps the lists.
    QVERIFY(script.MakeHtmlTag(2).contains(expected));
    QCOMPARE(TZentickScript(script).MakeScriptCall(), expected);
}

void TestZentickScript::htmlTag_data()
{
    QTest::addColumn<int>("encodingIndex");
    QTest::addColumn<QString>("charset");
    QTest::newRow("EUC-JP") << 0 << u"EUC-JP"_s;
    QTest::newRow("Shift_JIS") << 1 << u"Shift_JIS"_s;
    QTest::newRow("UTF-8") << 2 << u"UTF-8"_s;
    QTest::newRow("index 3 gives an empty charset") << 3 << QString();
    QTest::newRow("index -1 gives an empty charset") << -1 << QString();
}

void TestZentickScript::htmlTag()
{
    QFETCH(int, encodingIndex);
    QFETCH(QString, charset);
    const TZentickScript script = WorkedExample();
    const TPelmoraBase &base = script; // the HTML tag dialog sees only the base
    const QString expected = u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset="_s +
                             charset +
                             u"\"><meta http-equiv=\"Content-Language\" content=\"ja\">\r\n"
                             u"<script type=\"text/javascript\" src=\"pelmora.js\"></script>\r\n"
                             u"</head><body>\r\n"_s +
                             WorkedBlock + u"\r\n"_s + WorkedCall + u"\r\n</body></html>\r\n"_s;
    QCOMPARE(base.MakeHtmlTag(encodingIndex), expected);
    QCOMPARE(base.MakeHtmlTag(encodingIndex), expected); // asking again changes nothing
}

void TestZentickScript::nodeIds_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("sec");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all four") << u"d"_s << u"h"_s << u"m"_s << u"s"_s << u"day:'d',hour:'h',min:'m',sec:'s'"_s;
    QTest::newRow("all empty") << QString() << QString() << QString() << QString() << QString();
    QTest::newRow("hour and sec only") << QString() << u"h"_s << QString() << u"s"_s << u"hour:'h',sec:'s'"_s;
    QTest::newRow("day only") << u"d"_s << QString() << QString() << QString() << u"day:'d'"_s;
    QTest::newRow("sec only") << QString() << QString() << QString() << u"s"_s << u"sec:'s'"_s;
    QTest::newRow("spaces and tabs trimmed, inner space kept")
        << u"  d d\t"_s << u"\th"_s << u"m \r\n"_s << u"\x01s\x1f"_s << u"day:'d d',hour:'h',min:'m',sec:'s'"_s;
    QTest::newRow("blank only counts as empty")
        << u" \t "_s << u"h"_s << u"m"_s << u"s"_s << u"hour:'h',min:'m',sec:'s'"_s;
    QTest::newRow("an ID escaped for the script")
        << u"a'b</script>\\"_s << QString() << QString() << u"s\u2028"_s << u"day:'a\\'b<\\/script>\\\\',sec:'s\\u2028'"_s;
    QTest::newRow("full-width space is not trimmed")
        << u"\u3000d"_s << QString() << QString() << QString() << u"day:'\u3000d'"_s;
}

void TestZentickScript::nodeIds()
{
    QFETCH(QString, day);
    QFETCH(QString, hour);
    QFETCH(QString, min);
    QFETCH(QString, sec);
    QFETCH(QString, expected);
    const TZentickScript script = WithIds({day, hour, min, sec, u"r"_s});
    QCOMPARE(script.MakeNodeIdList(), expected);
    QVERIFY2(script.MakeScriptCall().contains(u"nodeid:{"_s + expected + u"},html:"_s),
             qPrintable(script.MakeScriptCall()));
}

void TestZentickScript::emptyRoot()
{
    const TZentickScript script = WithIds({u"d"_s, u"h"_s, u"m"_s, u"s"_s, u" \t"_s});
    QCOMPARE(script.IdRoot, QString());
    QCOMPARE(script.MakeNoScriptBlock(), u"<div id=\"\">n</div>"_s);
    QVERIFY(script.MakeScriptCall().contains(u"html:{root:'',before:"_s));
    // The root ID is escaped for its place: an attribute in the block, a script string in the call.
    const TZentickScript quoted = WithIds({{}, {}, {}, {}, u" a'\"><img src=x onerror=f()></script> "_s});
    QCOMPARE(quoted.MakeNoScriptBlock(), u"<div id=\"a'&quot;&gt;&lt;img src=x onerror=f()&gt;&lt;/script&gt;\">n</div>"_s);
    QVERIFY(quoted.MakeScriptCall().contains(u"root:'a\\'\"><img src=x onerror=f()><\\/script>',"_s));
}

void TestZentickScript::htmlTextsEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("CR LF removed") << u"a\r\nb"_s << u"ab"_s;
    QTest::newRow("lone CR and LF removed") << u"a\rb\nc\r\n"_s << u"abc"_s;
    QTest::newRow("single quote") << u"it's"_s << u"it\\'s"_s;
    QTest::newRow("backslash doubled") << u"c:\\x"_s << u"c:\\\\x"_s;
    QTest::newRow("script end tag broken up") << u"<script>x</script>"_s << u"<script>x<\\/script>"_s;
    QTest::newRow("double quote stays") << u"<a href=\"x\">"_s << u"<a href=\"x\">"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("placeholder-like text kept") << u"%1 %2 100%"_s << u"%1 %2 100%"_s;
}

void TestZentickScript::htmlTextsEscaped()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    const QString noScript = u"x\r\n'%1'"_s;
    const TZentickScript script(QDate(2011, 3, 5), QTime(9, 30), u"d"_s, {}, {}, {}, u"r"_s, text, text, noScript,
                                Digits);
    QCOMPARE(script.HtmlBefore, text);
    QVERIFY2(script.MakeScriptCall().contains(u",before:'"_s + escaped + u"',after:'"_s + escaped + u"',timetext:["_s),
             qPrintable(script.MakeScriptCall()));
    // The no-script HTML is neither escaped nor cut.
    QCOMPARE(script.MakeNoScriptBlock(), u"<div id=\"r\">x\r\n'%1'</div>"_s);
    QVERIFY(script.MakeHtmlTag(2).contains(u"\r\n<div id=\"r\">x\r\n'%1'</div>\r\n<script"_s));
}

void TestZentickScript::period_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("period");
    QTest::newRow("midnight on New Year") << QDate(2012, 1, 1) << QTime(0, 0) << u"2012,1,1,0,0"_s;
    QTest::newRow("seconds dropped, not rounded") << QDate(2011, 3, 5) << QTime(23, 59, 59, 999) << u"2011,3,5,23,59"_s;
    QTest::newRow("no leading zeros") << QDate(2011, 9, 8) << QTime(7, 5) << u"2011,9,8,7,5"_s;
    QTest::newRow("two-digit month and day") << QDate(2020, 12, 31) << QTime(12, 0) << u"2020,12,31,12,0"_s;
    QTest::newRow("leap day") << QDate(2024, 2, 29) << QTime(1, 1) << u"2024,2,29,1,1"_s;
}

void TestZentickScript::period()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, period);
    const TZentickScript script(date, time, u"d"_s, {}, {}, {}, u"r"_s, {}, {}, {}, Digits);
    QVERIFY2(script.MakeScriptCall().startsWith(u"<script type=\"text/javascript\">Zentick({period:["_s + period +
                                                u"],nodeid:{day:'d'},"_s),
             qPrintable(script.MakeScriptCall()));
}

void TestZentickScript::timeTexts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ten empty") << QStringList(10) << u"'','','','','','','','','',''"_s;
    QTest::newRow("escaped and kept")
        << QStringList{u"零"_s,  u"it's"_s, u"a\r\nb"_s, u" 3 "_s, u"<img src=\"4.gif\">"_s,
                       u"\\5"_s, u"6"_s,    u"7"_s,      u"8"_s,   u"9"_s}
        << u"'零','it\\'s','ab',' 3 ','<img src=\"4.gif\">','\\\\5','6','7','8','9'"_s;
}

void TestZentickScript::timeTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, expected);
    std::array<QString, 10> timeTexts;
    std::copy(texts.cbegin(), texts.cend(), timeTexts.begin());
    const TZentickScript script(QDate(2011, 3, 5), QTime(9, 30), {}, {}, {}, {}, {}, {}, {}, {}, timeTexts);
    QCOMPARE(script.MakeTimeTextList(), expected);
    QVERIFY(script.MakeScriptCall().endsWith(u",timetext:["_s + expected + u"]}});</script>"_s));
}

void TestZentickScript::copyKeepsEveryField()
{
    std::optional<TZentickScript> original = WorkedExample();
    TZentickScript copy = *original;
    const QString tag = original->MakeHtmlTag(1);
    original.reset(); // the copy must not borrow anything from it
    QCOMPARE(copy.MakeHtmlTag(1), tag);
    copy = WithIds({u"x"_s, {}, {}, {}, u"y"_s});
    QCOMPARE(copy.MakeNodeIdList(), u"day:'x'"_s);
}

void TestZentickScript::WriteCommonScript(const QByteArray &bytes)
{
    QVERIFY(QDir(m_programDir.path()).mkpath(u"js"_s));
    QFile file(m_programDir.filePath(u"js/pelmora.js"_s));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestZentickScript::previewPage_data()
{
    QTest::addColumn<QByteArray>("scriptFile");
    QTest::addColumn<QString>("scriptLines"); // as it stands in the page
    QTest::newRow("empty file: one empty line between the tags") << QByteArray() << u"\r\n"_s;
    QTest::newRow("LF lines, no final break") << QByteArray("var a;\nvar b;") << u"var a;\r\nvar b;\r\n\r\n"_s;
    QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbf// \xe6\x97\xa5\r\n") << u"// 日\r\n\r\n"_s;
}

void TestZentickScript::previewPage()
{
    QFETCH(QByteArray, scriptFile);
    QFETCH(QString, scriptLines);
    WriteCommonScript(scriptFile);
    TProgramFolder::SetPathForTesting(m_programDir.path());
    const QString expected = u"<html><head>\r\n<script type=\"text/javascript\">\r\n"_s + scriptLines +
                             u"</script>\r\n</head><body>\r\n"_s + WorkedBlock + u"\r\n"_s + WorkedCall +
                             u"\r\n</body></html>\r\n"_s;
    QCOMPARE(WorkedExample().MakePreviewPage(), expected);
}

void TestZentickScript::previewPage_missingCommonScriptRaises()
{
    QTemporaryDir empty;
    TProgramFolder::SetPathForTesting(empty.path());
    const TZentickScript script = WorkedExample();
    QVERIFY_THROWS_EXCEPTION(EFileOpenError, script.MakePreviewPage());
    try {
        script.MakePreviewPage();
    } catch (const EFileOpenError &error) {
        QVERIFY2(error.message().contains(u"js/pelmora.js"_s), qPrintable(error.message()));
    }
    // The tag reads no file.
    QVERIFY(script.MakeHtmlTag(0).startsWith(u"<html>"_s));
}

void TestZentickScript::idMap_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("ids"); // day, hour, min, sec, root
    QTest::newRow("empty: the defaults of a new project")
        << QString() << QString() << QStringList{u"day"_s, u"hour"_s, u"min"_s, u"sec"_s, u"root"_s};
    QTest::newRow("prefix and suffix, nothing trimmed")
        << u" cd-"_s << u"_1 "_s
        << QStringList{u" cd-day_1 "_s, u" cd-hour_1 "_s, u" cd-min_1 "_s, u" cd-sec_1 "_s, u" cd-root_1 "_s};
}

void TestZentickScript::idMap()
{
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QStringList, ids);
    const QMap<QString, QString> map = TZentickScript::MakeIdMap(prefix, suffix);
    const QStringList keys{u"day"_s, u"hour"_s, u"min"_s, u"sec"_s, u"root"_s};
    QCOMPARE(map.size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        QCOMPARE(map.value(keys.at(i), u"<none>"_s), ids.at(i));
}

QTEST_GUILESS_MAIN(TestZentickScript)
#include "test_zentick_script.moc"

void TestZentickScript::pagesInPieces_data()
{
    QTest::addColumn<int>("encodingIndex");
    QTest::newRow("EUC-JP") << 0;
    QTest::newRow("Shift_JIS") << 1;
    QTest::newRow("UTF-8 with its mark") << 2;
}

// A page handed on in pieces, as the tool writes a long one, gives the bytes of the whole page. The text is
// surrogate pairs with one single character in the middle, so that one of the first two piece ends falls inside
// a pair, whatever the length of what comes before; kanji, escapes and a lone half are on the way.
void TestZentickScript::pagesInPieces()
{
    QFETCH(int, encodingIndex);
    const QString pairs = QString(u"😀"_s).repeated(550000);
    const QString before = u"休'\\</script>"_s + pairs + u'x' + pairs + QChar(0xD800) + u"終"_s;
    const TZentickScript script(QDate(2011, 3, 5), QTime(9, 30), u"day"_s, u"hour"_s, u"min"_s, u"sec"_s,
                                u"root"_s, before, DefaultAfter, DefaultNoScript, Digits);
    const TTextEncoding encoding = TPelmoraBase::GetTagFileEncoding(encodingIndex);
    QByteArray pieces;
    TPageText page = TPageText::EncodedInto(encoding, pieces);
    script.WriteHtmlTag(encodingIndex, page);
    page.Finish();
    const QByteArray whole = TTextCodec::Encode(script.MakeHtmlTag(encodingIndex), encoding);
    QCOMPARE(pieces.size(), whole.size());
    QVERIFY(pieces == whole);
}

void TestZentickScript::htmlHasElementId_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("held");
    QTest::newRow("double quotes") << u"残り<span id=\"day\"></span>日"_s << u"day"_s << true;
    QTest::newRow("single quotes, after other attributes")
        << u"<b class=\"n\" title='x' id='min'>"_s << u"min"_s << true;
    QTest::newRow("no quotes, the tag closing at once") << u"<i id=sec>"_s << u"sec"_s << true;
    QTest::newRow("no quotes, a self-closing tag") << u"<i id=sec />"_s << u"sec"_s << true;
    QTest::newRow("the name in capitals, spaces round =") << u"<SPAN ID = \"hour\">"_s << u"hour"_s << true;
    QTest::newRow("over a line break") << u"<span\r\n  id=\"day\">"_s << u"day"_s << true;
    QTest::newRow("a tag after one with > in a value") << u"<a title=\"a>b\">x</a><b id=\"day\">"_s << u"day"_s << true;
    QTest::newRow("another ID that starts the same") << u"<span id=\"days\">"_s << u"day"_s << false;
    QTest::newRow("IDs are case-sensitive") << u"<span id=\"Day\">"_s << u"day"_s << false;
    QTest::newRow("spaces inside the quotes") << u"<span id=\" day \">"_s << u"day"_s << false;
    QTest::newRow("an attribute ending in id") << u"<span data-id=\"day\" valid=\"day\">"_s << u"day"_s << false;
    QTest::newRow("inside another attribute's value") << u"<span title=\"id=day\">"_s << u"day"_s << false;
    QTest::newRow("in the text, not in a tag") << u"id=\"day\" <b>x</b>"_s << u"day"_s << false;
    QTest::newRow("a less-than sign in the text") << u"1 < 2 id=day"_s << u"day"_s << false;
    QTest::newRow("id without a value") << u"<span id>day</span>"_s << u"day"_s << false;
    QTest::newRow("a quote the text ends in") << u"<span id=\"day"_s << u"day"_s << false;
    QTest::newRow("an empty ID") << u"<span id=\"\">"_s << QString() << false;
}

void TestZentickScript::htmlHasElementId()
{
    QFETCH(QString, html);
    QFETCH(QString, id);
    QFETCH(bool, held);
    QCOMPARE(TZentickScript::HtmlHasElementId(html, id), held);
}

void TestZentickScript::modernPages_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("charset");
    QTest::newRow("EUC-JP") << 0 << u"EUC-JP"_s;
    QTest::newRow("Shift_JIS") << 1 << u"Shift_JIS"_s;
    QTest::newRow("UTF-8") << 2 << u"UTF-8"_s;
}

void TestZentickScript::modernPages()
{
    QFETCH(int, encoding);
    QFETCH(QString, charset);
    WriteCommonScript("var a;");
    TProgramFolder::SetPathForTesting(m_programDir.path());
    TZentickScript script = WorkedExample();
    const QString oldTag = script.MakeHtmlTag(encoding);
    const QString oldPreview = script.MakePreviewPage();
    script.PageStyle = true;
    const auto head = [](const QString &name) {
        return u"<!DOCTYPE html>\r\n<html lang=\"ja\"><head><meta charset=\""_s + name +
               u"\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
               u"<title>カウントダウン</title>\r\n"_s;
    };
    const QString body = u"</head><body>\r\n"_s + WorkedBlock + u"\r\n"_s + WorkedCall + u"\r\n</body></html>\r\n"_s;
    QCOMPARE(script.MakeHtmlTag(encoding),
             head(charset) + u"<script type=\"text/javascript\" src=\"pelmora.js\"></script>\r\n"_s + body);
    // The preview is UTF-8 whatever the tag's encoding.
    QCOMPARE(script.MakePreviewPage(),
             head(u"UTF-8"_s) + u"<script type=\"text/javascript\">\r\nvar a;\r\n\r\n</script>\r\n"_s + body);
    // Today's pages have the same body.
    QCOMPARE(oldTag.section(u"</head>"_s, 1), body.mid(7));
    QCOMPARE(oldPreview.section(u"</head>"_s, 1), body.mid(7));
}

void TestZentickScript::serverClock_data()
{
    QTest::addColumn<TZentickRepeat>("repeat");
    QTest::addColumn<QString>("end"); // of the call
    QTest::newRow("single deadline: after html")
        << TZentickRepeat{} << u"'8','9']},clock:'server'});</script>"_s;
    QTest::newRow("daily: after repeat")
        << TZentickRepeat{true, {}, {}, u"休"_s, 2}
        << u",closed:'休'},repeat:{daily:true,holidays:[ ],exceptions:[ ],shipDays:2},clock:'server'});</script>"_s;
}

void TestZentickScript::serverClock()
{
    QFETCH(TZentickRepeat, repeat);
    QFETCH(QString, end);
    TZentickScript script(QDate(2011, 3, 5), QTime(9, 30), u"day"_s, u"hour"_s, u"min"_s, u"sec"_s, u"root"_s,
                          u"b"_s, u"a"_s, u"n"_s, Digits, repeat);
    const QString without = script.MakeScriptCall();
    QVERIFY(!without.contains(u"clock"_s));
    script.ServerClock = true;
    const QString call = script.MakeScriptCall();
    QVERIFY2(call.endsWith(end), qPrintable(call));
    QCOMPARE(QString(call).remove(u",clock:'server'"_s), without);
    // Independent of the page style.
    QVERIFY(script.MakeHtmlTag(0).contains(call));
    script.PageStyle = true;
    QVERIFY(script.MakeHtmlTag(0).contains(call));
}
