#pragma once

#include <QFrame>

class QAction;
class QLabel;
class QPushButton;

// A message that stays where it is shown until the user closes it or it no longer applies, unlike a status
// text, which the next hint the pointer crosses replaces: a warning icon, the text, an optional button for the
// command that resolves it, and 閉じる.
class TMessageBar : public QFrame
{
    Q_OBJECT

public:
    explicit TMessageBar(QWidget *parent = nullptr);

    // The button runs action; caption is the button's own, without a letter, since the action's letter
    // already belongs to a button of its own. No action: no button.
    void ShowMessage(const QString &text, QAction *action = nullptr, const QString &caption = {});
    void HideMessage();
    QString Text() const;

signals:
    // The user closed it.
    void Closed();

private:
    QLabel *m_text;
    QPushButton *m_action;
    QPushButton *m_close;
    QMetaObject::Connection m_actionConnection;
};
