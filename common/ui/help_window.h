#pragma once

#include <QString>

class QWidget;

// The program's help book, <program>.qch beside the executable, shown in the program's one help window.
// The book maps the topic numbers of the dialogs to pages through the identifiers "topic-<number>".
class TPelmoraHelp
{
public:
    static QString HelpFilePath();

    // Both raise EGeneralError when the help file is missing or unreadable.
    static void ShowContents(QWidget *parent);
    static void ShowTopic(QWidget *parent, int topic);
};
