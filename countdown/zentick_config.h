#pragma once

#include "ui/config_base.h"

// The settings of the zentick_2011 program, in Kestrane/Pelmora/Zentick.ini; it keeps nothing beyond the base.
class TZentickConfig : public TConfigBase
{
public:
    // Creates nothing.
    static QString GetConfigFileName();

    void SaveExtra(TIniDocument &ini) override;
    void LoadExtra(TIniDocument &ini) override;
};
