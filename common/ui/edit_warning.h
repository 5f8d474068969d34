#pragma once

#include <QString>

class QLabel;
class QWidget;

// The small warnings shown beside an edit while its text looks wrong, updated as the user types.
class TEditWarning
{
public:
    // Hidden until Show() is given a text; name is the label's object name.
    static QLabel *Make(QWidget *parent, const QString &name);
    // An empty text hides the label.
    static void Show(QLabel *label, const QString &text);

    // The warning for an element ID (as the page will use it, trimmed) that holds a character beyond ASCII:
    // almost always the input method left on from the last Japanese text, since a window has one input
    // context for all its edits. Empty for an ID without such a character.
    static QString IdCharacters(QStringView id);
};
