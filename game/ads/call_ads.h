#pragma once
// Lets scene buttons reach the ads controller; each does nothing while there is none.

#include "engine/core/component.h"

class Call_ADS : public Component {
public:
    void BT_Show_Banner_ADS();
    void BT_HideBanner_ADS();
    void BT_Show_Int_ADS();
    void BT_Show_Reward_ADS();
};
