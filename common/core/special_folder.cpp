#include "core/special_folder.h"

#include "core/pelmora_error.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

enum class TPlace {
    None,       // virtual, or nothing like it under XDG
    ConfigHome, // $XDG_CONFIG_HOME
    Autostart,  // $XDG_CONFIG_HOME/autostart
    SystemAutostart,
    SystemApplications,
    Standard, // a QStandardPaths location
};

struct TFolderMapping
{
    TPlace place;
    QStandardPaths::StandardLocation location;
};

constexpr auto kNoLocation = QStandardPaths::HomeLocation; // unused with places other than Standard

constexpr TFolderMapping kFolders[] = {
    {TPlace::None, kNoLocation},                              // 0 ALTSTARTUP: an unlocalised alias only
    {TPlace::ConfigHome, kNoLocation},                        // 1 APPDATA
    {TPlace::None, kNoLocation},                              // 2 BITBUCKET
    {TPlace::None, kNoLocation},                              // 3 COMMON_ALTSTARTUP
    {TPlace::None, kNoLocation},                              // 4 COMMON_DESKTOPDIRECTORY
    {TPlace::None, kNoLocation},                              // 5 COMMON_FAVORITES
    {TPlace::SystemApplications, kNoLocation},                // 6 COMMON_PROGRAMS
    {TPlace::SystemApplications, kNoLocation},                // 7 COMMON_STARTMENU
    {TPlace::SystemAutostart, kNoLocation},                   // 8 COMMON_STARTUP
    {TPlace::None, kNoLocation},                              // 9 CONTROLS
    {TPlace::None, kNoLocation},                              // 10 COOKIES: each browser keeps its own
    {TPlace::Standard, QStandardPaths::DesktopLocation},      // 11 DESKTOP
    {TPlace::Standard, QStandardPaths::DesktopLocation},      // 12 DESKTOPDIRECTORY
    {TPlace::None, kNoLocation},                              // 13 DRIVES
    {TPlace::None, kNoLocation},                              // 14 FAVORITES
    {TPlace::Standard, QStandardPaths::FontsLocation},        // 15 FONTS
    {TPlace::None, kNoLocation},                              // 16 HISTORY
    {TPlace::None, kNoLocation},                              // 17 INTERNET
    {TPlace::Standard, QStandardPaths::GenericCacheLocation}, // 18 INTERNET_CACHE
    {TPlace::None, kNoLocation},                              // 19 NETHOOD
    {TPlace::None, kNoLocation},                              // 20 NETWORK
    {TPlace::Standard, QStandardPaths::DocumentsLocation},    // 21 PERSONAL
    {TPlace::None, kNoLocation},                              // 22 PRINTERS
    {TPlace::None, kNoLocation},                              // 23 PRINTHOOD
    {TPlace::Standard, QStandardPaths::ApplicationsLocation}, // 24 PROGRAMS
    {TPlace::None, kNoLocation},                              // 25 RECENT: a file under XDG, not a folder
    {TPlace::None, kNoLocation},                              // 26 SENDTO
    {TPlace::Standard, QStandardPaths::ApplicationsLocation}, // 27 STARTMENU: the menu is its applications
    {TPlace::Autostart, kNoLocation},                         // 28 STARTUP
    {TPlace::Standard, QStandardPaths::TemplatesLocation},    // 29 TEMPLATES
};
static_assert(std::size(kFolders) == 30);

// XDG: a relative path in these variables is invalid and is ignored.
QString AbsoluteFromEnvironment(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? value : QString();
}

// QDir::homePath() falls back to "/" without $HOME; that is no user's folder.
bool HasHome()
{
    return !AbsoluteFromEnvironment("HOME").isEmpty();
}

QString ConfigHome()
{
    if (QStandardPaths::isTestModeEnabled())
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString configured = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!configured.isEmpty())
        return configured;
    return HasHome() ? AbsoluteFromEnvironment("HOME") + u"/.config"_s : QString();
}

// The first absolute entry of a colon-separated XDG list, else its default.
QString FirstSystemFolder(const char *name, const QString &fallback)
{
    const QStringList entries = qEnvironmentVariable(name).split(u':', Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        if (QDir::isAbsolutePath(entry))
            return entry;
    }
    return fallback;
}

QString Resolve(const TFolderMapping &mapping)
{
    switch (mapping.place) {
    case TPlace::None:
        return {};
    case TPlace::ConfigHome:
        return ConfigHome();
    case TPlace::Autostart: {
        const QString config = ConfigHome();
        return config.isEmpty() ? QString() : config + u"/autostart"_s;
    }
    case TPlace::SystemAutostart:
        return FirstSystemFolder("XDG_CONFIG_DIRS", u"/etc/xdg"_s) + u"/autostart"_s;
    case TPlace::SystemApplications:
        return FirstSystemFolder("XDG_DATA_DIRS", u"/usr/local/share"_s) + u"/applications"_s;
    case TPlace::Standard:
        if (!HasHome())
            return {};
        return QStandardPaths::writableLocation(mapping.location);
    }
    return {};
}

} // namespace

QString TSpecialFolder::GetFolderPath(int kind)
{
    if (kind < 0 || kind >= int(std::size(kFolders)))
        throw EGeneralError(u"指定されたコードが見つかりません。"_s);
    const QString path = Resolve(kFolders[kind]);
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    return QDir::cleanPath(path); // also drops a trailing '/' and doubled ones
}
