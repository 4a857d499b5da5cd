/*
 * Builds scene objects from plain values: makeEmpty creates and places an object under a parent,
 * and makePart adds scale, mesh and material on top of it. The PartDef form only unpacks its
 * fields into the longer makePart, so a change there reaches both kinds of call.
 */
#include "game/content/art/model_parts.h"

#include "engine/core/renderer.h"
#include "engine/physics/collider.h"

namespace content {

GameObject* makeEmpty(std::string name, Transform* parent, Vector3 localPosition, Vector3 localEuler) {
    GameObject* g = GameObject::Create(std::move(name), parent);
    g->transform()->SetLocalPositionAndRotation(localPosition, Quaternion::Euler(localEuler));
    return g;
}

GameObject* makePart(Transform* parent, const PartDef& part) {
    return makePart(parent, part.name, part.mesh, part.paint, part.position, part.scale, part.euler);
}

GameObject* makePart(Transform* parent, std::string_view name, std::string_view mesh, const Paint& paint,
                     Vector3 position, Vector3 scale, Vector3 euler) {
    GameObject* g = makeEmpty(std::string(name), parent, position, euler);
    g->transform()->setLocalScale(scale);
    g->AddComponent<MeshFilter>()->mesh = std::string(mesh);
    // The material belongs to the paint and not to this part, so a change made to it shows on each
    // part with that paint.
    g->AddComponent<MeshRenderer>()->setSharedMaterial(materialOf(paint));
    return g;
}

BoxCollider* addBox(GameObject* object, Vector3 size, Vector3 center, bool trigger) {
    auto* box = object->AddComponent<BoxCollider>();
    box->setSize(size);
    box->setCenter(center);
    box->setIsTrigger(trigger);
    return box;
}

}  // namespace content
