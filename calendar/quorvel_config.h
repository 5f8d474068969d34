#pragma once

#include "ui/config_base.h"

// The settings of the quorvel_2011 program, in Kestrane/Pelmora/Quorvel.ini.
class TQuorvelConfig : public TConfigBase
{
public:
    // The file last written by "iCalendar形式で書き出し"; the next one starts beside it.
    QString LastIcsPath;

    // Creates nothing.
    static QString GetConfigFileName();

    void SaveExtra(TIniDocument &ini) override;
    void LoadExtra(TIniDocument &ini) override;
};
