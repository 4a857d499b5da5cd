/*
 * Polls each frame until the cart is tagged as a pickup and has no parent, then swaps the riding
 * model for the heap once; dropped_ blocks repeats. The cart's look number selects the crop, which
 * sets both the tint and the piece mesh.
 */
#include "game/widgets/heap_on_drop.h"

#include "engine/core/renderer.h"
#include "game/data/crop_kinds.h"
#include "game/vehicles/carts.h"

void HeapOnDrop::Update() {
    // Dropped: retagged as a pickup and loose on the field.
    if (dropped_ || !gameObject()->CompareTag("Node") || transform()->parent()) {
        return;
    }
    dropped_ = true;
    const Carts* cart = GetComponent<Carts>();
    const int look = cart ? cart->FoodIndex : 0;
    const CropKindDef* kind = look > 0 ? cropKindByLook(look) : nullptr;
    const Color crop = kind ? kind->color : fallback;
    if (model) {
        model->SetActive(false);
    }
    if (!heap) {
        return;
    }
    // Down onto the ground, whatever height the cart was dropped at.
    const Vector3 scale = transform()->lossyScale();
    const float rootY = transform()->position().y;
    // A local offset is multiplied by the object's scale, so the height is divided by it first:
    // root at 0.6 with scale 2 gives -0.3, which lands at world height 0.
    heap->transform()->setLocalPosition({0, -rootY / (scale.y > 0 ? scale.y : 1.0f), 0});
    heap->SetActive(true);
    // Looks are numbered from the crop's firstLook: with firstLook 4, look 6 takes stones[2].
    // Without a crop the pieces keep their own meshes.
    const std::string pieceMesh = kind && look >= kind->firstLook
                                      ? std::string(kind->stones[look - kind->firstLook].mesh)
                                      : std::string();
    bool first = true;
    for (Transform* part : heap->transform()->children()) {
        auto* r = part->gameObject()->GetComponent<MeshRenderer>();
        if (!r) {
            continue;
        }
        if (MaterialPtr m = r->material()) {
            m->color = first ? Color(crop.r * 0.82f, crop.g * 0.82f, crop.b * 0.82f, 1.0f) : crop;
        }
        if (!first && !pieceMesh.empty()) {
            if (auto* filter = part->gameObject()->GetComponent<MeshFilter>()) {
                filter->mesh = pieceMesh;
            }
        }
        // Reached only by parts with a renderer, so the first of those is the darker mound.
        first = false;
    }
}
