#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// "バージョン情報": the application title and the version texts of the program's own version resource.
// Without a version resource TkAppInfo's error leaves the constructor and no box is made.
class TFormAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAboutBox(QWidget *owner);

private:
    QFrame *Panel1 = nullptr;
    QLabel *ProgramIcon = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Copyright = nullptr;
    QLabel *Comments = nullptr;
    QPushButton *OKButton = nullptr;
};
