#include "zentick_config.h"

using namespace Qt::StringLiterals;

QString TZentickConfig::GetConfigFileName()
{
    return ConfigFileNameFor(u"Zentick.ini"_s);
}

void TZentickConfig::SaveExtra(TIniDocument &) {}

void TZentickConfig::LoadExtra(TIniDocument &) {}
