/*
 * Adapts RenderSystem to the FrameRenderer interface, so window code can draw frames, save
 * screenshots and report timing without knowing the concrete renderer. The calls forward to one
 * RenderSystem held by value, which init() sets up first.
 */
#pragma once
// The renderer as the windows (the desktop's and the page's) see it.

#include <filesystem>
#include <string>

#include "engine/platform/sdl_app.h"
#include "engine/render/render_system.h"

class RenderSystemFrames : public FrameRenderer {
public:
    bool init() { return system_.init(); }
    RenderSystem& system() { return system_; }
    void renderFrame(int drawableWidth, int drawableHeight) override {
        system_.renderFrame(drawableWidth, drawableHeight);
    }
    bool writeScreenshot(const std::filesystem::path& path, std::string& why) override {
        if (!system_.writePng(path)) {
            why = "the renderer could not write it (the log says why)";
            return false;
        }
        return true;
    }
    void toggleStats() override { system_.toggleStatsOverlay(); }
    void setPointer(Vector2 position, bool present) override { system_.setPointer(position, present); }
    // A refresh rate becomes a frame budget in milliseconds: 60 Hz gives about 16.7.
    void setRefreshRate(int hz) override { system_.setFrameBudget(1000.0f / static_cast<float>(hz)); }
    void frameWaited(double ms) override { system_.frameWaited(ms); }

private:
    RenderSystem system_;
};
