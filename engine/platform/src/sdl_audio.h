#pragma once
// The sound device: SDL's audio thread pulls samples from the mixer's latest snapshot. On a machine with
// no sound card the silent driver stands in, so the game runs (and times its sounds) the same way.

#include <cstdint>
#include <memory>
#include <string>

class SdlAudio {
public:
    SdlAudio();
    ~SdlAudio();  // closes the device
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the default device, or the silent one when there is none. False (with `why`) only when even
    // that fails; the game then plays without sound.
    bool open(std::string& why);
    void close();
    // Stops and restarts the output (the game pauses when it loses focus).
    void setPaused(bool paused);

    bool isOpen() const;
    // The driver in use ("pulseaudio", "alsa", "dummy", ...) and the output rate, for the log.
    std::string driver() const;
    int outputRate() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
