#pragma once

#include <QDialog>

class QCheckBox;
class QTabWidget;
class TConfigBase;

// "全般設定": the three start-up and tray options. Its check boxes are its only state: the caller loads them,
// runs the dialog and, on OK, saves them back and writes the settings file.
class TFormConfigGeneral : public QDialog
{
    Q_OBJECT

public:
    explicit TFormConfigGeneral(QWidget *owner);

    void LoadFromConfig(const TConfigBase &config);
    void SaveToConfig(TConfigBase &config) const;

private:
    QTabWidget *PageControl1 = nullptr;
    QCheckBox *CheckBoxProjectFileRestore = nullptr;
    QCheckBox *CheckBoxWindowPositionRestore = nullptr;
    QCheckBox *CheckBoxInTaskTray = nullptr;
    QCheckBox *CheckBoxPreviewFollowsTyping = nullptr;
};
