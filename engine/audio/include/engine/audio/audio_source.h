#pragma once
// A sound on a game object. Clips are named and synthesised by the audio layer; in headless runs a null
// device advances isPlaying by game time, so the game's logic sees sounds start and end as it would.
//
// The playhead runs on unscaled frame time, as a sound card plays real seconds: a paused game (time scale
// 0) still hears its result screen count up. It starts moving the frame after Play(), so a clip of length
// L is playing for exactly the frames that cover L seconds, whichever component called Play() first.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

class AudioSource : public Component {
public:
    std::string clip;  // clip name in the audio bank
    bool loop = false;
    float volume = 1.0f;
    bool playOnAwake = false;
    bool ignoreListenerVolume = false;
    float pitch = 1.0f;  // playback speed: 2 plays an octave up and twice as fast; kept within 0.25 to 4

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Restarts the clip from its beginning.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }

    // What the listener hears: volume (kept within 0 to 1), times the listener volume unless ignored.
    float effectiveVolume() const;
    float effectivePitch() const;
    // Length of the named clip in seconds; 0 when the bank has no such clip.
    float clipLength() const;
    // The clip being played (null while stopped).
    const std::shared_ptr<const AudioClip>& playingClip() const { return playingClip_; }
    // Changes with every Play(), so a restart reads as a new voice to the device.
    std::uint64_t voiceId() const { return voiceId_; }

private:
    bool playing_ = false;
    float time_ = 0;
    std::shared_ptr<const AudioClip> playingClip_;
    std::uint64_t voiceId_ = 0;
    long long playFrame_ = -1;
    bool warnedMissingClip_ = false;
};

// The global listener volume, which scales every source that does not ignore it.
class AudioListener {
public:
    static float volume();
    // Kept within 0 to 1; anything else is clamped, and a value that is not a number counts as 0.
    static void setVolume(float v);
};
