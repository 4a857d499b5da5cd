#pragma once
// An opponent's name label: at its first frame the label on this object takes a name drawn from the list.
// An empty list leaves the label as it is.

#include <string>
#include <vector>

#include "engine/core/component.h"

class AI_Player_Name_Random : public Component {
public:
    std::vector<std::string> AI_Name_List;

    void Start() override;
};
