#include "sdl_audio.h"

#include <SDL.h>

#include <optional>
#include <span>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "sdl_internal.h"

namespace {
constexpr int kWantedRate = 48000;
constexpr Uint16 kBufferFrames = 1024;  // about 21 ms: short enough for a cutting sound to feel immediate
}  // namespace

struct SdlAudio::Impl {
    SDL_AudioDeviceID device = 0;
    bool subsystemUp = false;
    int rate = 0;
    std::optional<MixRenderer> renderer;

    static void fill(void* userdata, Uint8* stream, int bytes) {
        auto* self = static_cast<Impl*>(userdata);
        std::span<float> out(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
        std::shared_ptr<const MixSnapshot> snapshot = AudioMixer::Latest();
        self->renderer->render(*snapshot, out);
    }

    bool tryOpen(std::string& why) {
        if (!subsystemUp) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                why = SDL_GetError();
                return false;
            }
            subsystemUp = true;
        }
        SDL_AudioSpec want{};
        want.freq = kWantedRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = kBufferFrames;
        want.callback = &Impl::fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        // Only the rate may differ; SDL converts format and channels for us.
        renderer.reset();
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device == 0) {
            why = SDL_GetError();
            return false;
        }
        rate = have.freq;
        renderer.emplace(rate);
        return true;
    }

    void shutDownSubsystem() {
        if (subsystemUp) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystemUp = false;
        }
    }
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {}

SdlAudio::~SdlAudio() {
    close();
}

bool SdlAudio::open(std::string& why) {
    close();
    std::string first;
    bool opened = false;
    {
        // ALSA prints a page about missing cards before SDL gives up; the warning below says it in one line.
        sdl_internal::QuietStderr quiet;
        opened = impl_->tryOpen(first);
    }
    if (!opened) {
        // No sound card: the system driver starts but has no device. Play on the silent driver instead.
        Debug::LogWarning("no sound device (" + first + "); the game plays silently");
        impl_->shutDownSubsystem();
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string second;
        if (!impl_->tryOpen(second)) {
            why = "no sound device: " + first + "; the silent driver failed too: " + second;
            impl_->shutDownSubsystem();
            return false;
        }
    }
    Debug::Log("sound: " + driver() + " at " + std::to_string(impl_->rate) + " Hz");
    // The silent driver hears nothing: clips from files are then known by their lengths alone.
    AudioClips::SetDecodeFiles(driver() != "dummy");
    SDL_PauseAudioDevice(impl_->device, 0);
    return true;
}

void SdlAudio::close() {
    if (impl_->device != 0) {
        SDL_CloseAudioDevice(impl_->device);  // waits for the callback to finish
        impl_->device = 0;
    }
    impl_->renderer.reset();
    impl_->shutDownSubsystem();
}

void SdlAudio::setPaused(bool paused) {
    if (impl_->device != 0) {
        SDL_PauseAudioDevice(impl_->device, paused ? 1 : 0);
    }
}

bool SdlAudio::isOpen() const {
    return impl_->device != 0;
}

std::string SdlAudio::driver() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "none";
}

int SdlAudio::outputRate() const {
    return impl_->rate;
}
