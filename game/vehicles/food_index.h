#pragma once
// One crop piece on the field: its kind, its colour, whether it was collected. It removes itself where a
// vehicle body or an obstacle's keep-out zone touches it.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_world.h"

class Food_Index final : public Component {
public:
    int FoodIndex = 1;
    Color color = Color::white();
    bool detected = false;
    // How the piece is drawn: one static instance of this mesh while it stands on the field (no renderer
    // component, so a field of twenty thousand pieces stays lean).
    MeshLibrary::Id mesh = MeshLibrary::kNone;
    // Drawn this much larger than the piece's box (looks only: the box stays as it is).
    Vector3 drawScale{1, 1, 1};
    // The leaves it stands in, a flat square `bedSize` metres across on the ground in `bedColor`: a standing
    // crop shows as a carpet of its colour, and the soil shows where it was cut.
    MeshLibrary::Id bedMesh = MeshLibrary::kNone;
    Color bedColor = Color::white();
    float bedSize = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;

private:
    InstanceHandle drawn_;
    InstanceHandle bed_;
};
