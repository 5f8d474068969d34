#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QComboBox;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;
class TPelmoraBase;

// "HTMLタグ作成": shows the generated tag for the chosen character code, copies it and saves it in that code.
// The generator is borrowed: the caller keeps it alive and unchanged until the dialog is destroyed, since every
// change of the character code asks it again.
class TFormHtmlTag : public QDialog
{
    Q_OBJECT

public:
    TFormHtmlTag(QWidget *owner, const TPelmoraBase &generator);

protected:
    bool event(QEvent *event) override;

private:
    QAction *AddToolAction(const QString &name, const QString &caption, const QString &buttonCaption,
                           const QString &hint);

    void ComboBoxEncodingChange();
    void ActionFileSelectAllExecute();
    void ActionFileCopyToClipboardExecute();
    void ActionFileSaveToExecute();
    void ActionHelpExecute();

    QToolBar *ActionToolBar1 = nullptr;
    QAction *ActionFileSelectAll = nullptr;
    QAction *ActionFileCopyToClipboard = nullptr;
    QAction *ActionFileSaveTo = nullptr;
    QAction *ActionHelp = nullptr;
    QWidget *PanelEncoding = nullptr;
    QComboBox *ComboBoxEncoding = nullptr;
    QPlainTextEdit *MemoTag = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    const TPelmoraBase &m_generator;
    // The text as generated: the memo turns CR LF into its own line breaks, and this is what gets saved.
    QString m_tagText;
};
