#include "game/vehicles/front_point.h"

#include <charconv>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/data/sound_manager.h"
#include "game/load/ai_stone_collect.h"
#include "game/load/stone_collect_manager.h"
#include "game/vehicles/carts.h"
#include "game/vehicles/food_index.h"
#include "game/vehicles/match_link.h"
#include "game/vehicles/simple_follow_cam.h"
#include "game/vehicles/tractor_movement.h"

namespace {

// A placed crop is named by its look number; 0 when the name is not one.
int lookOf(const std::string& name) {
    int look = 0;
    const char* end = name.data() + name.size();
    const auto [ptr, ec] = std::from_chars(name.data(), end, look);
    return ec == std::errc() && ptr == end && look > 0 ? look : 0;
}

template <typename T>
bool inRange(int index, const T& list) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

void widen(Transform* t, float dx) {
    Vector3 s = t->localScale();
    s.x += dx;
    t->setLocalScale(s);
}

}  // namespace

void FrontPoint::Start() {
    if (Slider* slider = levelSlider.get()) {
        slider->setMinValue(0);
        slider->setMaxValue(static_cast<float>(capasityOfLevel));
        slider->setValue(0);
        slider->gameObject()->SetActive(false);
    }
    if (TractorMovement* train = root.get()) {
        capasityOfNode = train->capasityOfNode;
        capasityOfLevel = train->capasityOfLevel;
    }
    widen(transform(), kFirstFrameGrowth);
}

void FrontPoint::OnDisable() {
    // The routines that would clear these stop with the cutter (a crashed head is hidden): clear them now,
    // so a revived vehicle shows no stale "LEVEL UP" and drives at full speed again.
    if (Text* label = levelUpText.get()) {
        label->setText("");
    }
    if (!opponentPath()) {
        if (SimpleFollowCam* cam = SimpleFollowCam::instance.get()) {
            cam->IS_STONE_MINE = false;
        }
    }
}

bool FrontPoint::opponentPath() const {
    // An opponent's cutter never counts for the player, even one whose display is missing.
    return AI_S_Collect_script || (root && root->CompareTag("Opponent"));
}

void FrontPoint::OnTriggerEnter(Collider& other) {
    GameObject* g = other.gameObject();
    if (g->destroyQueued()) {
        return;
    }
    if (g->CompareTag("Food")) {
        Food_Index* crop = g->GetComponent<Food_Index>();
        if (crop && !crop->detected) {
            cutCrop(*crop);
        }
        return;
    }
    if (g->CompareTag("Node") || (g->CompareTag("BodyPart") && !g->transform()->parent())) {
        pickUpCart(*g);
    }
}

void FrontPoint::cutCrop(Food_Index& crop) {
    // Marked before anything else: a second contact in this step must not count it again.
    crop.detected = true;
    TractorMovement* train = root.get();
    if (train) {
        train->totalCollection += 1;
    }
    GameObject* piece = crop.gameObject();
    const int look = lookOf(piece->name());
    if (look == 0) {
        warnOnce("FrontPoint: crop piece \"" + piece->name() +
                 "\" is not named by its look number; no stone");
    }
    MatchLink* match = MatchLink::current();

    if (opponentPath()) {
        if (AI_Stone_Collect* display = AI_S_Collect_script.get(); display && look > 0) {
            display->Generate_Stone(look);
        }
    } else {
        if (match) {
            match->playerPickedUp();
        }
        if (SimpleFollowCam* cam = SimpleFollowCam::instance.get()) {
            cam->IS_STONE_MINE = true;
        }
        if (Stone_Collect_Manager* load = Stone_Collect_Manager::instance.get(); load && look > 0) {
            load->Generate_Stone(look);
        }
        if (Sound_Manager* audio = Sound_Manager::instance.get(); audio && audio->Crop_Cutting) {
            audio->Crop_Cutting->Play();
        }
        StartCoroutine(Delay_Stop_Can_Anim(kCuttingFlagDelay));
    }

    const int kind = crop.FoodIndex;
    Destroy(piece);
    // It leaves the field like a flattened one does.
    if (match) {
        match->cropLeftField();
    }
    if (inRange(kind, counters)) {
        counters[static_cast<std::size_t>(kind)] =
            CheckCapasity(counters[static_cast<std::size_t>(kind)], kind, look);
    } else {
        warnOnce("FrontPoint: crop kind " + std::to_string(kind) + " is outside the " +
                 std::to_string(kCropKindCount) + " kinds a cutter counts");
    }
    burst(crop, look);
}

