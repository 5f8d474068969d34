#include "core/text_utilities.h"

#include <boost/regex/icu.hpp>

using namespace Qt::StringLiterals;

QString TStringUtility::Replace(const QString &text, const QString &search, const QString &replacement,
                                TReplaceFlags flags)
{
    if (search.isEmpty())
        return text;
    QString result;
    qsizetype rest = 0;
    while (true) {
        const qsizetype found = text.indexOf(search, rest, Qt::CaseSensitive);
        if (found < 0)
            break;
        result += QStringView(text).mid(rest, found - rest);
        result += replacement;
        rest = found + search.size();
        if (!(flags & rfReplaceAll))
            break;
    }
    result += QStringView(text).mid(rest);
    return result;
}

QString TStringUtility::RemoveLineBreaks(const QString &text)
{
    return Replace(Replace(text, u"\r"_s, QString(), rfReplaceAll), u"\n"_s, QString(), rfReplaceAll);
}

QString TStringUtility::TrimTrailingLineBreaks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == u'\r' || text.at(end - 1) == u'\n'))
        --end;
    return text.left(end);
}

bool TStringUtility::IsMatch(const QString &pattern, const QString &text)
{
    // UTF-16 iterators: ICU then classifies characters itself, independent of the C locale.
    const auto *patternBegin = reinterpret_cast<const char16_t *>(pattern.utf16());
    const auto *textBegin = reinterpret_cast<const char16_t *>(text.utf16());
    const boost::u32regex expression =
        boost::make_u32regex(patternBegin, patternBegin + pattern.size(), boost::regex_constants::perl);
    return boost::u32regex_match(textBegin, textBegin + text.size(), expression,
                                 boost::match_default | boost::match_any);
}

QList<QStringView> TStringUtility::SplitLines(QStringView text)
{
    QList<QStringView> lines;
    ForEachLine(text, [&](QStringView line) { lines.append(line); });
    return lines;
}

QString TStringUtility::Trim(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsControlOrSpace(text.at(begin)))
        ++begin;
    while (end > begin && IsControlOrSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}
