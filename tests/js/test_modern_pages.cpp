// The pages for today's browsers in the real browser engine: standards mode with the script running, the calendar's
// layout at phone and desktop widths, readable days in the colour scheme the run is given, and print.
// PELMORA_TEST_COLOR_SCHEME=dark says that the engine was started with a dark preference; the test checks that
// it took, so a flag that no longer works fails instead of testing the light sheet twice.
// PELMORA_SCREENS_DIR, when set, receives screenshots of the calendar.

#include "browser_page.h"
#include "core/program_folder.h"
#include "core/text_codec.h"
#include "quorvel_script.h"
#include "zentick_script.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

[[maybe_unused]] const bool sandboxSet = DisableSandboxForRoot();

const qint64 today = JapanTime(2011, 1, 5, 9, 0); // a Wednesday

bool DarkRun()
{
    return qgetenv("PELMORA_TEST_COLOR_SCHEME") == "dark";
}

TQuorvelHoliday OfKind(TQuorvelHoliday rule, TDayKind kind, const QTime &until = {})
{
    rule.Kind = kind;
    rule.Until = until;
    return rule;
}

// Sundays closed, a day without shipping and a short day, so that every kind is on the page.
TQuorvelScript Calendar(const QString &width, int months, const QString &legend = u"凡例"_s)
{
    const THolidayList holidays{
        TQuorvelHoliday(0, u"日曜"_s),
        OfKind(TQuorvelHoliday(quint16(2011), quint16(1), quint16(12), u"棚卸"_s), TDayKind::NoShip),
        OfKind(TQuorvelHoliday(quint16(2011), quint16(1), quint16(13), u"半日"_s), TDayKind::Short, QTime(12, 0)),
    };
    TQuorvelLayout layout{months, 0, legend, false, true, false};
    return TQuorvelScript(u"prevmonth"_s, u"nextmonth"_s, u"presentmonth"_s, u"year"_s, u"month"_s, u"days"_s,
                          width, u"←"_s, u"→"_s, u"■"_s, holidays, {}, layout);
}

TZentickScript Countdown()
{
    TZentickScript script(QDate(2011, 1, 5), QTime(18, 0), u"day"_s, u"hour"_s, u"min"_s, u"sec"_s, u"root"_s,
                          u"あと<span id=\"hour\"></span>時間<span id=\"min\"></span>分<span id=\"sec\"></span>秒"_s,
                          u"終了"_s, u"実施中"_s,
                          {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s});
    script.PageStyle = true;
    return script;
}

// The cell of a day in the first month, as a script expression.
QString Cell(int day)
{
    return u"Array.prototype.filter.call(document.getElementById('days').getElementsByTagName('td'),"
           " function (c) { return c.firstChild && c.firstChild.nodeValue === '%1'; })[0]"_s.arg(day);
}

// Font size in pixels, the contrast of the text against the first background that is not transparent, that
// background's luminance and the class, as JSON.
QString Readability(const QString &element)
{
    return uR"((function (e) {
        function rgb(s) { var m = s.match(/[\d.]+/g); return m ? m.map(Number) : null; }
        function lum(c) {
            var a = c.slice(0, 3).map(function (v) {
                v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); });
            return 0.2126 * a[0] + 0.7152 * a[1] + 0.0722 * a[2];
        }
        var style = getComputedStyle(e), back = null;
        for (var up = e; up && !back; up = up.parentElement) {
            var c = rgb(getComputedStyle(up).backgroundColor);
            if (c && (c.length < 4 || c[3] > 0)) back = c;
        }
        var fore = lum(rgb(style.color)), bl = lum(back || [255, 255, 255]);
        return JSON.stringify({ size: parseFloat(style.fontSize), className: e.className, backLum: bl,
            color: style.color, contrast: (Math.max(fore, bl) + 0.05) / (Math.min(fore, bl) + 0.05) });
    })(%1))"_s.arg(element);
}

} // namespace

class TestModernPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void standardsModeWithTheScript_data();
    void standardsModeWithTheScript();
    void calendarWidths_data();
    void calendarWidths();
    void readableDays_data();
    void readableDays();
    void linksLikeButtons();
    void printHidesTheLinks();
    void screenshots();

private:
    QString SaveTag(const QString &tag, int encodingIndex);
    // A shown view of that width holding the page; the tag from its file unless preview.
    bool Show(QWebEngineView &view, TBrowserPage &page, const TPelmoraBase &script, int width, bool preview = true);

    QTemporaryDir m_dir;
    QWebEngineProfile *m_profile = nullptr;
    int m_pages = 0;
};

void TestModernPages::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_profile = new QWebEngineProfile(this);
    TProgramFolder::SetPathForTesting(QStringLiteral(PELMORA_SOURCE_DIR));
    TBrowserPage page(m_profile, today);
    QVERIFY(page.Load(u"<!DOCTYPE html><p>x"_s, QUrl(u"about:blank"_s)));
    QCOMPARE(page.Eval(u"matchMedia('(prefers-color-scheme: dark)').matches"_s).toBool(), DarkRun());
}

QString TestModernPages::SaveTag(const QString &tag, int encodingIndex)
{
    const QString folder = m_dir.filePath(QString::number(++m_pages));
    if (!QDir().mkpath(folder) ||
        !QFile::copy(QStringLiteral(PELMORA_SOURCE_DIR "/js/pelmora.js"), folder + u"/pelmora.js"_s))
        return {};
    QFile file(folder + u"/tag.html"_s);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(TTextCodec::Encode(tag, TPelmoraBase::GetTagFileEncoding(encodingIndex))) < 0)
        return {};
    return file.fileName();
}

bool TestModernPages::Show(QWebEngineView &view, TBrowserPage &page, const TPelmoraBase &script, int width,
                           bool preview)
{
    view.setPage(&page);
    view.resize(width, 800);
    view.show(); // the page takes the view's width only once shown
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    bool loaded = false;
    if (preview) {
        const auto *calendar = dynamic_cast<const TQuorvelScript *>(&script);
        const QString html = calendar ? calendar->MakePreviewPage()
                                      : dynamic_cast<const TZentickScript &>(script).MakePreviewPage();
        loaded = page.Load(html, QUrl(u"about:blank"_s));
    } else {
        const QString path = SaveTag(script.MakeHtmlTag(1), 1);
        loaded = !path.isEmpty() && page.LoadFile(path);
    }
    return loaded && RunEventLoopUntil([&] { return page.Eval(u"window.innerWidth"_s).toInt() == width; }, 10000);
}

void TestModernPages::standardsModeWithTheScript_data()
{
    QTest::addColumn<bool>("calendar");
    QTest::addColumn<int>("encodingIndex"); // -1: the preview
    QTest::addColumn<QString>("charset");
    QTest::newRow("calendar, EUC-JP") << true << 0 << u"EUC-JP"_s;
    QTest::newRow("calendar, preview") << true << -1 << u"UTF-8"_s;
    QTest::newRow("countdown, Shift_JIS") << false << 1 << u"Shift_JIS"_s;
    QTest::newRow("countdown, UTF-8") << false << 2 << u"UTF-8"_s;
    QTest::newRow("countdown, preview") << false << -1 << u"UTF-8"_s;
}

