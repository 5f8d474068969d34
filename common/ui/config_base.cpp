#include "ui/config_base.h"

#include "core/comma_text.h"
#include "core/file_utility.h"
#include "core/ini_document.h"
#include "core/pelmora_error.h"
#include "core/special_folder.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

const QString kSystem = u"SYSTEM"_s;
const QString kStartup = u"STARTUP"_s;
const QString kDialogs = u"DIALOGS"_s;

bool SameFileName(const QString &a, const QString &b)
{
    // Case folding of the whole of Unicode, the same whatever the process locale.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

qsizetype IndexOfSameFileName(const QStringList &list, const QString &fileName)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (SameFileName(list.at(i), fileName))
            return i;
    }
    return -1;
}

// The places of a settings file's notice, in the order they are tried. The state folder takes it when the
// settings folder is read-only or full, and the next start finds it there whatever the settings folder is then.
QStringList StartupNoticePaths(const QString &configFileName)
{
    const QFileInfo config(configFileName);
    const QString name = config.completeBaseName() + u"-notice.txt"_s;
    QStringList paths{config.dir().filePath(name)};
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) {
        const QString home = qEnvironmentVariable("HOME");
        state = QDir::isAbsolutePath(home) ? home + u"/.local/state"_s : QString();
    }
    if (!state.isEmpty())
        paths.append(state + u"/Kestrane/Pelmora/"_s + name);
    return paths;
}

} // namespace

void TConfigBase::SaveToFile(const QString &fileName)
{
    const QString folder = QFileInfo(fileName).path();
    if (!QDir().mkpath(folder)) {
        TDialogs::Warning(QApplication::activeWindow(),
                          u"設定ファイルを保存するためのフォルダの作成に失敗しました。"_s);
        return;
    }
    TIniDocument ini = TIniDocument::FromFile(fileName);
    ini.WriteInteger(kSystem, u"Version"_s, 0);
    ini.WriteBool(kStartup, u"WindowPositionRestore"_s, WindowPositionRestore);
    ini.WriteInteger(kStartup, u"WindowPositionLeft"_s, WindowPositionLeft);
    ini.WriteInteger(kStartup, u"WindowPositionRight"_s, WindowPositionRight);
    ini.WriteInteger(kStartup, u"WindowPositionTop"_s, WindowPositionTop);
    ini.WriteInteger(kStartup, u"WindowPositionBottom"_s, WindowPositionBottom);
    ini.WriteInteger(kStartup, u"WindowState"_s, WindowState);
    ini.WriteString(kStartup, u"HISTORY"_s, TCommaText::Encode(History));
    ini.WriteBool(kStartup, u"ProjectFileRestore"_s, ProjectFileRestore);
    ini.WriteString(kStartup, u"LastProjectFile"_s, LastProjectFile);
    ini.WriteBool(kStartup, u"InTaskTray"_s, InTaskTray);
    ini.WriteBool(kStartup, u"PreviewFollowsTyping"_s, PreviewFollowsTyping);
    // Only what was used, so that settings of a user who never opened a dialog stay as they were.
    const auto write = [&ini](const QString &key, const QString &value) {
        if (value.isEmpty())
            ini.RemoveKey(kDialogs, key);
        else
            ini.WriteString(kDialogs, key, value);
    };
    write(u"LastOpenPath"_s, LastOpenPath);
    write(u"LastImportPath"_s, LastImportPath);
    write(u"LastCalendarPath"_s, LastCalendarPath);
    write(u"LastTagPath"_s, LastTagPath);
    // Three lists of one length, so that a path may hold any character.
    QStringList projects;
    QStringList tags;
    QStringList encodings;
    for (const auto &[project, place] : m_tagPlaces) {
        if (project.isEmpty())
            continue; // an unnamed project's choice lives as long as the window
        projects << project;
        tags << place.TagPath;
        encodings << QString::number(place.Encoding);
    }
    write(u"TagProjects"_s, projects.isEmpty() ? QString() : TCommaText::Encode(projects));
    write(u"TagPaths"_s, projects.isEmpty() ? QString() : TCommaText::Encode(tags));
    write(u"TagEncodings"_s, projects.isEmpty() ? QString() : TCommaText::Encode(encodings));
    SaveExtra(ini);
    ini.SaveToFile(fileName);
}

