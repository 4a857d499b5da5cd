/*
 * Drives two sounds through a match: the music source built here and the harvester engine's source
 * held by the shared Sound_Manager. BuildMatchAudio creates the music source without playing it,
 * Start sets its volume and plays it, and Update then adjusts the music volume and the engine
 * pitch. Both glide through follow, with duck_ and pitch_ carrying their state between frames.
 */
#include "game/content/audio/match_audio.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/save_store.h"
#include "game/content/audio/audio_bank.h"
#include "game/data/sound_manager.h"
#include "game/vehicles/player_control.h"

namespace {

bool playing(const Ref<AudioSource>& source) {
    return source && source->isPlaying();
}

// Moves `value` toward `target`, most of the way in about `seconds`.
float follow(float value, float target, float seconds, float dt) {
    // An exponential approach that does not depend on frame rate: after `seconds` about 63% of the
    // gap is closed, and a dt of zero leaves the value as it was.
    return target + (value - target) * std::exp(-dt / seconds);
}

}  // namespace

float MatchAudio::enginePitch(float speed) {
    // 6 units a second gives a share of 0.5 and a pitch of 1.025; a NaN or infinite speed falls
    // back to idle.
    const float share = std::isfinite(speed) ? std::clamp(speed / kTopSpeed, 0.0f, 1.0f) : 0.0f;
    return kIdlePitch + (kTopPitch - kIdlePitch) * share;
}

float MatchAudio::musicVolume(float setting, bool ducked) {
    const float music = std::isfinite(setting) ? std::clamp(setting, 0.0f, 1.0f) : 0.0f;
    return music * kMusicShare * (ducked ? kDuckedShare : 1.0f);
}

void MatchAudio::Start() {
    if (music) {
        music->ignoreListenerVolume = true;  // the music setting governs it, as it does the menu's
        music->volume = musicVolume(SaveStore::GetFloat("Music"), false);
        music->Play();
    }
}

void MatchAudio::Update() {
    const float dt = Time::unscaledDeltaTime();
    Sound_Manager* audio = Sound_Manager::instance.get();
    if (music) {
        const bool jingle = audio && (playing(audio->LVL_Complete) || playing(audio->GAME_OVER) ||
                                      playing(audio->Coin_Collect) || playing(audio->CarCrash));
        duck_ = follow(duck_, jingle ? kDuckedShare : 1.0f, jingle ? 0.08f : 0.6f, dt);
        // Ducking is passed as false because duck_ already carries it, smoothed; true would lower
        // the music twice.
        music->volume = musicVolume(SaveStore::GetFloat("Music"), false) * duck_;
    }
    if (!audio || !audio->Harvest_Engine) {
        return;
    }
    // The speed over the ground, measured from the head's travel: it counts the cutting, the boost and the
    // stops alike, whoever steers.
    PlayerControl* player = PlayerControl::instance.get();
    const float step = Time::deltaTime();
    float speed = 0.0f;
    if (player) {
        const Vector3 head = player->transform()->position();
        // Without an earlier position, or with game time stopped, speed stays 0 and the pitch
        // sinks toward idle.
        if (haveHead_ && step > 0.0f) {
            speed = Vector3::Distance(head, lastHead_) / step;
        }
        lastHead_ = head;
        haveHead_ = true;
    } else {
        // Forgotten so that a later player is not measured from the old spot, which would read as
        // a burst of speed.
        haveHead_ = false;
    }
    if (dt > 0.0f) {
        pitch_ = follow(pitch_, enginePitch(speed), 0.25f, dt);
    }
    audio->Harvest_Engine->pitch = pitch_;
}

namespace content {

GameObject* BuildMatchAudio(int level) {
    const std::string_view track = matchTrackForLevel(level);
    RegisterRenderedClip(track);
    GameObject* root = GameObject::Create("Match_Audio");
    auto* audio = root->AddComponent<MatchAudio>();
    GameObject* child = GameObject::Create("Match_Music", root->transform());
    auto* source = child->AddComponent<AudioSource>();
    source->clip = std::string(track);
    source->loop = true;
    source->playOnAwake = false;  // started at the match's first frame, not while it loads
    audio->music = source;
    return root;
}

}  // namespace content
