#pragma once
// Scrolls a texture on a vehicle part while the camera's close view is on.

#include <memory>
#include <vector>

#include "engine/core/component.h"

class Material;
class Renderer;

class ArrowOffSet : public Component {
public:
    std::vector<std::shared_ptr<Material>> mats;  // the renderer's own copies
    int Matirial_POS = 0;
    float scrollSpeed = 0.5f;
    Ref<Renderer> rend;
    bool IS_RED = false;
    bool Wheels_ = false;

    void Start() override;
    void Update() override;
};