void FrontPoint::burst(const Food_Index& crop, int look) {
    ParticleSystem* bits = ps.get();
    if (!bits) {
        return;
    }
    ParticleSystem* dust = ps2.get();
    bits->main.startColor = crop.color;
    if (dust) {
        dust->main.startColor = crop.color;
    }
    if (look > 0 && static_cast<std::size_t>(look) <= stoneobj.size()) {
        const std::string& shape = stoneobj[static_cast<std::size_t>(look - 1)];
        bits->shape.mesh = shape;
        if (dust) {
            dust->shape.mesh = shape;
        }
    }
    bits->Emit(kBurstParticles);
    if (ParticleSystem* extra = ps3.get()) {
        extra->Play();
    }
}

void FrontPoint::pickUpCart(GameObject& cart) {
    Carts* link = cart.GetComponent<Carts>();
    if (!link || link->isDetected) {
        return;
    }
    link->isDetected = true;
    if (TractorMovement* train = root.get()) {
        train->totalCollection += capasityOfNode;
    }
    Destroy(&cart);
    // A full load of the cart's kind; the running count of that kind is left as it was.
    if (link->FoodIndex >= 0) {
        CheckCapasity(capasityOfNode, link->FoodIndex, 0);
    }
    if (Sound_Manager* audio = Sound_Manager::instance.get(); audio && audio->Cart_Collecting) {
        audio->Cart_Collecting->Play();
    }
}

int FrontPoint::CheckCapasity(int counter, int index, int /*foodName*/) {
    if (counter + 1 <= capasityOfNode) {
        return counter + 1;
    }
    TractorMovement* train = root.get();
    const bool player = train && train->CompareTag("Player");
    if (player) {
        if (MatchLink* match = MatchLink::current()) {
            if (!match->playerLoadFilled(index)) {
                warnOnce("FrontPoint: a load of crop kind " + std::to_string(index) +
                         ", which this level does not have, counts for no kind");
            }
        }
    }
    const int carts = train ? static_cast<int>(train->BodyParts.size()) - 1 : 0;
    Slider* slider = levelSlider.get();
    if (slider) {
        slider->setValue(static_cast<float>(carts));
    }
    if (carts != capasityOfLevel) {
        return 0;
    }

    if (slider) {
        slider->setMinValue(static_cast<float>(capasityOfLevel));
        slider->setValue(static_cast<float>(capasityOfLevel));
    }
    if (Text* label = levelUpText.get()) {
        label->setText("LEVEL UP");
    }
    StartCoroutine(HideText(kLevelUpTextTime));
    LevelNo += 1;
    capasityOfLevel += 5 * LevelNo;
    if (slider) {
        slider->setMaxValue(static_cast<float>(capasityOfLevel));
    }
    widen(transform(), kLevelUpGrowth);
    if (player) {
        if (Sound_Manager* audio = Sound_Manager::instance.get(); audio && audio->LVL_Complete) {
            audio->LVL_Complete->Play();
        }
    }
    return 0;
}

Coroutine FrontPoint::Delay_Stop_Can_Anim(float delay) {
    const unsigned cut = ++playerCuts_;
    co_await WaitForSeconds(delay);
    // Only the latest cut's check lowers the flag, once the cutting sound is over: the flag holds while
    // the player has cut within the delay or the sound plays, and a missing audio service or a sound
    // longer than the delay cannot leave it up for good.
    for (;;) {
        if (cut != playerCuts_) {
            co_return;
        }
        Sound_Manager* audio = Sound_Manager::instance.get();
        if (!audio || !audio->Crop_Cutting || !audio->Crop_Cutting->isPlaying()) {
            break;
        }
        co_await NextFrame{};
    }
    if (SimpleFollowCam* cam = SimpleFollowCam::instance.get()) {
        cam->IS_STONE_MINE = false;
    }
}

Coroutine FrontPoint::HideText(float delay) {
    co_await WaitForSeconds(delay);
    if (Text* label = levelUpText.get()) {
        label->setText("");
    }
}

void FrontPoint::warnOnce(const std::string& message) {
    // Misnamed crops or kinds would say so on every cut.
    if (!warned_) {
        warned_ = true;
        Debug::LogWarning(message);
    }
}
