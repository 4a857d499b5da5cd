#pragma once
// Plants the level's crops at the first frame of a match and stamps each piece with its kind and look.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/data/level_manager.h"

class Food_Index;

class RuntimeObjectPlacement : public Component {
public:
    int counter = 0;
    std::vector<Food_Index*> ALL_Child_Obj;

    static inline Ref<RuntimeObjectPlacement> instance;

    void Awake() override;
    void Start() override;

private:
    Level curLevel;
    int currLvlNo = 0;
    float xStart = 0, yStart = 0, zStart = 0;
    int colLength = 0, rowLength = 0;
    float xSpace = 0, zSpace = 0;
    std::string plant;
};
