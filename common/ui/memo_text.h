#pragma once

#include <QString>

class QPlainTextEdit;

// A memo's text with its lines joined by CR LF, and exactly as it was set while nobody edits it:
// QPlainTextEdit's toPlainText() would turn no-break spaces into spaces and know only LF.
class TMemoText
{
public:
    // Longer texts are not put into the memo: it lays a line out whole and keeps a block for every line, which
    // for a text of many megabytes takes many times its size and freezes the window for seconds or minutes. The
    // memo then says so, read-only, and Get gives the text back as it was set.
    static constexpr qsizetype MaxShownLength = 1024 * 1024;

    static void Set(QPlainTextEdit *memo, const QString &text);
    static QString Get(const QPlainTextEdit *memo);
};