void TestModernPages::standardsModeWithTheScript()
{
    QFETCH(bool, calendar);
    QFETCH(int, encodingIndex);
    QFETCH(QString, charset);
    TBrowserPage page(m_profile, today);
    const TQuorvelScript calendarScript = Calendar(u"160px"_s, 1);
    const TZentickScript countdownScript = Countdown();
    const TPelmoraBase &script = calendar ? static_cast<const TPelmoraBase &>(calendarScript) : countdownScript;
    if (encodingIndex < 0) {
        const QString html = calendar ? calendarScript.MakePreviewPage() : countdownScript.MakePreviewPage();
        QVERIFY(page.Load(html, QUrl(u"about:blank"_s)));
    } else {
        const QString path = SaveTag(script.MakeHtmlTag(encodingIndex), encodingIndex);
        QVERIFY(!path.isEmpty());
        QVERIFY(page.LoadFile(path));
    }
    QCOMPARE(page.EvalText(u"document.compatMode"_s), u"CSS1Compat"_s);
    QCOMPARE(page.EvalText(u"document.documentElement.lang"_s), u"ja"_s);
    QCOMPARE(page.EvalText(u"document.characterSet"_s).toLower(), charset.toLower());
    QCOMPARE(page.EvalText(u"document.title"_s), calendar ? u"営業日カレンダー"_s : u"カウントダウン"_s);
    QCOMPARE(page.EvalText(u"document.querySelector('meta[name=viewport]').content"_s),
             u"width=device-width, initial-scale=1"_s);
    if (calendar) {
        QTRY_COMPARE(page.EvalText(ReadCalendar()),
                     u"2011/1 ,,,,,,1/2*,3,4,5!,6,7,8/9*,10,11,12,13,14,15/16*,17,18,19,20,21,22/"
                     "23*,24,25,26,27,28,29/30*,31,,,,,"_s);
        QCOMPARE(page.EvalText(u"document.querySelector('.calendar-legend .pelmora-status') ? 1 : 0"_s), u"0"_s);
    } else {
        const QString units = u"['hour','min','sec'].map(function (id) {"
                              " return document.getElementById(id).textContent; }).join('|')"_s;
        QTRY_COMPARE(page.EvalText(units), u"09|00|00"_s);
        page.SetClock(today + 61 * 1000);
        QTRY_COMPARE(page.EvalText(units), u"08|58|59"_s);
    }
    VERIFY_NO_SCRIPT_ERRORS(&page);
}

void TestModernPages::calendarWidths_data()
{
    QTest::addColumn<QString>("width"); // the project's
    QTest::addColumn<int>("viewport");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("320, a month wider than the screen") << u"400px"_s << 320 << false;
    QTest::newRow("390, stacked") << u"240px"_s << 390 << false;
    QTest::newRow("390, two narrow ones side by side") << u"160px"_s << 390 << true;
    QTest::newRow("1280, side by side") << u"240px"_s << 1280 << true;
    QTest::newRow("1280, a percentage") << u"40%"_s << 1280 << true;
}

void TestModernPages::calendarWidths()
{
    QFETCH(QString, width);
    QFETCH(int, viewport);
    QFETCH(bool, sideBySide);
    TBrowserPage page(m_profile, today);
    QWebEngineView view;
    QVERIFY(Show(view, page, Calendar(width, 2, u"<span class=\"holiday\">■</span>休業日 とても長い凡例の文"_s),
                 viewport, false));
    QTRY_VERIFY(page.EvalText(ReadCalendar(QString(), u"-2"_s)).startsWith(u"2011/2 "_s));
    const QJsonObject box = QJsonDocument::fromJson(page.EvalText(uR"((function () {
        var t = document.getElementsByTagName('table'), a = t[0].getBoundingClientRect(),
            b = t[1].getBoundingClientRect(), l = document.querySelector('.calendar-legend').getBoundingClientRect();
        return JSON.stringify({ scroll: document.documentElement.scrollWidth, inner: innerWidth,
            aw: a.width, bw: b.width, aLeft: a.left, bTop: b.top, aTop: a.top, bottom: Math.max(a.bottom, b.bottom),
            right: Math.max(a.right, b.right), lTop: l.top, lLeft: l.left, lRight: l.right,
            cell: t[0].tBodies[0].rows[1].cells[3].getBoundingClientRect().width });
    })())"_s).toUtf8()).object();
    const auto at = [&](const char *key) { return box.value(QLatin1String(key)).toDouble(); };
    const QString all = QString::fromUtf8(QJsonDocument(box).toJson(QJsonDocument::Compact));
    QVERIFY2(at("scroll") <= at("inner"), qPrintable(all)); // no horizontal scroll
    // At most the project's width and at most the screen's.
    const double project = width.endsWith(u'%') ? (viewport - 16) * width.chopped(1).toDouble() / 100
                                                : width.chopped(2).toDouble();
    QVERIFY2(at("aw") <= std::min(project, at("inner")) + 0.5, qPrintable(all));
    QCOMPARE(at("aw"), at("bw"));
    QVERIFY2(at("cell") >= 20, qPrintable(all)); // a day has room for two digits
    QCOMPARE(at("aTop") == at("bTop"), sideBySide);
    // The legend under them all, from the first month's left to the last one's right at least.
    QVERIFY2(at("lTop") >= at("bottom") && at("lLeft") == at("aLeft") && at("lRight") >= at("right") - 0.5,
             qPrintable(all));
    if (sideBySide)
        QVERIFY2(at("lRight") <= at("right") + 0.5, qPrintable(all)); // and no wider than the row of months
    VERIFY_NO_SCRIPT_ERRORS(&page);
}

