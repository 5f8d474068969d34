#include "quorvel_config.h"

#include "core/ini_document.h"

using namespace Qt::StringLiterals;

namespace {

// Beside the other dialogs' files.
const QString kDialogs = u"DIALOGS"_s;
const QString kLastIcsPath = u"LastIcsPath"_s;

} // namespace

QString TQuorvelConfig::GetConfigFileName()
{
    return ConfigFileNameFor(u"Quorvel.ini"_s);
}

void TQuorvelConfig::SaveExtra(TIniDocument &ini)
{
    // Only once used, as the base writes its dialogs' files.
    if (LastIcsPath.isEmpty())
        ini.RemoveKey(kDialogs, kLastIcsPath);
    else
        ini.WriteString(kDialogs, kLastIcsPath, LastIcsPath);
}

void TQuorvelConfig::LoadExtra(TIniDocument &ini)
{
    LastIcsPath = ini.ReadString(kDialogs, kLastIcsPath, QString());
}
