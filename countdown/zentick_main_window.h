#pragma once

#include "rules/ui/quorvel_holiday_dialog.h"
#include "ui/main_frame.h"
#include "zentick_config.h"
#include "zentick_project.h"
#include "zentick_script.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QWebEngineView;
class THolidayListModel;
class TRuleListPanel;

// The countdown program's only main window.
class TFormZentickMain : public TMainFrame
{
    Q_OBJECT

public:
    explicit TFormZentickMain(QWidget *parent = nullptr);
    ~TFormZentickMain() override;

    TZentickScript MakeScriptFromControls() const;
    const TZentickProject &Project() const { return m_project; }

    // The program's entry keys its one window per project file by it before any window exists.
    static QString ConfigFileName() { return TZentickConfig::GetConfigFileName(); }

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
    TPreviewBrowser::TPageBuild PreviewPage() override;
    QStringList DocumentState() const override;

private:
    void BuildControls();
    void BuildActions();
    void InitializeControls();
    void TrackEdits();
    QLineEdit *AddIdEdit(QWidget *page, const QString &name, const QString &label, const QString &hint);
    // Under each ID edit as the user types: characters an ID cannot hold, or no element of that ID in the texts.
    void ShowIdWarnings();
    void BuildBusinessDayPage();
    TRuleListPanel *AddRulePage(QTabWidget *pages, const QString &pageName, const QString &caption,
                                const QString &listName, THolidayListModel *model, const QString &panelName,
                                TFormQuorvelHoliday::TList list);
    bool RepeatDailyChosen() const;
    TZentickRepeat RepeatFromControls() const;
    // A daily countdown's texts follow the choice and the time of day for as long as they are the defaults.
    void ShowRepeat();
    void FollowDefaultTexts();
    // The user's choice of 毎日: a start after today comes back to today and a cut-off at midnight becomes a
    // usual one, so that the first cut-off is today's and the before-text can be reached.
    void StartDailyFromToday();
    // Back to a single deadline right after: the deadline as it was, unless it was changed meanwhile.
    void UndoStartFromToday();
    void RulesChanged();

    void ActionShowPreviewExecute();
    // The deadline as the page reads it, as a wall-clock time in Japan.
    QDateTime DeadlineInJapan() const;
    // For a daily countdown the next cut-off from the present, else (or when none comes) the deadline.
    QDateTime NextDeadlineInJapan() const;
    void ActionShowHtmlTagExecute();
    void ActionSetIdAllExecute();
    void ActionClosedDaysFromCalendarExecute();

    TZentickConfig m_config;
    TZentickProject m_project;

    QGroupBox *GroupBoxPeriod = nullptr;
    QDateEdit *DateTimePickerDate = nullptr;
    QTimeEdit *DateTimePickerTime = nullptr;
    QComboBox *ComboBoxRepeat = nullptr;
    QSpinBox *SpinEditShipDays = nullptr;
    QTabWidget *PageControlHtmlProperty = nullptr;
    QTabWidget *PageControlHtml = nullptr;
    QLineEdit *EditIdDay = nullptr;
    QLineEdit *EditIdHour = nullptr;
    QLineEdit *EditIdMinute = nullptr;
    QLineEdit *EditIdSec = nullptr;
    QLineEdit *EditIdRoot = nullptr;
    std::vector<std::pair<QLineEdit *, QLabel *>> m_idWarnings; // each ID edit with its warning
    QTableWidget *ValueListEditorTimeText = nullptr;
    QPlainTextEdit *MemoBefore = nullptr;
    QPlainTextEdit *MemoAfter = nullptr;
    QPlainTextEdit *MemoNoScript = nullptr;
    QPlainTextEdit *MemoClosed = nullptr;
    QWidget *TabSheetClosed = nullptr;
    QWebEngineView *CppWebBrowser1 = nullptr;
    QWidget *TabSheetBusinessDays = nullptr;
    QTabWidget *PageControlClosedDays = nullptr;
    // The lists as edited: they reach the project only when it is saved, as the other controls' values do.
    THolidayList m_closedDays;
    THolidayList m_openDays;
    THolidayListModel *m_closedDayModel = nullptr;
    THolidayListModel *m_openDayModel = nullptr;
    TRuleListPanel *m_closedDayPage = nullptr;
    TRuleListPanel *m_openDayPage = nullptr;
    // The choice and time of day the texts in the memos were last the defaults of.
    bool m_textsDaily = false;
    QTime m_textsTime;
    // While a project's values go into the controls: they are not the user's choices.
    bool m_showingProject = false;
    // The deadline before and after StartDailyFromToday moved it, until the next project or move.
    struct TMovedDeadline
    {
        QDate FromDate;
        QTime FromTime;
        QDate ToDate;
        QTime ToTime;
    };
    std::optional<TMovedDeadline> m_movedDeadline;

    QAction *ActionShowPreview = nullptr;
    QAction *ActionShowHtmlTag = nullptr;
    QAction *ActionSetIdAll = nullptr;
    QAction *ActionClosedDayInsert = nullptr;
    QAction *ActionClosedDayUpdate = nullptr;
    QAction *ActionClosedDayDelete = nullptr;
    QAction *ActionClosedDayImport = nullptr;
    QAction *ActionOpenDayInsert = nullptr;
    QAction *ActionOpenDayUpdate = nullptr;
    QAction *ActionOpenDayDelete = nullptr;
    QAction *ActionOpenDayImport = nullptr;
    QAction *ActionClosedDaysFromCalendar = nullptr;
};
