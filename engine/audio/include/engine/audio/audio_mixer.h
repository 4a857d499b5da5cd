#pragma once
// The bridge between the sources on the main loop and a sound device on its own thread. The main thread
// takes a snapshot of what plays (each voice with its clip, playhead and effective volume) and publishes it;
// the device reads the latest one whenever it needs samples. Snapshots are plain copies holding shared,
// immutable clips, so the two threads share nothing else.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"

class AudioSource;

struct MixVoice {
    std::uint64_t id = 0;  // one Play(): a restart is a new voice, heard from its start
    std::shared_ptr<const AudioClip> clip;
    double playhead = 0.0;  // seconds into the clip
    float volume = 0.0f;    // effective: the source's volume, times the listener's unless it ignores it
    bool loop = false;
    float pitch = 1.0f;  // playback speed
};

struct MixSnapshot {
    std::uint64_t sequence = 0;  // grows with every publish
    std::vector<MixVoice> voices;
    float masterGain = 1.0f;  // the whole mix, before the limiter
};

class AudioMixer {
public:
    // Main thread: the sources playing now, in the order they were last started.
    static MixSnapshot Snapshot();
    // Main thread, once a frame: makes the current snapshot the one the device reads.
    static void Publish();
    // Any thread: the last published snapshot (an empty one before the first publish).
    static std::shared_ptr<const MixSnapshot> Latest();

    static size_t playingCount();

    // Main thread: the gain of the whole mix, which the game's mastering sets (kept within 0 to 8). The
    // output's limiter holds whatever it makes of the peaks under full scale.
    static void setMasterGain(float gain);
    static float masterGain();

private:
    friend class AudioSource;
    static void sourceStarted(AudioSource* source);
    static void sourceStopped(AudioSource* source);
};

// The device side: turns snapshots into samples. It keeps its own playheads between snapshots, so the sound
// stays continuous however often they arrive; a voice's snapshot playhead only says where it starts.
class MixRenderer {
public:
    explicit MixRenderer(int outputRate);

    // Overwrites `out` (mono) with the snapshot's voices mixed, `out.size()` samples at the output rate.
    // Volume changes ramp over the buffer instead of jumping, which would click. The mix then goes through
    // the master gain and a limiter: peaks above kCeiling are turned down at once and let back up over
    // about 80 ms, so sounds that pile up never clip. A voice that stops or restarts fades out over
    // kStopFadeSeconds instead of being cut off mid-swing, which would click.
    void render(const MixSnapshot& snapshot, std::span<float> out);
    int outputRate() const { return outputRate_; }

    static constexpr float kCeiling = 0.98f;
    static constexpr float kStopFadeSeconds = 0.005f;

private:
    struct Cursor {
        std::uint64_t id;
        double position;
        float volume;
        bool finished;
        std::shared_ptr<const AudioClip> clip;  // kept for the fade after a stop
        bool loop = false;
        double advance = 0.0;  // seconds of clip per output sample
    };
    int outputRate_;
    float limiterEnvelope_ = 0.0f;
    float limiterRelease_;
    float masterGain_ = 1.0f;
    std::vector<Cursor> cursors_;
    std::vector<Cursor> scratch_;  // swapped with cursors_, so steady rendering allocates nothing
};
