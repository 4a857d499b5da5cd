/*
 * Stacks stones on a grid of slot markers and, for the player's load, takes them away again from
 * the top. Generate_Stone fills the slots in order and lifts the markers themselves after a full
 * layer, so cur_ID and the marker heights together hold the state of the stack. Sell_Stone_ starts
 * a coroutine that walks down collected_Stone and hands the start of each block to sellBlock. Sold
 * stones are switched off but stay in the list, so indices remain valid from one block to the
 * next.
 */
#include "game/load/stone_collect_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/particle_system.h"
#include "engine/core/renderer.h"
#include "engine/core/templates.h"

namespace {

constexpr float kSellEffectPitch = -72.0f;
// "Until the next frame".
constexpr float kBlockGap = 0.001f;

// The main colour of a stone as drawn; white when it draws nothing.
Color stoneColor(const GameObject& stone) {
    const Renderer* r = stone.GetComponent<Renderer>();
    if (!r) {
        r = stone.GetComponentInChildren<Renderer>(true);
    }
    if (r && r->sharedMaterial()) {
        return r->sharedMaterial()->color;
    }
    return Color::white();
}

}  // namespace

void StoneStack::Generate_Stone(int Stone_id) {
    const int slots = static_cast<int>(OBJ_POS.size());
    if (Stone_id < 1 || Stone_id > static_cast<int>(Spawn_Prefeb.size()) || slots == 0) {
        if (!refusalReported_) {
            refusalReported_ = true;
            Debug::LogWarning(gameObject()->name() + ": no stone of look " + std::to_string(Stone_id) + " (" +
                              std::to_string(Spawn_Prefeb.size()) + " stone templates, " +
                              std::to_string(slots) + " slots); such stones are left out");
        }
        return;
    }
    // cur_ID is public and OBJ_POS can change size, so an index outside the layer starts again at
    // slot 0.
    if (cur_ID < 0 || cur_ID >= slots) {
        cur_ID = 0;
    }
    GameObject* slot = OBJ_POS[static_cast<std::size_t>(cur_ID)].get();
    GameObject* stone = Instantiate(Spawn_Prefeb[static_cast<std::size_t>(Stone_id - 1)], transform());
    // A failed stone returns before cur_ID moves, so the next one takes this slot and no gap is
    // left.
    if (!stone) {
        return;
    }
    const Vector3 at = slot ? slot->transform()->localPosition() : Vector3::zero();
    stone->transform()->SetLocalPositionAndRotation(at, Quaternion::identity());
    collected_Stone.emplace_back(stone);

    if (cur_ID < slots - 1) {
        cur_ID += 1;
        return;
    }
    // The layer is full: the next one lies a step higher.
    for (const Ref<GameObject>& marker : OBJ_POS) {
        if (GameObject* m = marker.get()) {
            Vector3 p = m->transform()->localPosition();
            // With 4 slots, stone 5 lands 0.05 above stone 1 and stone 9 lands 0.10 above it; the
            // marker heights are the only record of the layer.
            p.y += kLayerRise;
            m->transform()->setLocalPosition(p);
        }
    }
    cur_ID = 0;
}

void Stone_Collect_Manager::Awake() {
    instance = this;
}

void Stone_Collect_Manager::Start() {
    if (GameObject* cart = Sell_Cart.get()) {
        cart->SetActive(false);
    }
}

void Stone_Collect_Manager::Sell_Stone_() {
    if (GameObject* cart = Sell_Cart.get()) {
        cart->SetActive(true);
    }
    StartCoroutine(wait_Collect());
}

// The index is signed because a load under 49 gives a negative start, which must end the loop at
// once. For 120 stones i is 71, then 22, then -27: stones 71 to 119 go first, then 22 to 70, and 0
// to 21 stay.
Coroutine Stone_Collect_Manager::wait_Collect() {
    // Stones 0 to i - 1 stay: the loop ends once i drops below 1, not below 0.
    long long i = static_cast<long long>(collected_Stone.size()) - Stone_M;
    while (i >= 1) {
        sellBlock(static_cast<std::size_t>(i));
        co_await WaitForSeconds(kBlockGap);
        i -= Stone_M;
    }
}

void Stone_Collect_Manager::sellBlock(std::size_t first) {
    const std::size_t end = std::min(first + Stone_M, collected_Stone.size());
    for (std::size_t k = first; k < end; ++k) {
        if (GameObject* stone = collected_Stone[k].get()) {
            stone->SetActive(false);
        }
    }
    // The whole block is already switched off here, yet its lowest stone still supplies the height
    // and colour of the effect.
    GameObject* lowest = collected_Stone[first].get();
    if (Collect_effect.empty() || !lowest) {
        return;
    }
    const Vector3 here = transform()->position();
    const Vector3 at{here.x, lowest->transform()->position().y, here.z};
    GameObject* effect = Instantiate(Collect_effect, at, Quaternion::Euler(kSellEffectPitch, 0, 0));
    if (!effect) {
        return;
    }
    if (auto* fx = effect->GetComponentInChildren<ParticleSystem>(true)) {
        fx->main.startColor = stoneColor(*lowest);
    }
}
