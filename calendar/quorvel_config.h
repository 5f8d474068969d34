#pragma once

#include "ui/config_base.h"

// The settings of the quorvel_2011 program, in Kestrane/Pelmora/Quorvel.ini; it keeps nothing beyond the base.
class TQuorvelConfig : public TConfigBase
{
public:
    // Creates nothing.
    static QString GetConfigFileName();

    void SaveExtra(TIniDocument &ini) override;
    void LoadExtra(TIniDocument &ini) override;
};
