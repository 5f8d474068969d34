#include "quorvel_config.h"

using namespace Qt::StringLiterals;

QString TQuorvelConfig::GetConfigFileName()
{
    return ConfigFileNameFor(u"Quorvel.ini"_s);
}

void TQuorvelConfig::SaveExtra(TIniDocument &) {}

void TQuorvelConfig::LoadExtra(TIniDocument &) {}
