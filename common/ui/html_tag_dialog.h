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

    // Where ファイルに保存 starts; empty: the documents folder.
    void SetSaveFolder(const QString &folder) { m_saveFolder = folder; }
    int EncodingIndex() const;
    void SetEncodingIndex(int index); // out of range: left as it is
    // The file the tag was last written to while the dialog was open; empty when it was not.
    const QString &SavedPath() const { return m_savedPath; }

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
    // The page loads the common script from its own folder: offered there when missing.
    void OfferCommonScript(const QString &tagPath);
    // Wide and tall enough for the first lines of the tag, within the screen.
    void FitToTag();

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
    QString m_saveFolder;
    QString m_savedPath;
};
