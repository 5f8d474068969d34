#include "zentick_script.h"

#include "core/text_utilities.h"
#include "rules/holiday_list.h"

#include <QStringList>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString Title = u"カウントダウン"_s;

} // namespace

TZentickScript::TZentickScript(const QDate &date, const QTime &time, const QString &idDay, const QString &idHour,
                               const QString &idMin, const QString &idSec, const QString &idRoot,
                               const QString &htmlBefore, const QString &htmlAfter, const QString &htmlNoScript,
                               const std::array<QString, 10> &timeTexts, const TZentickRepeat &repeat)
    : Date(date)
    , Time(time)
    , IdDay(TStringUtility::Trim(idDay))
    , IdHour(TStringUtility::Trim(idHour))
    , IdMin(TStringUtility::Trim(idMin))
    , IdSec(TStringUtility::Trim(idSec))
    , IdRoot(TStringUtility::Trim(idRoot))
    , HtmlBefore(htmlBefore)
    , HtmlAfter(htmlAfter)
    , HtmlNoScript(htmlNoScript)
    , TimeText(timeTexts)
    , Repeat(repeat)
{
}

QString TZentickScript::MakeTimeTextList() const
{
    QStringList quoted;
    quoted.reserve(qsizetype(TimeText.size()));
    for (const QString &text : TimeText)
        quoted.append(u'\'' + EscapeJs(text) + u'\'');
    return quoted.join(u',');
}

QString TZentickScript::MakeNodeIdList() const
{
    const std::array<std::pair<QString, const QString *>, 4> units{{
        {u"day"_s, &IdDay},
        {u"hour"_s, &IdHour},
        {u"min"_s, &IdMin},
        {u"sec"_s, &IdSec},
    }};
    QStringList pairs;
    for (const auto &[key, id] : units) {
        if (!id->isEmpty())
            pairs.append(MakeJsPair(key, *id));
    }
    return pairs.join(u',');
}

QString TZentickScript::MakeRepeat() const
{
    TPageText member;
    AppendRepeat(member);
    return member.TakeText();
}

void TZentickScript::AppendRepeat(TPageText &page) const
{
    if (!Repeat.Daily)
        return;
    // Into the page itself: the closed days may be a million imported rules.
    page += u"repeat:{daily:true,holidays:["_s;
    AppendHolidayListLiteral(page, Repeat.ClosedDays);
    page += u"],exceptions:["_s;
    AppendHolidayListLiteral(page, Repeat.OpenDays);
    page += u']';
    if (Repeat.ShipDays > 0) {
        page += u",shipDays:"_s;
        page += QString::number(Repeat.ShipDays);
    }
    page += u'}';
}

QString TZentickScript::MakeScriptCall() const
{
    TPageText call;
    AppendScriptCall(call);
    return call.TakeText();
}

void TZentickScript::AppendScriptCall(TPageText &page) const
{
    // Year in four digits, everything else without leading zeros; seconds are dropped.
    const QString datePart = u"%1,%2,%3"_s.arg(Date.year(), 4, 10, QChar(u'0')).arg(Date.month()).arg(Date.day());
    const QString timePart = u"%1,%2"_s.arg(Time.hour()).arg(Time.minute());
    // Appended, not arg()-filled: a "%1" in a user's text must stay as typed, and a long text is copied once.
    page += u"<script type=\"text/javascript\">Zentick({period:["_s;
    page += datePart;
    page += u',';
    page += timePart;
    page += u"],nodeid:{"_s;
    page += MakeNodeIdList();
    page += u"},html:{root:'"_s;
    AppendEscapedJs(page, IdRoot);
    page += u"',before:'"_s;
    AppendEscapedJs(page, HtmlBefore);
    page += u"',after:'"_s;
    AppendEscapedJs(page, HtmlAfter);
    page += u"',timetext:["_s;
    page += MakeTimeTextList();
    page += u']';
    if (Repeat.Daily && !Repeat.HtmlClosed.isEmpty()) {
        page += u",closed:'"_s;
        AppendEscapedJs(page, Repeat.HtmlClosed);
        page += u'\'';
    }
    page += u'}';
    if (Repeat.Daily) {
        page += u',';
        AppendRepeat(page);
    }
    if (ServerClock)
        page += u",clock:'server'"_s;
    page += u"});</script>"_s;
}

QString TZentickScript::MakeNoScriptBlock() const
{
    return u"<div id=\""_s + EscapeHtmlAttribute(IdRoot) + u"\">"_s + HtmlNoScript + u"</div>"_s;
}

