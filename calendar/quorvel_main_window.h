#pragma once

#include "quorvel_config.h"
#include "quorvel_day_click.h"
#include "quorvel_project.h"
#include "quorvel_script.h"
#include "rules/ui/quorvel_holiday_dialog.h"
#include "ui/main_frame.h"

#include <QPointer>
#include <functional>

class QGridLayout;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QUrlQuery;
class QWebEngineView;
class THolidayListModel;
class TRuleListPanel;

// The calendar program's only main window. The rule lists are edited in the project at once; the ten texts stay
// in the edits until the project is saved.
class TFormQuorvelMain : public TMainFrame
{
    Q_OBJECT

public:
    // Raises the project's error when data/holidays.csv cannot be read: the program then ends.
    explicit TFormQuorvelMain(QWidget *parent = nullptr);
    ~TFormQuorvelMain() override;

    TQuorvelScript MakeScriptFromControls() const;
    const TQuorvelProject &Project() const { return m_project; }

    // The program's entry keys its one window per project file by it before any window exists.
    static QString ConfigFileName() { return TQuorvelConfig::GetConfigFileName(); }

    static constexpr int DesignWidth = 720;
    static constexpr int DesignHeight = 640;

protected:
    // Built whole before it replaces anything: an unreadable data/holidays.csv leaves the window as it was.
    void ResetProject() override;
    void LoadProject(const QString &path) override;
    void SaveProject(const QString &path) override { m_project.Save(path); }
    QString ProjectFileName() const override { return m_project.FileName; }
    // No preview here: only the start-up step and the preview command show the calendar.
    void ProjectToControls() override;
    void ControlsToProject() override;
    TPreviewBrowser::TPageBuild PreviewPage() override;
    QStringList DocumentState() const override;
    void AfterStartup() override { ActionHtmlPreviewExecute(); }

private:
    void BuildControls();
    void BuildActions();
    TRuleListPanel *AddRulePage(const QString &pageName, const QString &caption, const QString &listName,
                                THolidayListModel *model, const QString &panelName, TFormQuorvelHoliday::TList list);
    QAction *AddDocumentAction(const QString &name, const QString &category, const QString &caption,
                               const QString &hint, const QKeySequence &shortcut = {});
    void BuildLayoutPage();
    TQuorvelLayout LayoutFromControls() const;
    QLineEdit *AddLabelledEdit(QWidget *page, QGridLayout *layout, int row, int column, const QString &name,
                               const QString &label);

    // The warning a new or opened project gets when its dated closed days stop after this year; empty otherwise.
    static QString HolidayYearWarning(const THolidayList &closedDays, int currentYear);
    // Above the closed days, where it stays until the user closes it or adds the holidays.
    void ShowHolidayYearWarning();
    // Under the edit, in the row the layout keeps free below it.
    void AddIdWarning(QWidget *page, QGridLayout *layout, QLineEdit *edit);
    bool CheckTagIds();

    // Both lists replaced in the project at once, as new and open do.
    void ReplaceLists(const std::function<void()> &change);
    // After every change of a list, also by undo; the lists themselves may be far too long to compare on every
    // key press, so DocumentState holds their revisions.
    void RulesChanged();
    QString ListState() const;

    void ActionHtmlPreviewExecute();
    void ActionShowHtmlTagExecute();
    // Not an edit: the project and its undo steps stay as they were.
    void ActionFileExportIcsExecute();
    // The project file's name without its extension; a name of its own for a project never saved.
    QString CalendarName() const;
    void ActionHolidayInsertExecute();
    void ActionHolidayUpdateExecute();
    void ActionHolidayDeleteExecute();
    void ActionHolidayImportExecute();
    void ActionNationalHolidayInsertExecute();
    // Adds the one rule of every national holiday, unless the closed days hold it already.
    void AddNationalRule();
    // The legend edit filled with the kinds the closed days use and today's status.
    void FillKindLegend();
    void ActionExceptionalHolidayInsertExecute();
    void ActionExceptionalHolidayUpdateExecute();
    void ActionExceptionalHolidayDeleteExecute();
    void ActionExceptionalHolidayImportExecute();

    // A day clicked in the preview: its menu under the day's cell.
    void PreviewMessage(const QUrlQuery &query);
    // The rules changed for the day, the list of the rule shown, the preview at once.
    void ApplyDayChoice(const QDate &date, TDayChoice choice);

    TQuorvelConfig m_config;
    TQuorvelProject m_project;

    QTabWidget *PageControl1 = nullptr;
    THolidayListModel *m_holidayModel = nullptr;
    THolidayListModel *m_exceptionModel = nullptr;
    // The two pages differ only in the rule a new entry starts with.
    TRuleListPanel *m_holidayPage = nullptr;
    TRuleListPanel *m_exceptionPage = nullptr;
    QLineEdit *EditTagIdPrevMonth = nullptr;
    QLineEdit *EditTagIdNextMonth = nullptr;
    QLineEdit *EditTagIdPresentMonth = nullptr;
    QLineEdit *EditTagIdYear = nullptr;
    QLineEdit *EditTagIdMonth = nullptr;
    QLineEdit *EditTagIdDays = nullptr;
    QLineEdit *EditCssCalendarWidth = nullptr;
    QLineEdit *EditTextPrevMonth = nullptr;
    QLineEdit *EditTextNextMonth = nullptr;
    QLineEdit *EditTextPresentMonth = nullptr;
    QSpinBox *SpinEditLayoutMonths = nullptr;
    QComboBox *ComboBoxLayoutWeekStart = nullptr;
    QLineEdit *EditLayoutLegend = nullptr;
    QCheckBox *CheckBoxLayoutShowNames = nullptr;
    QPushButton *ButtonKindLegend = nullptr;
    QWebEngineView *CppWebBrowser1 = nullptr;
    QPointer<QMenu> m_dayMenu;

    QAction *ActionHolidayInsert = nullptr;
    QAction *ActionHolidayUpdate = nullptr;
    QAction *ActionHolidayDelete = nullptr;
    QAction *ActionHolidayImport = nullptr;
    QAction *ActionNationalHolidayInsert = nullptr;
    QAction *ActionExceptionalHolidayInsert = nullptr;
    QAction *ActionExceptionalHolidayUpdate = nullptr;
    QAction *ActionExceptionalHolidayDelete = nullptr;
    QAction *ActionExceptionalHolidayImport = nullptr;
    QAction *ActionHtmlPreview = nullptr;
    QAction *ActionShowHtmlTag = nullptr;
    QAction *ActionFileExportIcs = nullptr;
};
