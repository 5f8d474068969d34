#pragma once

#include <QFlags>
#include <QList>
#include <QString>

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

    // Removes leading and trailing characters with codes 0 to 32 (unlike QString::trimmed, which follows
    // Unicode white space and keeps control characters).
    static QString Trim(const QString &text);
    static bool IsControlOrSpace(QChar c) { return c.unicode() <= 32; }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TStringUtility::TReplaceFlags)
