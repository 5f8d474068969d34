#pragma once

#include <QDialog>
#include <QPair>
#include <QString>

class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

// "タグID一括設定": the five tag IDs from one prefix and one suffix. Closes with OK only when both can stand
// in an ID; the main window reads GetAffixes afterwards and fills its ID edits itself.
class TFormZentickIdSet : public QDialog
{
    Q_OBJECT

public:
    explicit TFormZentickIdSet(QWidget *owner);

    // (prefix, suffix) exactly as typed, untrimmed.
    QPair<QString, QString> GetAffixes() const;

private:
    void EditPrefixChange();
    void EditSuffixChange();
    void UpdateSample();
    void BtnOkClick();
    void ShowValidity(bool valid);

    QLineEdit *EditPrefix = nullptr;
    QLineEdit *EditSuffix = nullptr;
    QTableWidget *ValueListEditorSample = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
};
