#pragma once
// Small builders the content files share: an empty object, a drawn part (mesh name and paint), a collider
// box. Everything is placed in its parent's local space.

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/content/art/palette.h"

class BoxCollider;

namespace content {

// One drawn piece of a model, as a def: which mesh, which paint, where, how big, turned how.
struct PartDef {
    std::string_view name;
    std::string_view mesh;
    Paint paint;
    Vector3 position;
    Vector3 scale{1, 1, 1};
    Vector3 euler{};
};

GameObject* makeEmpty(std::string name, Transform* parent, Vector3 localPosition = {},
                      Vector3 localEuler = {});
// An object with a MeshFilter and a MeshRenderer of the paint's material.
GameObject* makePart(Transform* parent, const PartDef& part);
GameObject* makePart(Transform* parent, std::string_view name, std::string_view mesh, const Paint& paint,
                     Vector3 position, Vector3 scale, Vector3 euler = {});
// Adds a box collider to `object`, sized and placed in its local space.
BoxCollider* addBox(GameObject* object, Vector3 size, Vector3 center = {}, bool trigger = false);

}  // namespace content