QString TZentickScript::MakeHtmlTag(int encodingIndex) const
{
    TPageText page;
    WriteHtmlTag(encodingIndex, page);
    return page.TakeText();
}

void TZentickScript::WriteHtmlTag(int encodingIndex, TPageText &page) const
{
    if (PageStyle) {
        WritePage(MakeModernHead(encodingIndex, Title) +
                      u"\r\n<script type=\"text/javascript\" src=\"pelmora.js\"></script>\r\n</head><body>"_s,
                  page);
        return;
    }
    const QString head = u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset="_s +
                         GetEncodingName(encodingIndex) +
                         u"\"><meta http-equiv=\"Content-Language\" content=\"ja\">\r\n"
                         "<script type=\"text/javascript\" src=\"pelmora.js\"></script>\r\n"
                         "</head><body>"_s;
    WritePage(head, page);
}

QString TZentickScript::MakePreviewPage() const
{
    TPageText page;
    WritePreviewPage(page);
    return page.TakeText();
}

void TZentickScript::WritePreviewPage(TPageText &page) const
{
    // Read first: a missing common script fails before any page text is built.
    const QString commonScript = LoadCommonScript();
    if (PageStyle) {
        WritePage(JoinItems({MakeModernHead(PreviewEncodingIndex, Title), u"<script type=\"text/javascript\">"_s,
                             commonScript, u"</script>"_s, u"</head><body>"_s})
                      .chopped(2),
                  page);
        return;
    }
    WritePage(JoinItems({u"<html><head>"_s, u"<script type=\"text/javascript\">"_s, commonScript, u"</script>"_s,
                         u"</head><body>"_s})
                  .chopped(2),
              page);
}

void TZentickScript::WritePage(const QString &head, TPageText &page) const
{
    // One buffer for the whole page: the texts may be long, and each copy of them would stay until the end.
    page.ReserveMore(head.size() + HtmlNoScript.size() +
                     (HtmlBefore.size() + HtmlAfter.size() + Repeat.HtmlClosed.size()) * 17 / 16 + 1024);
    page += head;
    page += u"\r\n"_s;
    page += MakeNoScriptBlock();
    page += u"\r\n"_s;
    AppendScriptCall(page);
    page += u"\r\n</body></html>\r\n"_s;
}

QMap<QString, QString> TZentickScript::MakeIdMap(const QString &prefix, const QString &suffix)
{
    QMap<QString, QString> ids;
    for (const QString &key : {u"day"_s, u"hour"_s, u"min"_s, u"sec"_s, u"root"_s})
        ids.insert(key, prefix + key + suffix);
    return ids;
}

bool TZentickScript::HtmlHasElementId(QStringView html, QStringView id)
{
    if (id.isEmpty())
        return false;
    const auto isSpace = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
    };
    const qsizetype size = html.size();
    // One pass over the text: attributes are looked at only inside a tag, and a quoted value is stepped over
    // whole, so that an "id=" in a text or in another attribute's value counts for nothing.
    bool inTag = false;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = html[i];
        if (!inTag) {
            inTag = c == u'<' && i + 1 < size && html[i + 1].isLetter();
            continue;
        }
        if (c == u'>') {
            inTag = false;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            const qsizetype end = html.indexOf(c, i + 1);
            i = end < 0 ? size : end;
            continue;
        }
        const QChar previous = html[i - 1];
        const bool nameStarts = isSpace(previous) || previous == u'"' || previous == u'\'' || previous == u'/';
        if ((c != u'i' && c != u'I') || i + 1 >= size || (html[i + 1] != u'd' && html[i + 1] != u'D') || !nameStarts)
            continue;
        qsizetype at = i + 2;
        while (at < size && isSpace(html[at]))
            ++at;
        if (at >= size || html[at] != u'=')
            continue;
        ++at;
        while (at < size && isSpace(html[at]))
            ++at;
        if (at >= size)
            return false;
        qsizetype end = at;
        QStringView value;
        if (html[at] == u'"' || html[at] == u'\'') {
            end = html.indexOf(html[at], at + 1);
            if (end < 0)
                return false; // a browser drops a tag that the text ends inside
            value = html.sliced(at + 1, end - at - 1);
        } else {
            while (end < size && !isSpace(html[end]) && html[end] != u'>')
                ++end;
            value = html.sliced(at, end - at);
            --end; // a '>' right after the value still closes the tag
        }
        if (value == id)
            return true;
        i = end;
    }
    return false;
}
