#pragma once

#include "main_frame.h"
#include "zentick_config.h"
#include "zentick_project.h"
#include "zentick_script.h"

#include <array>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QWebEngineView;

// The countdown program's only main window.
class TFormZentickMain : public TMainFrame
{
    Q_OBJECT

public:
    explicit TFormZentickMain(QWidget *parent = nullptr);

    TZentickScript MakeScriptFromControls() const;
    const TZentickProject &Project() const { return m_project; }

    static constexpr int DesignWidth = 860;
    static constexpr int DesignHeight = 640;

protected:
    void ResetProject() override { m_project = TZentickProject(); }
    void LoadProject(const QString &path) override { m_project.Load(path); }
    void SaveProject(const QString &path) override { m_project.Save(path); }
    QString ProjectFileName() const override { return m_project.FileName; }
    // Ends with a preview, so that every new or opened project is shown at once.
    void ProjectToControls() override;
    void ControlsToProject() override;
    QString PreviewPage() override;
    QStringList DocumentState() const override;

private:
    void BuildControls();
    void BuildActions();
    void InitializeControls();
    void TrackEdits();
    QLineEdit *AddIdEdit(QWidget *page, const QString &name, const QString &label, const QString &hint);

    void ActionShowPreviewExecute();
    // The deadline as the page reads it, as a wall-clock time in Japan.
    QDateTime DeadlineInJapan() const;
    void ActionShowHtmlTagExecute();
    void ActionSetIdAllExecute();

    TZentickConfig m_config;
    TZentickProject m_project;

    QDateEdit *DateTimePickerDate = nullptr;
    QTimeEdit *DateTimePickerTime = nullptr;
    QTabWidget *PageControlHtmlProperty = nullptr;
    QTabWidget *PageControlHtml = nullptr;
    QLineEdit *EditIdDay = nullptr;
    QLineEdit *EditIdHour = nullptr;
    QLineEdit *EditIdMinute = nullptr;
    QLineEdit *EditIdSec = nullptr;
    QLineEdit *EditIdRoot = nullptr;
    QTableWidget *ValueListEditorTimeText = nullptr;
    QPlainTextEdit *MemoBefore = nullptr;
    QPlainTextEdit *MemoAfter = nullptr;
    QPlainTextEdit *MemoNoScript = nullptr;
    QWebEngineView *CppWebBrowser1 = nullptr;

    QAction *ActionShowPreview = nullptr;
    QAction *ActionShowHtmlTag = nullptr;
    QAction *ActionSetIdAll = nullptr;
};
