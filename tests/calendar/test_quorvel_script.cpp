#include "core/pelmora_error.h"
#include "core/program_folder.h"
#include "quorvel_script.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TQuorvelLayout)
Q_DECLARE_METATYPE(THolidayList)

class TestQuorvelScript : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void workedExamplePieces();
    void workedExampleHtmlTag();
    void workedExamplePreviewPage();
    void holidayList_data();
    void holidayList();
    void valuesPassUnchanged();
    void hostileIdsAndWidth();
    void cleanCssWidth_data();
    void cleanCssWidth();
    void encodingIndex_data();
    void encodingIndex();
    void emptyCommonScript();
    void missingCommonScriptRaises();
    void listsAreCopies();
    void layoutOptions_data();
    void layoutOptions();
    void namesInLiterals();
    void layoutTableAndCss();
    void kindsCssAndLegend_data();
    void kindsCssAndLegend();
    void kindColoursAreReadable();
    void modernPages_data();
    void modernPages();
    void modernCss();
    void serverClock();
};

namespace {

TQuorvelScript WorkedExample(const THolidayList &holidays = {TQuorvelHoliday(0, u"日曜"_s)},
                             const THolidayList &exceptions = {TQuorvelHoliday(2011, 1, 9, u"例外"_s)},
                             const TQuorvelLayout &layout = {})
{
    return TQuorvelScript(u"prevmonth"_s, u"nextmonth"_s, u"presentmonth"_s, u"year"_s, u"month"_s, u"days"_s,
                          u"160px"_s, u"←"_s, u"→"_s, u"■"_s, holidays, exceptions, layout);
}

const QString ExampleTable =
    u"<table class=\"pelmora-quorvel\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><thead><tr><td colspan=\"7\">"
    "<div class=\"calendar-date\"><span id=\"year\"></span>年<span id=\"month\"></span>月</div>"
    "<div class=\"calendar-navi\"><span id=\"prevmonth\" class=\"calendar-link\" title=\"前月\">←</span>"
    "<span id=\"presentmonth\" class=\"calendar-link\" title=\"当月\">■</span>"
    "<span id=\"nextmonth\" class=\"calendar-link\" title=\"翌月\">→</span></div></td></tr>"
    "<tr><td>日</td><td>月</td><td>火</td><td>水</td><td>木</td><td>金</td><td>土</td></tr></thead>"
    "<tbody id=\"days\"><tr><td colspan=\"7\">JavaScriptが無効です。</td></tr></tbody></table>"_s;

const QString ExampleCall =
    u"PELMORA.Quorvel({html:{prevmonth:'prevmonth',nextmonth:'nextmonth',presentmonth:'presentmonth',year:'year',"
    "month:'month',days:'days'},holidays:[{dayOfWeek:0}],exceptions:[{year:2011,month:1,day:9}]}).run();"_s;

const QString ExampleCss =
    u".pelmora-quorvel{text-align:center;font-weight:400;width:160px;background-color:#FFF;font-size:10px;margin:0;"
    "padding:0;}\r\n"
    ".pelmora-quorvel .calendar-link{cursor:pointer;}\r\n"
    ".pelmora-quorvel .calendar-date{float:left;}\r\n"
    ".pelmora-quorvel .calendar-navi{float:right;}\r\n"
    ".pelmora-quorvel thead{color:#333;}\r\n"
    ".pelmora-quorvel tbody{border-bottom:solid 1px #CCC;}\r\n"
    ".pelmora-quorvel td{border-bottom:solid 1px #CCC;font-family:\"Myriad Pro\",Verdana,Arial, Helvetica, "
    "sans-serif;padding:5px;}\r\n"
    ".pelmora-quorvel .today{font-weight:700;text-decoration:underline;}\r\n"
    ".pelmora-quorvel .holiday{color:red;background-color:#FCC;}"_s;

QString CallLine(const TQuorvelScript &script)
{
    return script.MakeScriptCall().split(u"\r\n"_s).value(1);
}

// A program folder holding js/pelmora.js with the given bytes.
void MakeCommonScript(const QTemporaryDir &dir, const QByteArray &bytes)
{
    QVERIFY(QDir(dir.path()).mkpath(u"js"_s));
    QFile file(dir.filePath(u"js/pelmora.js"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

void TestQuorvelScript::cleanup()
{
    TProgramFolder::SetPathForTesting(QString());
}

void TestQuorvelScript::workedExamplePieces()
{
    const TQuorvelScript script = WorkedExample();
    QCOMPARE(script.MakeTable(), ExampleTable);
    QCOMPARE(script.MakeCss(), ExampleCss);
    QCOMPARE(script.MakeScriptCall(),
             u"<script type=\"text/javascript\">\r\n"_s + ExampleCall + u"\r\n</script>\r\n"_s);
}

void TestQuorvelScript::workedExampleHtmlTag()
{
    const QString expected = u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">"
                             "<meta http-equiv=\"Content-Language\" content=\"ja\">\r\n"
                             "<style type=\"text/css\">\r\n"_s +
                             ExampleCss +
                             u"\r\n</style>\r\n"
                             "<script type=\"text/javascript\" src=\"pelmora.js\"></script>\r\n"
                             "</head><body>\r\n"_s +
                             ExampleTable + u"\r\n<script type=\"text/javascript\">\r\n"_s + ExampleCall +
                             u"\r\n</script>\r\n"
                             "\r\n" // the call's own line break, then the item's
                             "</body></html>\r\n"_s;
    QCOMPARE(WorkedExample().MakeHtmlTag(0), expected);
}

void TestQuorvelScript::workedExamplePreviewPage()
{
    QTemporaryDir dir;
    MakeCommonScript(dir, "var a;\nvar b;"); // no line break at the end
    TProgramFolder::SetPathForTesting(dir.path());

    const QString expected = u"<html><head>\r\n"
                             "<script type=\"text/javascript\">\r\n"
                             "var a;\r\nvar b;\r\n"
                             "\r\n"
                             "</script>\r\n"
                             "</head><body>\r\n"
                             "<style type=\"text/css\">\r\n"_s +
                             ExampleCss + u"\r\n</style>\r\n"_s + ExampleTable +
                             u"\r\n<script type=\"text/javascript\">\r\n"_s + ExampleCall +
                             u"\r\n</script>\r\n\r\n</body></html>\r\n"_s;
    const QString page = WorkedExample().MakePreviewPage();
    QCOMPARE(page, expected);
    QVERIFY(!page.contains(u"charset"_s));
    QVERIFY(!page.contains(u"src="_s));
}

void TestQuorvelScript::holidayList_data()
{
    QTest::addColumn<THolidayList>("list");
    QTest::addColumn<QString>("expected");
    const TQuorvelHoliday sunday(0, QString());
    const TQuorvelHoliday newYear(1, 1, u"元日"_s);
    const TQuorvelHoliday date(2011, 5, 3, QString());
    QTest::newRow("empty is one space") << THolidayList{} << u" "_s;
    QTest::newRow("one") << THolidayList{newYear} << u"{month:1,day:1}"_s;
    QTest::newRow("three in list order, no spaces")
        << THolidayList{date, sunday, newYear} << u"{year:2011,month:5,day:3},{dayOfWeek:0},{month:1,day:1}"_s;
    QTest::newRow("a rule twice") << THolidayList{sunday, sunday} << u"{dayOfWeek:0},{dayOfWeek:0}"_s;
}

void TestQuorvelScript::holidayList()
{
    QFETCH(THolidayList, list);
    QFETCH(QString, expected);
    QCOMPARE(TQuorvelScript::MakeHolidayList(list), expected);
    QVERIFY(CallLine(WorkedExample(list, list))
                .contains(u"holidays:["_s + expected + u"],exceptions:["_s + expected + u"]})"_s));
}

void TestQuorvelScript::valuesPassUnchanged()
{
    const TQuorvelScript script(u"p-v"_s, u" n "_s, u"c%1"_s, u"y"_s, u"m"_s, u"body1"_s, u"12.5em"_s, QString(),
                                u"<b>\"次\"</b>"_s, u"%1"_s, {}, {});
    QVERIFY(script.MakeCss().startsWith(u".pelmora-quorvel{text-align:center;font-weight:400;width:12.5em;"_s));
    const QString table = script.MakeTable();
    QVERIFY(table.contains(u"<span id=\"p-v\" class=\"calendar-link\" title=\"前月\"></span>"_s));
    QVERIFY(table.contains(u"<span id=\"c%1\" class=\"calendar-link\" title=\"当月\">%1</span>"_s));
    QVERIFY(table.contains(u"<span id=\" n \" class=\"calendar-link\" title=\"翌月\"><b>\"次\"</b></span>"_s));
    QVERIFY(table.contains(u"<tbody id=\"body1\">"_s));
    QCOMPARE(CallLine(script), u"PELMORA.Quorvel({html:{prevmonth:'p-v',nextmonth:' n ',presentmonth:'c%1',"
                               "year:'y',month:'m',days:'body1'},holidays:[ ],exceptions:[ ]}).run();"_s);
}

void TestQuorvelScript::hostileIdsAndWidth()
{
    const QString attribute = u"\"><img src=x onerror=f()>"_s;
    const TQuorvelScript script(u"p'v"_s, attribute, u"c</script>"_s, u"y\u2028"_s, u"m&amp;"_s, u"b\\"_s,
                                u"100%}</style><img src=x onerror=f()>"_s, QString(), QString(), QString(), {}, {});
    QVERIFY(script.MakeCss().startsWith(
        u".pelmora-quorvel{text-align:center;font-weight:400;width:100%styleimgsrcxonerrorf;"_s));
    const QString table = script.MakeTable();
    QVERIFY(table.contains(u"<span id=\"p'v\" class"_s));
    QVERIFY(table.contains(u"<span id=\"&quot;&gt;&lt;img src=x onerror=f()&gt;\" class"_s));
    QVERIFY(table.contains(u"<span id=\"c&lt;/script&gt;\" class"_s));
    QVERIFY(table.contains(u"<span id=\"m&amp;amp;\"></span>月"_s));
    QVERIFY(table.contains(u"<tbody id=\"b\\\">"_s));
    QCOMPARE(CallLine(script), u"PELMORA.Quorvel({html:{prevmonth:'p\\'v',nextmonth:'\"><img src=x onerror=f()>',"
                               "presentmonth:'c<\\/script>',year:'y\\u2028',month:'m&amp;',days:'b\\\\'},"
                               "holidays:[ ],exceptions:[ ]}).run();"_s);
}

void TestQuorvelScript::cleanCssWidth_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("clean");
    QTest::newRow("pixels") << u"160px"_s << u"160px"_s;
    QTest::newRow("percent and decimals") << u"99.5%"_s << u"99.5%"_s;
    QTest::newRow("negative and units") << u"-1em"_s << u"-1em"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("a second declaration") << u"160px;color:red"_s << u"160pxcolorred"_s;
    QTest::newRow("end of the rule and the element") << u"1px}</style><script>"_s << u"1pxstylescript"_s;
    QTest::newRow("full-width digits and spaces") << u"１６０ px"_s << u"px"_s;
    QTest::newRow("calc keeps its letters only") << u"calc(100% - 2px)"_s << u"calc100%-2px"_s;
}

void TestQuorvelScript::cleanCssWidth()
{
    QFETCH(QString, width);
    QFETCH(QString, clean);
    QCOMPARE(TQuorvelScript::CleanCssWidth(width), clean);
}

void TestQuorvelScript::encodingIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("charset");
    QTest::newRow("0") << 0 << u"charset=EUC-JP\">"_s;
    QTest::newRow("1") << 1 << u"charset=Shift_JIS\">"_s;
    QTest::newRow("2") << 2 << u"charset=UTF-8\">"_s;
    QTest::newRow("3") << 3 << u"charset=\">"_s;
    QTest::newRow("-1") << -1 << u"charset=\">"_s;
}

void TestQuorvelScript::encodingIndex()
{
    QFETCH(int, index);
    QFETCH(QString, charset);
    const QString firstLine = WorkedExample().MakeHtmlTag(index).section(u"\r\n"_s, 0, 0);
    QCOMPARE(firstLine, u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "_s + charset +
                            u"<meta http-equiv=\"Content-Language\" content=\"ja\">"_s);
}

void TestQuorvelScript::emptyCommonScript()
{
    QTemporaryDir dir;
    MakeCommonScript(dir, QByteArray());
    TProgramFolder::SetPathForTesting(dir.path());
    QVERIFY(WorkedExample().MakePreviewPage().startsWith(
        u"<html><head>\r\n<script type=\"text/javascript\">\r\n\r\n</script>\r\n</head><body>\r\n"_s));
}

void TestQuorvelScript::missingCommonScriptRaises()
{
    QTemporaryDir dir;
    TProgramFolder::SetPathForTesting(dir.path());
    QVERIFY_THROWS_EXCEPTION(EFileOpenError, WorkedExample().MakePreviewPage());
}

void TestQuorvelScript::listsAreCopies()
{
    THolidayList holidays{TQuorvelHoliday(0, QString())};
    const TQuorvelScript script = WorkedExample(holidays, {});
    holidays.append(TQuorvelHoliday(6, QString()));
    holidays[0].DayOfWeek = 3;
    QCOMPARE(TQuorvelScript::MakeHolidayList(script.Holidays), u"{dayOfWeek:0}"_s);
}

void TestQuorvelScript::layoutOptions_data()
{
    QTest::addColumn<TQuorvelLayout>("layout");
    QTest::addColumn<QString>("options"); // the member after exceptions, empty for none

    QTest::newRow("defaults: no member") << TQuorvelLayout{} << QString();
    QTest::newRow("two months") << TQuorvelLayout{2, 0, {}, false} << u"options:{months:2}"_s;
    QTest::newRow("months above twelve give twelve") << TQuorvelLayout{40, 0, {}, false} << u"options:{months:12}"_s;
    QTest::newRow("months below one give one") << TQuorvelLayout{0, 0, {}, false} << QString();
    QTest::newRow("Monday start") << TQuorvelLayout{1, 1, {}, false} << u"options:{weekStart:1}"_s;
    QTest::newRow("another week start is Sunday") << TQuorvelLayout{1, 3, {}, false} << QString();
    QTest::newRow("legend escaped as the countdown's texts")
        << TQuorvelLayout{1, 0, u"<span class=\"holiday\">　</span> 休業日\r\nit's C:\\x <!-- </Script>"_s, false}
        << u"options:{legend:'<span class=\"holiday\">　</span> 休業日it\\'s C:\\\\x <\\!-- <\\/Script>'}"_s;
    QTest::newRow("legend of line breaks only is none") << TQuorvelLayout{1, 0, u"\r\n"_s, false} << QString();
    QTest::newRow("names") << TQuorvelLayout{1, 0, {}, true} << u"options:{names:true}"_s;
    QTest::newRow("every option, in their order")
        << TQuorvelLayout{3, 1, u"凡例"_s, true} << u"options:{months:3,weekStart:1,legend:'凡例',names:true}"_s;
}

void TestQuorvelScript::layoutOptions()
{
    QFETCH(TQuorvelLayout, layout);
    QFETCH(QString, options);
    const TQuorvelScript script = WorkedExample({TQuorvelHoliday(0, QString())}, {}, layout);
    QCOMPARE(script.MakeOptions(), options);
    QCOMPARE(CallLine(script), u"PELMORA.Quorvel({html:{prevmonth:'prevmonth',nextmonth:'nextmonth',"
                               "presentmonth:'presentmonth',year:'year',month:'month',days:'days'},"
                               "holidays:[{dayOfWeek:0}],exceptions:[ ]"_s +
                                   (options.isEmpty() ? QString() : u","_s + options) + u"}).run();"_s);
}

void TestQuorvelScript::namesInLiterals()
{
    const THolidayList holidays{TQuorvelHoliday(2027, 1, 1, u"元日"_s), TQuorvelHoliday(0, QString()),
                                TQuorvelHoliday(5, 5, u"こどもの日 it's\r\n"_s)};
    const THolidayList exceptions{TQuorvelHoliday(2027, 1, 3, u"初売り"_s)};
    const QString named = u"holidays:[{year:2027,month:1,day:1,name:'元日'},{dayOfWeek:0},"
                          "{month:5,day:5,name:'こどもの日 it\\'s'}],exceptions:[{year:2027,month:1,day:3,name:'初売り'}],"
                          "options:{names:true}})"_s;
    QVERIFY2(CallLine(WorkedExample(holidays, exceptions, {1, 0, {}, true})).contains(named),
             qPrintable(CallLine(WorkedExample(holidays, exceptions, {1, 0, {}, true}))));
    // Without the option the comments stay out of the page, as they always have.
    QVERIFY(CallLine(WorkedExample(holidays, exceptions))
                .contains(u"holidays:[{year:2027,month:1,day:1},{dayOfWeek:0},{month:5,day:5}],"
                          "exceptions:[{year:2027,month:1,day:3}]})"_s));
}

void TestQuorvelScript::layoutTableAndCss()
{
    const QString sundayFirst = u"<tr><td>日</td><td>月</td><td>火</td><td>水</td><td>木</td><td>金</td><td>土</td></tr>"_s;
    const QString mondayFirst = u"<tr><td>月</td><td>火</td><td>水</td><td>木</td><td>金</td><td>土</td><td>日</td></tr>"_s;

    const TQuorvelScript monday = WorkedExample({}, {}, {1, 1, {}, false});
    QCOMPARE(monday.MakeTable(), QString(ExampleTable).replace(sundayFirst, mondayFirst));
    QCOMPARE(monday.MakeCss(), ExampleCss);

    // Several months: the one table in a group that lays them out; the script adds the others.
    const TQuorvelScript months = WorkedExample({}, {}, {3, 0, u"凡例"_s, true});
    QCOMPARE(months.MakeTable(), u"<div class=\"pelmora-quorvel-months\">"_s + ExampleTable + u"</div>"_s);
    QCOMPARE(months.MakeTable().count(u"JavaScriptが無効です。"_s), 1);
    QCOMPARE(months.MakeCss(), ExampleCss + u"\r\n.pelmora-quorvel-months{display:flex;flex-wrap:wrap;"
                                            "align-items:flex-start;}\r\n"
                                            ".pelmora-quorvel-months .pelmora-quorvel{margin:0 8px 8px 0;}"_s);
    const QString tag = months.MakeHtmlTag(2);
    QVERIFY(tag.contains(months.MakeCss()));
    QVERIFY(tag.contains(months.MakeTable() + u"\r\n"_s + months.MakeScriptCall()));
}

namespace {

TQuorvelHoliday OfKind(TQuorvelHoliday rule, TDayKind kind, const QTime &until = {})
{
    rule.Kind = kind;
    rule.Until = until;
    return rule;
}

const QString NoShipCss = u"\r\n.pelmora-quorvel .noship{color:#8A4B00;background-color:#FFE8B0;}"_s;
const QString ShortCss = u"\r\n.pelmora-quorvel .short{color:#0B5394;background-color:#D6E8FA;}"_s;
const QString ClosedSwatch = u"<span class=\"holiday\" aria-hidden=\"true\">■</span>休業日"_s;
const QString NoShipSwatch = u"<span class=\"noship\" aria-hidden=\"true\">■</span>発送休み"_s;
const QString ShortSwatch = u"<span class=\"short\" aria-hidden=\"true\">■</span>短縮営業"_s;
const QString Status = u"<span class=\"pelmora-status\"></span>"_s;

// WCAG's relative luminance of "#RRGGBB".
double Luminance(QStringView colour)
{
    double sum = 0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        const double c = colour.sliced(1 + 2 * i, 2).toInt(nullptr, 16) / 255.0;
        sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

} // namespace

void TestQuorvelScript::kindsCssAndLegend_data()
{
    QTest::addColumn<THolidayList>("closedDays");
    QTest::addColumn<QString>("css"); // after the worked example's
    QTest::addColumn<QString>("legend");
    const TQuorvelHoliday sunday(0, u"日曜"_s);
    const TQuorvelHoliday saturday = OfKind(TQuorvelHoliday(6, QString()), TDayKind::Short, QTime(12, 0));
    const TQuorvelHoliday stocktaking =
        OfKind(TQuorvelHoliday(quint16(2027), quint16(8), quint16(13), u"棚卸"_s), TDayKind::NoShip);
    QTest::newRow("no rules") << THolidayList() << QString() << Status;
    QTest::newRow("closed days only") << THolidayList{sunday, TQuorvelHoliday::NationalHolidays()} << QString()
                                      << ClosedSwatch + u"<br>"_s + Status;
    QTest::newRow("no shipping only") << THolidayList{stocktaking} << NoShipCss << NoShipSwatch + u"<br>"_s + Status;
    QTest::newRow("every kind, in any order")
        << THolidayList{saturday, stocktaking, sunday} << NoShipCss + ShortCss
        << ClosedSwatch + u' ' + NoShipSwatch + u' ' + ShortSwatch + u"<br>"_s + Status;
    QTest::newRow("a short day without a time is closed")
        << THolidayList{OfKind(sunday, TDayKind::Short)} << QString() << ClosedSwatch + u"<br>"_s + Status;
}

void TestQuorvelScript::kindsCssAndLegend()
{
    QFETCH(THolidayList, closedDays);
    QFETCH(QString, css);
    QFETCH(QString, legend);
    // The exceptions have no kinds: theirs never add a rule.
    const TQuorvelScript script =
        WorkedExample(closedDays, {OfKind(TQuorvelHoliday(1, QString()), TDayKind::NoShip)}, {2, 0, {}, false});
    QCOMPARE(script.MakeCss(), ExampleCss + css +
                                   u"\r\n.pelmora-quorvel-months{display:flex;flex-wrap:wrap;align-items:flex-start;}"
                                   "\r\n.pelmora-quorvel-months .pelmora-quorvel{margin:0 8px 8px 0;}"_s);
    QVERIFY(script.MakeHtmlTag(0).contains(script.MakeCss()));
    QCOMPARE(TQuorvelScript::MakeKindLegend(closedDays), legend);
}

void TestQuorvelScript::kindColoursAreReadable()
{
    const TQuorvelScript script = WorkedExample(
        {OfKind(TQuorvelHoliday(6, QString()), TDayKind::Short, QTime(12, 0)),
         OfKind(TQuorvelHoliday(0, QString()), TDayKind::NoShip)},
        {});
    for (const QString &kind : {u"noship"_s, u"short"_s}) {
        const QString css = script.MakeCss();
        const qsizetype at = css.indexOf(u".pelmora-quorvel ."_s + kind + u"{color:#"_s);
        QVERIFY2(at >= 0, qPrintable(kind));
        const qsizetype colour = css.indexOf(u'#', at);
        const qsizetype background = css.indexOf(u"background-color:#"_s, at) + 17;
        const double a = Luminance(QStringView(css).sliced(colour, 7));
        const double b = Luminance(QStringView(css).sliced(background, 7));
        const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        QVERIFY2(contrast >= 4.5, qPrintable(kind + u' ' + QString::number(contrast)));
    }
}

QTEST_GUILESS_MAIN(TestQuorvelScript)
#include "test_quorvel_script.moc"

void TestQuorvelScript::modernPages_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("charset");
    QTest::newRow("EUC-JP") << 0 << u"EUC-JP"_s;
    QTest::newRow("Shift_JIS") << 1 << u"Shift_JIS"_s;
    QTest::newRow("UTF-8") << 2 << u"UTF-8"_s;
}

void TestQuorvelScript::modernPages()
{
    QFETCH(int, encoding);
    QFETCH(QString, charset);
    QTemporaryDir dir;
    MakeCommonScript(dir, "var a;");
    TProgramFolder::SetPathForTesting(dir.path());
    const TQuorvelScript script = WorkedExample({TQuorvelHoliday(0, u"日曜"_s)},
                                                {TQuorvelHoliday(2011, 1, 9, u"例外"_s)},
                                                {2, 0, {}, false, true, false});
    const auto head = [](const QString &name) {
        return u"<!DOCTYPE html>\r\n<html lang=\"ja\"><head><meta charset=\""_s + name +
               u"\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
               u"<title>営業日カレンダー</title>\r\n"_s;
    };
    const QString style = u"<style type=\"text/css\">\r\n"_s + script.MakeCss() + u"\r\n</style>\r\n"_s;
    const QString body = u"</head><body>\r\n"_s + script.MakeTable() + u"\r\n"_s + script.MakeScriptCall() +
                         u"\r\n</body></html>\r\n"_s;
    QCOMPARE(script.MakeHtmlTag(encoding),
             head(charset) + style + u"<script type=\"text/javascript\" src=\"pelmora.js\"></script>\r\n"_s + body);
    QCOMPARE(script.MakePreviewPage(), head(u"UTF-8"_s) +
                                           u"<script type=\"text/javascript\">\r\nvar a;\r\n\r\n</script>\r\n"_s +
                                           style + body);
    // The same table and call as today's page of those options.
    TQuorvelScript today = script;
    today.Layout.PageStyle = false;
    QCOMPARE(today.MakeTable(), script.MakeTable());
    QCOMPARE(today.MakeScriptCall(), script.MakeScriptCall());
    QVERIFY(today.MakeHtmlTag(encoding).startsWith(u"<html><head><meta http-equiv"_s));
}

void TestQuorvelScript::modernCss()
{
    const TQuorvelLayout modern{1, 0, {}, false, true, false};
    const QString plain = WorkedExample({TQuorvelHoliday(0, QString())}, {}, modern).MakeCss();
    QVERIFY(plain.contains(u".pelmora-quorvel{width:160px;max-width:100%;"_s));
    QVERIFY(plain.contains(u"font-size:14px;"_s));
    QVERIFY(!plain.contains(u"font-size:10px"_s));
    // The header's weekend columns follow the first day of the week.
    QVERIFY(plain.contains(u".sun,.pelmora-quorvel thead tr+tr td:nth-child(1){"_s));
    QVERIFY(plain.contains(u".sat,.pelmora-quorvel thead tr+tr td:nth-child(7){"_s));
    TQuorvelLayout monday = modern;
    monday.WeekStart = 1;
    const QString fromMonday = WorkedExample({}, {}, monday).MakeCss();
    QVERIFY(fromMonday.contains(u".sun,.pelmora-quorvel thead tr+tr td:nth-child(7){"_s));
    QVERIFY(fromMonday.contains(u".sat,.pelmora-quorvel thead tr+tr td:nth-child(6){"_s));
    // The kinds' colours only where used, in light and dark; months side by side only for several.
    QVERIFY(!plain.contains(u".noship"_s));
    QVERIFY(!plain.contains(u".short"_s));
    QVERIFY(!plain.contains(u"pelmora-quorvel-months"_s));
    TQuorvelLayout three = modern;
    three.Months = 3;
    const QString kinds = WorkedExample({OfKind(TQuorvelHoliday(6, QString()), TDayKind::Short, QTime(12, 0)),
                                         OfKind(TQuorvelHoliday(0, QString()), TDayKind::NoShip)},
                                        {}, three)
                              .MakeCss();
    QCOMPARE(kinds.count(u".pelmora-quorvel .noship{"_s), 2);
    QCOMPARE(kinds.count(u".pelmora-quorvel .short{"_s), 2);
    QVERIFY(kinds.contains(u".pelmora-quorvel-months{display:flex;flex-wrap:wrap;"_s));
    QVERIFY(kinds.contains(u".pelmora-quorvel-months+.calendar-legend{width:auto;max-width:calc(3*160px + 16px);}"_s));
    // A width that would end the rule is cleaned as in today's sheet.
    TQuorvelScript hostile = WorkedExample({}, {}, three);
    hostile.CssCalendarWidth = u"20em;}body{x:y"_s;
    QVERIFY(hostile.MakeCss().contains(u"calc(3*20embodyxy + 16px)"_s));
    QVERIFY(!hostile.MakeCss().contains(u"body{"_s));
}

void TestQuorvelScript::serverClock()
{
    TQuorvelLayout layout{2, 0, {}, false, false, true};
    QVERIFY2(CallLine(WorkedExample({}, {}, layout)).endsWith(u"options:{months:2},clock:'server'}).run();"_s),
             qPrintable(CallLine(WorkedExample({}, {}, layout))));
    layout.Months = 1;
    QVERIFY(CallLine(WorkedExample({}, {}, layout)).endsWith(u"exceptions:[ ],clock:'server'}).run();"_s));
    layout.ServerClock = false;
    QVERIFY(CallLine(WorkedExample({}, {}, layout)).endsWith(u"exceptions:[ ]}).run();"_s));
}
