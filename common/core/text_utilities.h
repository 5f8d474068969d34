#pragma once

#include <QByteArrayView>
#include <QFlags>
#include <QList>
#include <QString>

#include <type_traits>

// Small text operations shared by both programs. Every text is UTF-16 and positions count code units.
class TStringUtility
{
public:
    enum ReplaceFlag { rfReplaceAll = 0x1, rfIgnoreCase = 0x2 };
    Q_DECLARE_FLAGS(TReplaceFlags, ReplaceFlag)

    // Exact, case-sensitive search; only rfReplaceAll is looked at. The replacement is never searched again.
    static QString Replace(const QString &text, const QString &search, const QString &replacement,
                           TReplaceFlags flags);
    static QString RemoveLineBreaks(const QString &text);
    static QString TrimTrailingLineBreaks(const QString &text);
    // Whole-text match; \w takes letters and digits of every script whatever the process locale.
    static bool IsMatch(const QString &pattern, const QString &text);

    // Lines end at CR LF, a lone CR or a lone LF; a break at the very end starts no further line, and an empty
    // text has no lines. The views point into text.
    static QList<QStringView> SplitLines(QStringView text);
    // The same lines one by one, without a list of them; visit(QStringView) is called in order.
    template <typename Visit>
    static void ForEachLine(QStringView text, Visit &&visit) { ForEachLineIn(text, visit); }
    // The same over bytes of a code page whose multi-byte characters hold no CR or LF; visit(QByteArrayView).
    template <typename Visit>
    static void ForEachLine(QByteArrayView bytes, Visit &&visit) { ForEachLineIn(bytes, visit); }

    // Removes leading and trailing characters with codes 0 to 32 (unlike QString::trimmed, which follows
    // Unicode white space and keeps control characters).
    static QString Trim(const QString &text);
    static bool IsControlOrSpace(QChar c) { return c.unicode() <= 32; }
    // A character of a text or a byte of a code page text, as a number, for code that reads either.
    static char16_t CodeUnit(QChar c) { return c.unicode(); }
    static char16_t CodeUnit(char c) { return uchar(c); }

private:
    template <typename View, typename Visit>
    static void ForEachLineIn(View text, Visit &visit);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TStringUtility::TReplaceFlags)

template <typename View, typename Visit>
void TStringUtility::ForEachLineIn(View text, Visit &visit)
{
    using Char = std::remove_cv_t<typename View::value_type>;
    constexpr Char cr = Char(u'\r');
    constexpr Char lf = Char(u'\n');
    // The next CR and the next LF, each searched for again only once passed: a long line, or a file with one
    // kind of break, costs one vectorised scan instead of a test per character.
    const qsizetype length = text.size();
    qsizetype nextCr = -1;
    qsizetype nextLf = -1;
    qsizetype start = 0;
    while (start < length) {
        // Most lines are short: look at their first characters directly before a library search.
        qsizetype end = start;
        const qsizetype probeEnd = length - start > 64 ? start + 64 : length;
        while (end < probeEnd && text.at(end) != cr && text.at(end) != lf)
            ++end;
        if (end < probeEnd || end == length) {
            visit(text.sliced(start, end - start));
            start = (end + 1 < length && text.at(end) == cr && text.at(end + 1) == lf) ? end + 2 : end + 1;
            continue;
        }
        if (nextCr < start) {
            nextCr = text.indexOf(cr, start);
            if (nextCr < 0)
                nextCr = length;
        }
        if (nextLf < start) {
            nextLf = text.indexOf(lf, start);
            if (nextLf < 0)
                nextLf = length;
        }
        end = nextCr < nextLf ? nextCr : nextLf;
        visit(text.sliced(start, end - start));
        start = (end + 1 < length && text.at(end) == cr && text.at(end + 1) == lf) ? end + 2 : end + 1;
    }
}