void TestModernPages::readableDays_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("className");
    QTest::newRow("a day") << Cell(6) << u""_s;
    QTest::newRow("a closed day") << Cell(9) << u"sun holiday"_s;
    QTest::newRow("a weekend day") << Cell(8) << u"sat"_s;
    QTest::newRow("today") << Cell(5) << u"today"_s;
    QTest::newRow("no shipping") << Cell(12) << u"noship"_s;
    QTest::newRow("a short day") << Cell(13) << u"short"_s;
    QTest::newRow("the header's Sunday")
        << u"document.querySelector('thead').rows[1].cells[0]"_s << u""_s;
    QTest::newRow("a link") << u"document.getElementById('nextmonth')"_s << u"calendar-link"_s;
    QTest::newRow("the legend") << u"document.querySelector('.calendar-legend')"_s
                                << u"pelmora-quorvel calendar-legend"_s;
}

void TestModernPages::readableDays()
{
    QFETCH(QString, element);
    QFETCH(QString, className);
    TBrowserPage page(m_profile, today);
    QWebEngineView view;
    QVERIFY(Show(view, page, Calendar(u"300px"_s, 1), 390));
    QTRY_VERIFY(page.EvalText(ReadCalendar()).startsWith(u"2011/1 "_s));
    const QJsonObject seen = QJsonDocument::fromJson(page.EvalText(Readability(element)).toUtf8()).object();
    const QString all = QString::fromUtf8(QJsonDocument(seen).toJson(QJsonDocument::Compact));
    QVERIFY2(seen.value(u"className"_s).toString().startsWith(className), qPrintable(all));
    QVERIFY2(seen.value(u"size"_s).toDouble() >= 14, qPrintable(all));
    QVERIFY2(seen.value(u"contrast"_s).toDouble() >= 4.5, qPrintable(all));
    // The scheme the run asked for: a dark background in the dark.
    QCOMPARE(seen.value(u"backLum"_s).toDouble() < 0.2, DarkRun());

    // The weekend and the kinds have colours of their own.
    const QString plain = QJsonDocument::fromJson(page.EvalText(Readability(Cell(6))).toUtf8())
                              .object().value(u"color"_s).toString();
    if (className == u"sat" || className.contains(u"holiday"_s) || element.contains(u"thead"_s))
        QVERIFY2(seen.value(u"color"_s).toString() != plain, qPrintable(all));
    VERIFY_NO_SCRIPT_ERRORS(&page);
}

