#pragma once
// What a match sounds like beyond its effects: the level's own music, and the engine following the
// harvester's speed.
//
// The menu's music (the audio service's BG_Sound) is silent through a match; the match plays its own track
// from its own source instead, at the level the music setting gives the menu's ("Music" x 0.2), read every
// frame so the pause panel's slider is heard at once. It steps back while a jingle or the coin count plays
// over it. The engine's pitch rises from idle to a high rev with the player's speed over the ground.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

class GameObject;

class MatchAudio : public Component {
public:
    Ref<AudioSource> music;

    static constexpr float kMusicShare = 0.2f;    // of the "Music" setting, as the menu's music
    static constexpr float kDuckedShare = 0.45f;  // of that while a jingle plays over it
    static constexpr float kIdlePitch = 0.75f;
    static constexpr float kTopPitch = 1.3f;
    static constexpr float kTopSpeed = 12.0f;  // units a second that rev the engine to its top

    void Start() override;
    void Update() override;

    // The engine's pitch at a speed over the ground.
    static float enginePitch(float speed);
    // The music's volume for a "Music" setting, ducked or not.
    static float musicVolume(float setting, bool ducked);

private:
    float duck_ = 1.0f;
    float pitch_ = kIdlePitch;
    Vector3 lastHead_{};
    bool haveHead_ = false;
};

namespace content {
// The match's "Match_Audio" object for a level: its track read (when it can be) and ready to start.
GameObject* BuildMatchAudio(int level);
}  // namespace content
