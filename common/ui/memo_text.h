#pragma once

#include <QString>

class QPlainTextEdit;

// A memo's text with its lines joined by CR LF, and exactly as it was set while nobody edits it:
// QPlainTextEdit's toPlainText() would turn no-break spaces into spaces and know only LF.
class TMemoText
{
public:
    static void Set(QPlainTextEdit *memo, const QString &text);
    static QString Get(const QPlainTextEdit *memo);
};
