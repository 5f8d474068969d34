#pragma once

#include <QString>

// The shell's special folders, numbered in the alphabetical order of their Windows identifiers, mapped to their
// XDG places. Folders with no place in the file system (recycle bin, drives, network, printers, ...) and those
// that XDG does not have give an empty text.
enum TSpecialFolderKind {
    sfAltStartup = 0,
    sfAppData = 1,
    sfBitBucket = 2,
    sfCommonAltStartup = 3,
    sfCommonDesktopDirectory = 4,
    sfCommonFavorites = 5,
    sfCommonPrograms = 6,
    sfCommonStartMenu = 7,
    sfCommonStartup = 8,
    sfControls = 9,
    sfCookies = 10,
    sfDesktop = 11,
    sfDesktopDirectory = 12,
    sfDrives = 13,
    sfFavorites = 14,
    sfFonts = 15,
    sfHistory = 16,
    sfInternet = 17,
    sfInternetCache = 18,
    sfNetHood = 19,
    sfNetwork = 20,
    sfPersonal = 21,
    sfPrinters = 22,
    sfPrintHood = 23,
    sfPrograms = 24,
    sfRecent = 25,
    sfSendTo = 26,
    sfStartMenu = 27,
    sfStartup = 28,
    sfTemplates = 29,
};

class TSpecialFolder
{
public:
    // The folder's path without a trailing '/' (the root stays "/"), or empty when it has none. Per-user folders
    // are empty when $HOME is not an absolute path. A kind outside 0 to 29 raises EGeneralError
    // "指定されたコードが見つかりません。".
    static QString GetFolderPath(int kind);
};
