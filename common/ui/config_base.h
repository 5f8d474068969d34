#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TIniDocument;

// The per-user settings of one program, read and written whole as one INI file. The frame and the general
// settings dialog read and write the fields directly; subclasses fix the file and may keep more settings
// through SaveExtra and LoadExtra.
class TConfigBase
{
public:
    bool WindowPositionRestore = false;
    // The window's normal (restored) rectangle: Right holds its width and Bottom its height, as the keys of the
    // file have always been named.
    int WindowPositionLeft = 0;
    int WindowPositionTop = 0;
    int WindowPositionRight = 800;
    int WindowPositionBottom = 600;
    int WindowState = 0; // 0 normal, 1 minimised, 2 maximised; nothing else
    QStringList History; // most recent first, no two entries equal without regard to case
    bool ProjectFileRestore = false;
    QString LastProjectFile;
    bool InTaskTray = false;
    bool PreviewFollowsTyping = true; // the preview is rebuilt shortly after each edit
    // The files last chosen in each file dialog; the next one starts beside them, also after a restart.
    QString LastOpenPath;
    QString LastImportPath;
    QString LastCalendarPath;
    QString LastTagPath; // of any project

    // The HTML tag last saved for a project and the character code last chosen for it.
    struct TTagPlace
    {
        QString TagPath;
        int Encoding = -1; // none chosen yet
    };
    static constexpr int MaxTagPlaces = 20; // the most recent projects'
    TTagPlace TagPlace(const QString &projectFile) const;
    // Puts the project first; the oldest beyond MaxTagPlaces go.
    void SetTagPlace(const QString &projectFile, const TTagPlace &place);

    TConfigBase() = default;
    virtual ~TConfigBase() = default;
    TConfigBase(const TConfigBase &) = delete;
    TConfigBase &operator=(const TConfigBase &) = delete;

    // Creates the missing folders first; when that fails, warns "設定ファイルを保存するためのフォルダの作成に
    // 失敗しました。" and writes nothing. Keys and sections it does not know stay; raises EFileOpenError or
    // EFileCreateError when the file cannot be read or written.
    virtual void SaveToFile(const QString &fileName);
    // A missing file or key gives the defaults; raises EFileOpenError when the file cannot be read.
    virtual void LoadFromFile(const QString &fileName);
    // Puts the path first; an entry equal to it without regard to case goes.
    virtual void AddHistory(const QString &fileName);
    virtual void RestoreFormPosition(QWidget *form);
    virtual void StoreFormPosition(QWidget *form);
    // The entry when its file exists; an entry whose file is gone is removed and gives an empty text, as does an
    // index out of range.
    virtual QString GetHistory(int index);
    virtual int DefaultWidth() const { return 800; }
    virtual int DefaultHeight() const { return 600; }
    virtual void SaveExtra(TIniDocument &ini);
    virtual void LoadExtra(TIniDocument &ini);

    // A failure that nobody could be told of when it happened (a session's end that allows no question), kept
    // for the next start: beside the settings file, or in the per-user state folder ($XDG_STATE_HOME) when the
    // settings folder cannot be written. False when neither takes it.
    static bool KeepStartupNotice(const QString &configFileName, const QString &text);
    // The notice kept for this settings file, gone from the disk once read; empty when there is none.
    static QString TakeStartupNotice(const QString &configFileName);

protected:
    // fileName under the program's settings folder, Kestrane/Pelmora in the per-user configuration folder.
    static QString ConfigFileNameFor(const QString &fileName);

private:
    QList<std::pair<QString, TTagPlace>> m_tagPlaces; // most recent first
};
