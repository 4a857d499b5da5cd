#pragma once
// The page's sound: the mixer's snapshots rendered into a short queue of OpenAL buffers (Web Audio under
// it), topped up once a frame. The browser starts the sound only after the player's first touch or key.

#include <memory>
#include <string>

class WebAudio {
public:
    WebAudio();
    ~WebAudio();
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    // False (with `why`) when the page has no sound; the game then plays silently.
    bool open(std::string& why);
    void close();
    // Once a frame, after the mixer's snapshot was published: keeps the queue full.
    void pump();
    void setPaused(bool paused);
    int outputRate() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
