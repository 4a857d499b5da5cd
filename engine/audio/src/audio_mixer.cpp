/*
 * Carries playing sources to the sound device and mixes them there. Sources enter and leave a
 * main-thread list; Publish copies that list into a new snapshot and swaps it in under a mutex,
 * and Latest hands out a shared pointer to it. The renderer matches snapshot voices to its own
 * cursors by id, mixes them, fades out cursors whose voice has gone, then applies master gain and
 * limiter. Cursors, limiter envelope and last gains carry over from one buffer to the next, so
 * buffers must be rendered in order by one renderer.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/audio/audio_source.h"
#include "engine/core/ref.h"

namespace {
std::vector<Ref<AudioSource>>& playing() {
    static std::vector<Ref<AudioSource>> sources;
    return sources;
}

float gMasterGain = 1.0f;

struct Published {
    std::mutex mutex;
    std::shared_ptr<const MixSnapshot> latest = std::make_shared<MixSnapshot>();
    std::uint64_t sequence = 0;
};
Published& published() {
    static Published p;
    return p;
}
}  // namespace

// Removing the source first keeps it in the list once and moves a restarted one to the end.
void AudioMixer::sourceStarted(AudioSource* source) {
    sourceStopped(source);
    playing().emplace_back(source);
}

void AudioMixer::sourceStopped(AudioSource* source) {
    // Dead handles go too: a source always stops before it is freed, but the list must never dangle.
    std::erase_if(playing(), [source](const Ref<AudioSource>& r) {
        AudioSource* s = r.get();
        return !s || s == source;
    });
}

size_t AudioMixer::playingCount() {
    return static_cast<size_t>(std::count_if(playing().begin(), playing().end(),
                                             [](const Ref<AudioSource>& r) { return r && r->isPlaying(); }));
}

void AudioMixer::setMasterGain(float gain) {
    gMasterGain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 8.0f) : 1.0f;
}

float AudioMixer::masterGain() {
    return gMasterGain;
}

MixSnapshot AudioMixer::Snapshot() {
    MixSnapshot snap;
    snap.sequence = published().sequence;
    snap.masterGain = gMasterGain;
    for (const auto& ref : playing()) {
        AudioSource* s = ref.get();
        if (!s || !s->isPlaying()) {
            continue;
        }
        snap.voices.push_back(MixVoice{s->voiceId(), s->playingClip(), s->time(), s->effectiveVolume(),
                                       s->loop, s->effectivePitch()});
    }
    return snap;
}

void AudioMixer::Publish() {
    // Built before the lock is taken, so a reader waits only for the number and the pointer swap.
    // A reader still holding the previous snapshot keeps it alive.
    auto snap = std::make_shared<MixSnapshot>(Snapshot());
    Published& p = published();
    std::lock_guard lock(p.mutex);
    snap->sequence = ++p.sequence;
    p.latest = std::move(snap);
}

std::shared_ptr<const MixSnapshot> AudioMixer::Latest() {
    Published& p = published();
    std::lock_guard lock(p.mutex);
    return p.latest;
}

// A rate of at least 1 keeps the divisions by it valid. The release factor reads outputRate_,
// which must therefore stay declared before it; at 48000 Hz the envelope falls to about 37% in
// 3840 samples.
MixRenderer::MixRenderer(int outputRate)
    : outputRate_(std::max(outputRate, 1)),
      limiterRelease_(static_cast<float>(std::exp(-1.0 / (0.08 * outputRate_)))) {}

void MixRenderer::render(const MixSnapshot& snapshot, std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    const double step = 1.0 / outputRate_;
    const float n = out.empty() ? 1.0f : static_cast<float>(out.size());
    std::vector<Cursor>& next = scratch_;
    next.clear();
    for (const MixVoice& voice : snapshot.voices) {
        auto it =
            std::find_if(cursors_.begin(), cursors_.end(), [&](const Cursor& c) { return c.id == voice.id; });
        // A new voice starts with its volume already at the target, so its first buffer has no
        // ramp and its attack is kept.
        Cursor cur = it != cursors_.end() ? *it : Cursor{voice.id, voice.playhead, voice.volume, false,
                                                         nullptr,  false,          0.0};
        cur.clip = voice.clip;
        cur.loop = voice.loop;
        // Positions are in seconds of clip, so clips of any sample rate mix together; at 48000 Hz
        // and pitch 2 each output sample moves 2/48000 s.
        cur.advance = step * voice.pitch;
        const AudioClip* clip = voice.clip.get();
        if (!cur.finished && clip && clip->hasSamples() && clip->length > 0.0f) {
            const double length = clip->length;
            const double advance = cur.advance;
            for (size_t i = 0; i < out.size(); ++i) {
                if (cur.position >= length) {
                    if (!voice.loop) {
                        // The finished cursor is still carried over, so a voice the snapshot goes
                        // on listing is not started again.
                        cur.finished = true;
                        break;
                    }
                    // Takes off whole lengths at once, since a step may span a very short clip
                    // several times: position 5 in a clip of 2 s becomes 1.
                    cur.position -= length * std::floor(cur.position / length);
                }
                // Reaches the target exactly on the last sample: from 0.2 to 0.6 over four samples
                // gives 0.3, 0.4, 0.5, 0.6.
                float gain = cur.volume + (voice.volume - cur.volume) * (static_cast<float>(i + 1) / n);
                out[i] += clip->sampleAt(cur.position) * gain;
                cur.position += advance;
            }
        }
        cur.volume = voice.volume;
        next.push_back(cur);
    }
    // Voices missing from the snapshot were stopped or restarted: each fades out over a few milliseconds,
    // since cutting a wave off mid-swing clicks, then its cursor goes.
    const size_t fade = std::min(out.size(), static_cast<size_t>(kStopFadeSeconds * outputRate_));
    for (const Cursor& old : cursors_) {
        const bool kept =
            std::any_of(next.begin(), next.end(), [&old](const Cursor& c) { return c.id == old.id; });
        const AudioClip* clip = old.clip.get();
        if (kept || old.finished || !clip || !clip->hasSamples() || clip->length <= 0.0f) {
            continue;
        }
        double position = old.position;
        for (size_t i = 0; i < fade; ++i) {
            if (position >= clip->length) {
                if (!old.loop) {
                    break;
                }
                position -= clip->length * std::floor(position / clip->length);
            }
            const float gain = old.volume * (1.0f - static_cast<float>(i + 1) / static_cast<float>(fade));
            out[i] += clip->sampleAt(position) * gain;
            position += old.advance;
        }
    }
    // Must follow the fade loop, which needs the old cursors. They stay in scratch_, clip
    // references included, until the next call clears it.
    cursors_.swap(next);
    // The master gain ramps like a voice's volume; the envelope follows the loudest recent sample.
    const float gainFrom = masterGain_;
    const float gainTo =
        std::isfinite(snapshot.masterGain) ? std::clamp(snapshot.masterGain, 0.0f, 8.0f) : 1.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float gain = gainFrom + (gainTo - gainFrom) * (static_cast<float>(i + 1) / n);
        const float x = out[i] * gain;
        // Rises at once to a new peak and otherwise decays. A peak of 1.96 gives a reduction of
        // 0.5 and comes out at 0.98.
        limiterEnvelope_ = std::max(std::fabs(x), limiterEnvelope_ * limiterRelease_);
        const float reduce = limiterEnvelope_ > kCeiling ? kCeiling / limiterEnvelope_ : 1.0f;
        out[i] = std::clamp(x * reduce, -1.0f, 1.0f);
    }
    masterGain_ = gainTo;
}
