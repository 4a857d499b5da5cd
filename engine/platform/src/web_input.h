#pragma once
// Feeds the touch-input kit from the page: keys on the window, the mouse, fingers and the wheel on the
// canvas, and the Gamepad API's standard layout sampled once a frame. The keys and buttons mean what they
// mean on the desktop (sdl_input.h).

#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"

class WebInput {
public:
    WebInput();
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Starts listening on the page; the canvas is a CSS selector.
    void install(const std::string& canvas);
    // The canvas's CSS size and its backing store's pixels.
    void setViewport(double cssWidth, double cssHeight, int drawableWidth, int drawableHeight);
    // Once a frame before the engine's: the pads are sampled, the stick axes written.
    void publish();
    // Lets go of every key, finger, button and the stick (the tab went to the background, focus left).
    void releaseAll();
    std::optional<Vector2> mousePosition() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
