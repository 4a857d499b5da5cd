/*
 * Turns the mixer's latest snapshot into 16-bit mono sound and feeds it to one OpenAL source. A
 * fixed set of buffers circulates: open puts them all on the free list, pump takes back those
 * already played, has Impl::queue fill and requeue them, and starts the source when it is not
 * playing. Sound therefore begins at the first unpaused pump after open, not in open itself. close
 * can be called at any point, since it tears down only what exists.
 */
#include "web_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

namespace {
constexpr int kBufferFrames = 1024;
// Frames come at the browser's pace, 60 a second or fewer: six buffers (about 130 ms) ride out a slow one.
constexpr int kBuffers = 6;
}  // namespace

struct WebAudio::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint source = 0;
    std::array<ALuint, kBuffers> buffers{};
    std::vector<ALuint> free;
    int rate = 0;
    bool paused = false;
    std::optional<MixRenderer> renderer;
    std::vector<float> mixed;
    std::vector<ALshort> samples;

    void queue(ALuint buffer) {
        std::shared_ptr<const MixSnapshot> snapshot = AudioMixer::Latest();
        renderer->render(*snapshot, std::span<float>(mixed));
        // Clamping comes before scaling, because a loud mix such as 1.5 would otherwise become
        // 49150 and not fit 16 bits; here it ends at 32767, and 0.5 becomes 16383.
        for (std::size_t i = 0; i < mixed.size(); ++i) {
            samples[i] = static_cast<ALshort>(std::clamp(mixed[i], -1.0f, 1.0f) * 32767.0f);
        }
        // OpenAL copies the data here, so the one samples vector can serve every buffer in turn.
        alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(ALshort)), rate);
        alSourceQueueBuffers(source, 1, &buffer);
    }
};

WebAudio::WebAudio() : impl_(std::make_unique<Impl>()) {}

WebAudio::~WebAudio() {
    close();
}

bool WebAudio::open(std::string& why) {
    close();
    Impl& m = *impl_;
    m.device = alcOpenDevice(nullptr);
    if (!m.device) {
        why = "the page has no sound (no Web Audio)";
        return false;
    }
    m.context = alcCreateContext(m.device, nullptr);
    if (!m.context || !alcMakeContextCurrent(m.context)) {
        why = "the page's sound could not start";
        close();
        return false;
    }
    ALCint rate = 0;
    alcGetIntegerv(m.device, ALC_FREQUENCY, 1, &rate);
    m.rate = rate > 0 ? rate : 48000;
    m.renderer.emplace(m.rate);
    m.mixed.assign(kBufferFrames, 0.0f);
    m.samples.assign(kBufferFrames, 0);
    alGenSources(1, &m.source);
    alGenBuffers(kBuffers, m.buffers.data());
    m.free.assign(m.buffers.begin(), m.buffers.end());
    Debug::Log("sound: Web Audio at " + std::to_string(m.rate) + " Hz");
    // As on the desktop: a page that plays sound decodes the music it ships, or the tracks stay silent.
    AudioClips::SetDecodeFiles(true);
    return true;
}

void WebAudio::close() {
    Impl& m = *impl_;
    // The source goes before its buffers, since OpenAL will not delete a buffer still queued on a
    // source; the context and the device follow, in the reverse order of open.
    if (m.source) {
        alSourceStop(m.source);
        alDeleteSources(1, &m.source);
        alDeleteBuffers(kBuffers, m.buffers.data());
        m.source = 0;
    }
    m.free.clear();
    if (m.context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m.context);
        m.context = nullptr;
    }
    if (m.device) {
        alcCloseDevice(m.device);
        m.device = nullptr;
    }
    m.renderer.reset();
}

void WebAudio::pump() {
    Impl& m = *impl_;
    // The pause check also protects the pause: a paused source is not AL_PLAYING, so the restart
    // at the end would set it going again.
    if (!m.source || m.paused) {
        return;
    }
    ALint done = 0;
    alGetSourcei(m.source, AL_BUFFERS_PROCESSED, &done);
    for (; done > 0; --done) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m.source, 1, &buffer);
        m.free.push_back(buffer);
    }
    while (!m.free.empty()) {
        m.queue(m.free.back());
        m.free.pop_back();
    }
    // A queue that ran dry stops the source; start it again.
    ALint state = 0;
    alGetSourcei(m.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        alSourcePlay(m.source);
    }
}

void WebAudio::setPaused(bool paused) {
    Impl& m = *impl_;
    m.paused = paused;
    if (m.source) {
        if (paused) {
            alSourcePause(m.source);
        } else {
            alSourcePlay(m.source);
        }
    }
}

int WebAudio::outputRate() const {
    return impl_->rate;
}