void TestModernPages::linksLikeButtons()
{
    TBrowserPage page(m_profile, today);
    QWebEngineView view;
    QVERIFY(Show(view, page, Calendar(u"300px"_s, 1), 390));
    QTRY_VERIFY(page.EvalText(ReadCalendar()).startsWith(u"2011/1 "_s));
    const QString look = u"(function () { var e = document.getElementById('prevmonth'), s = getComputedStyle(e),"
                         " r = e.getBoundingClientRect();"
                         " return [r.height >= 32, r.width >= 32, parseFloat(s.borderTopWidth) >= 1,"
                         "  s.cursor, s.outlineStyle].join('|'); })()"_s;
    QCOMPARE(page.EvalText(look), u"true|true|true|pointer|none"_s);
    // Reached by the keyboard, the link shows it.
    view.setFocus();
    page.Eval(u"document.body.focus()"_s);
    QTest::keyClick(view.focusProxy(), Qt::Key_Tab);
    QTRY_COMPARE(page.EvalText(u"document.activeElement.id"_s), u"prevmonth"_s);
    const QString focus = u"(function () { var s = getComputedStyle(document.activeElement);"
                          " return s.outlineStyle + '|' + (parseFloat(s.outlineWidth) >= 2); })()"_s;
    QCOMPARE(page.EvalText(focus), u"solid|true"_s);
    VERIFY_NO_SCRIPT_ERRORS(&page);
}

// The print rules, taken out of their media rule and applied to the screen, as print would apply them.
void TestModernPages::printHidesTheLinks()
{
    TBrowserPage page(m_profile, today);
    QWebEngineView view;
    QVERIFY(Show(view, page, Calendar(u"300px"_s, 2), 1280));
    QTRY_VERIFY(page.EvalText(ReadCalendar()).startsWith(u"2011/1 "_s));
    const QString links = u"['prevmonth','presentmonth','nextmonth'].map(function (id) {"
                          " return getComputedStyle(document.getElementById(id)).display; }).join('|')"_s;
    QCOMPARE(page.EvalText(links), u"inline-block|inline-block|inline-block"_s);
    const QString asPrint = u"(function () { var text = '';"
                            " for (var i = 0; i < document.styleSheets.length; i++) {"
                            "  var rules = document.styleSheets[i].cssRules;"
                            "  for (var j = 0; j < rules.length; j++)"
                            "   if (rules[j].media && rules[j].media.mediaText === 'print')"
                            "    for (var k = 0; k < rules[j].cssRules.length; k++) text += rules[j].cssRules[k].cssText;"
                            " }"
                            " var s = document.createElement('style'); s.textContent = text;"
                            " document.head.appendChild(s); return text.length > 0; })()"_s;
    QVERIFY(page.Eval(asPrint).toBool());
    QCOMPARE(page.EvalText(links), u"none|none|none"_s);
    QCOMPARE(page.EvalText(u"getComputedStyle(%1).webkitPrintColorAdjust"_s.arg(Cell(9))), u"exact"_s);
    // The months stay.
    QCOMPARE(page.EvalText(u"getComputedStyle(document.getElementById('days-2')).display"_s),
             u"table-row-group"_s);
}

void TestModernPages::screenshots()
{
    const QString folder = qEnvironmentVariable("PELMORA_SCREENS_DIR");
    if (folder.isEmpty())
        QSKIP("PELMORA_SCREENS_DIR is not set");
    QVERIFY(QDir().mkpath(folder));
    const QString scheme = DarkRun() ? u"dark"_s : u"light"_s;
    for (const int width : {390, 1280}) {
        TBrowserPage page(m_profile, today);
        QWebEngineView view;
        QVERIFY(Show(view, page, Calendar(u"240px"_s, 2, u"<span class=\"holiday\" aria-hidden=\"true\">■</span>休業日 "
                                                      u"<span class=\"noship\" aria-hidden=\"true\">■</span>発送休み "
                                                      u"<span class=\"short\" aria-hidden=\"true\">■</span>短縮営業<br>"
                                                      u"<span class=\"pelmora-status\"></span>"_s),
                     width));
        QTRY_VERIFY(page.EvalText(ReadCalendar(QString(), u"-2"_s)).startsWith(u"2011/2 "_s));
        QTest::qWait(500); // the last paint
        const QString path = folder + u"/calendar-%1-%2.png"_s.arg(width).arg(scheme);
        QVERIFY(view.grab().save(path));
    }
}

QTEST_MAIN(TestModernPages)
#include "test_modern_pages.moc"
