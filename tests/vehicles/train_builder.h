#pragma once
// Small hand-made trains for the vehicle tests: a root with TractorMovement, a head with a body and a box,
// a crash sensor on the head, and a line of carts behind it.

#include <string>
#include <vector>

#include "engine/core/animation.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/match/game_manager.h"
#include "game/vehicles/carts.h"
#include "game/vehicles/detector.h"
#include "game/vehicles/tractor_movement.h"

namespace vehicle_test {

// A match controller that never runs its own set-up: it sits on an inactive object.
inline GameManager* makeMatch() {
    GameObject* g = GameObject::Create("match");
    g->SetActive(false);
    GameManager* gm = g->AddComponent<GameManager>();
    GameManager::instance = gm;
    return gm;
}

// A looping clip, so a stopped animation is told apart from one that ran out.
inline Animation* addLoopingAnimation(GameObject* g, bool playNow) {
    Animation* a = g->AddComponent<Animation>();
    a->playAutomatically = false;
    AnimationClip clip;
    clip.name = "wobble";
    clip.length = 1.0f;
    clip.wrapMode = WrapMode::Loop;
    a->AddClip(clip);
    if (playNow) {
        a->Play();
    }
    return a;
}

struct Train {
    GameObject* root = nullptr;
    GameObject* head = nullptr;
    TractorMovement* tm = nullptr;
    Detector* detector = nullptr;
    std::vector<GameObject*> carts;
};

// Head at `headAt` facing +Z; carts one unit apart behind it.
inline Train makeTrain(const std::string& tag, int cartCount, Vector3 headAt = {0, 0, 0},
                       bool animatedCarts = false) {
    Train t;
    t.root = GameObject::Create(tag == "Opponent" ? "opponent" : "player");
    t.root->setTag(tag);
    t.head = GameObject::Create("head", t.root->transform());
    t.head->transform()->setPosition(headAt);
    t.head->AddComponent<Rigidbody>();
    t.head->AddComponent<BoxCollider>();
    GameObject* sensor = GameObject::Create("detector", t.head->transform());
    sensor->transform()->setLocalPosition({0, 0, 1});
    t.detector = sensor->AddComponent<Detector>();

    t.tm = t.root->AddComponent<TractorMovement>();
    t.tm->head = t.head;
    t.tm->detector = t.detector;
    t.tm->BodyParts.emplace_back(t.head);
    t.detector->root = t.tm;
    GameObject* ahead = t.head;
    for (int i = 1; i <= cartCount; ++i) {
        GameObject* cart = GameObject::Create("cart" + std::to_string(i), t.root->transform());
        cart->transform()->setPosition(headAt - Vector3{0, 0, static_cast<float>(i)});
        Carts* c = cart->AddComponent<Carts>();
        c->root = t.tm;
        c->previous = ahead;
        if (animatedCarts) {
            addLoopingAnimation(cart, true);
        }
        t.tm->BodyParts.emplace_back(cart);
        t.carts.push_back(cart);
        ahead = cart;
    }
    return t;
}

}  // namespace vehicle_test
