/*
 * Runs a source's playback clock and tells the mixer when it starts and stops. Play looks the clip
 * up by name, holds on to it and takes a fresh voice id; Update moves the playhead until the clip
 * ends, then wraps or stops. Disabling and destroying both go through Stop, so the mixer's list
 * follows the source's state.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {
float listenerVolume = 1.0f;
std::uint64_t nextVoiceId = 1;

// Tested before clamping because clamp lets NaN through; infinity gives 0 as well.
float unitVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

void AudioSource::Awake() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::Update() {
    // Skipping the frame of Play() makes the start independent of whether this Update runs before
    // or after the caller.
    if (!playing_ || Time::frameCount() == playFrame_) {
        return;
    }
    time_ += Time::unscaledDeltaTime() * effectivePitch();
    const float length = playingClip_ ? playingClip_->length : 0.0f;
    if (time_ < length) {
        return;
    }
    // Keeps the overshoot, so 2.3 s in a 2 s loop resumes at 0.3. A clip of zero length stops even
    // when looping, as fmod by 0 gives NaN.
    if (loop && length > 0.0f) {
        time_ = std::fmod(time_, length);
    } else {
        Stop();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::Play() {
    // A source on an object that is going away (a duplicate service, say) must not be heard even for a frame.
    if (destroyQueued() || gameObject()->destroyQueued()) {
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("audio source on \"" + name() + "\" is disabled or inactive; it cannot play");
        return;
    }
    auto found = AudioClips::Find(clip);
    if (!found) {
        // Once per source: a sound played at every pickup would flood the log.
        if (!warnedMissingClip_) {
            warnedMissingClip_ = true;
            Debug::LogWarning("audio source on \"" + name() + "\" has no clip named \"" + clip +
                              "\"; it stays silent");
        }
        // A sound already playing from this source ends too when the new name is not found.
        Stop();
        return;
    }
    playingClip_ = std::move(found);
    playing_ = true;
    time_ = 0.0f;
    voiceId_ = nextVoiceId++;
    playFrame_ = Time::frameCount();
    AudioMixer::sourceStarted(this);
}

void AudioSource::Stop() {
    // Makes repeated calls harmless, as when OnDisable and OnDestroy both arrive.
    if (!playing_ && !playingClip_) {
        return;
    }
    playing_ = false;
    time_ = 0.0f;
    playingClip_.reset();
    AudioMixer::sourceStopped(this);
}

float AudioSource::effectiveVolume() const {
    return unitVolume(volume) * (ignoreListenerVolume ? 1.0f : listenerVolume);
}

float AudioSource::effectivePitch() const {
    return std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f;
}

float AudioSource::clipLength() const {
    auto found = AudioClips::Find(clip);
    return found ? found->length : 0.0f;
}

float AudioListener::volume() {
    return listenerVolume;
}

void AudioListener::setVolume(float v) {
    if (!std::isfinite(v)) {
        Debug::LogWarning("listener volume is not a number; muting");
    }
    listenerVolume = unitVolume(v);
}