void TConfigBase::LoadFromFile(const QString &fileName)
{
    TIniDocument ini = TIniDocument::FromFile(fileName);
    WindowPositionRestore = ini.ReadBool(kStartup, u"WindowPositionRestore"_s, false);
    WindowPositionLeft = ini.ReadInteger(kStartup, u"WindowPositionLeft"_s, 0);
    WindowPositionRight = ini.ReadInteger(kStartup, u"WindowPositionRight"_s, DefaultWidth());
    WindowPositionTop = ini.ReadInteger(kStartup, u"WindowPositionTop"_s, 0);
    WindowPositionBottom = ini.ReadInteger(kStartup, u"WindowPositionBottom"_s, DefaultHeight());
    WindowState = ini.ReadInteger(kStartup, u"WindowState"_s, 0);
    if (WindowState < 0 || WindowState > 2)
        WindowState = 0;
    History = TCommaText::Decode(ini.ReadString(kStartup, u"HISTORY"_s, QString()));
    ProjectFileRestore = ini.ReadBool(kStartup, u"ProjectFileRestore"_s, false);
    LastProjectFile = ini.ReadString(kStartup, u"LastProjectFile"_s, QString());
    InTaskTray = ini.ReadBool(kStartup, u"InTaskTray"_s, false);
    PreviewFollowsTyping = ini.ReadBool(kStartup, u"PreviewFollowsTyping"_s, true);
    LastOpenPath = ini.ReadString(kDialogs, u"LastOpenPath"_s, QString());
    LastImportPath = ini.ReadString(kDialogs, u"LastImportPath"_s, QString());
    LastCalendarPath = ini.ReadString(kDialogs, u"LastCalendarPath"_s, QString());
    LastTagPath = ini.ReadString(kDialogs, u"LastTagPath"_s, QString());
    const QStringList projects = TCommaText::Decode(ini.ReadString(kDialogs, u"TagProjects"_s, QString()));
    const QStringList tags = TCommaText::Decode(ini.ReadString(kDialogs, u"TagPaths"_s, QString()));
    const QStringList encodings = TCommaText::Decode(ini.ReadString(kDialogs, u"TagEncodings"_s, QString()));
    m_tagPlaces.clear();
    for (qsizetype i = 0; i < projects.size() && m_tagPlaces.size() < MaxTagPlaces; ++i) {
        bool ok = false;
        const int encoding = encodings.value(i).toInt(&ok);
        m_tagPlaces.append({projects.at(i), TTagPlace{tags.value(i), ok ? encoding : -1}});
    }
    LoadExtra(ini);
}

TConfigBase::TTagPlace TConfigBase::TagPlace(const QString &projectFile) const
{
    for (const auto &[project, place] : m_tagPlaces) {
        if (SameFileName(project, projectFile))
            return place;
    }
    return {};
}

void TConfigBase::SetTagPlace(const QString &projectFile, const TTagPlace &place)
{
    m_tagPlaces.removeIf([&](const auto &entry) { return SameFileName(entry.first, projectFile); });
    m_tagPlaces.prepend({projectFile, place});
    while (m_tagPlaces.size() > MaxTagPlaces)
        m_tagPlaces.removeLast();
}

void TConfigBase::AddHistory(const QString &fileName)
{
    for (qsizetype i = IndexOfSameFileName(History, fileName); i >= 0; i = IndexOfSameFileName(History, fileName))
        History.removeAt(i);
    History.prepend(fileName);
}

QString TConfigBase::GetHistory(int index)
{
    if (index < 0 || index >= History.size())
        return {};
    const QString entry = History.at(index);
    if (QFileInfo(entry).isFile())
        return entry;
    const qsizetype first = IndexOfSameFileName(History, entry);
    if (first >= 0)
        History.removeAt(first);
    return {};
}

void TConfigBase::RestoreFormPosition(QWidget *form)
{
    if (!WindowPositionRestore)
        return;
    // Both rectangles are the window's own, without its frame, as StoreFormPosition takes them.
    form->setGeometry(WindowPositionLeft, WindowPositionTop, WindowPositionRight, WindowPositionBottom);
    const Qt::WindowStates others =
        form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    switch (WindowState) {
    case 1:
        form->showMinimized();
        break;
    case 2:
        form->setWindowState(others | Qt::WindowMaximized);
        break;
    default:
        form->setWindowState(others);
        break;
    }
}

void TConfigBase::StoreFormPosition(QWidget *form)
{
    const Qt::WindowStates state = form->windowState();
    if (state & Qt::WindowMinimized)
        WindowState = 1;
    else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        WindowState = 2;
    else
        WindowState = 0;
    // The normal rectangle is what the window comes back to; a window made maximised before it was ever shown
    // has none, and then its current bounds are the best there is.
    QRect bounds = WindowState == 0 ? form->geometry() : form->normalGeometry();
    if (!bounds.isValid())
        bounds = form->geometry();
    WindowPositionLeft = bounds.left();
    WindowPositionTop = bounds.top();
    WindowPositionRight = bounds.width();
    WindowPositionBottom = bounds.height();
}

bool TConfigBase::KeepStartupNotice(const QString &configFileName, const QString &text)
{
    for (const QString &path : StartupNoticePaths(configFileName)) {
        try {
            if (!QDir().mkpath(QFileInfo(path).path()))
                continue;
            TFileUtility::WriteFile(path, text.toUtf8());
            return true;
        } catch (const EPelmoraError &) {
            // on to the next place
        }
    }
    return false;
}

QString TConfigBase::TakeStartupNotice(const QString &configFileName)
{
    QString text;
    for (const QString &path : StartupNoticePaths(configFileName)) {
        if (!QFileInfo(path).isFile())
            continue;
        try {
            if (text.isEmpty())
                text = QString::fromUtf8(TFileUtility::ReadFile(path));
        } catch (const EPelmoraError &) {
            // an unreadable notice is dropped like a read one
        }
        QFile::remove(path);
    }
    return text;
}

void TConfigBase::SaveExtra(TIniDocument &) {}

void TConfigBase::LoadExtra(TIniDocument &) {}

QString TConfigBase::ConfigFileNameFor(const QString &fileName)
{
    QString folder = TSpecialFolder::GetFolderPath(sfAppData);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + u"Kestrane/Pelmora/"_s + fileName;
}
