#pragma once
// The OpenGL ES 3.0 renderer. The platform layer creates the window and its GL context, calls init() once
// the context is current, renderFrame() at the render step of every frame, then swaps. Everything drawn
// comes from the engine's model: the main camera, the first directional light, mesh renderers, static
// instances and providers (RenderWorld), particle systems, and the UI canvases on top.
//
// Headers of this file pull in no GL; a RenderSystem must be destroyed while its context is current.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"

struct RenderStats {
    float frameMs = 0;   // between the starts of consecutive frames, smoothed
    float renderMs = 0;  // spent in renderFrame on the CPU (the GPU may still be busy after)
    // renderMs in parts: walking the scene into draw lists (3D views and the UI), the GL calls that
    // submit them, and, when frames are finished, waiting for the GPU to finish the frame.
    float walkMs = 0;
    float submitMs = 0;
    float gpuWaitMs = 0;
    int drawCalls = 0;
    int triangles = 0;        // in the camera's view, particles and UI not counted
    int shadowTriangles = 0;  // drawn into the shadow map
    int instances = 0;        // drawn in the camera's view
    int culledInstances = 0;  // left out by culling
    int visibleCells = 0;     // static-instance cells in view, of totalCells
    int totalCells = 0;
    int particles = 0;
    int uiQuads = 0;
    bool shadows = false;
    int width = 0, height = 0;
    int sceneWidth = 0, sceneHeight = 0;  // of the 3D pass, below width x height while it is scaled
};

class RenderSystem {
public:
    RenderSystem();
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // With a GL ES 3 context current: compiles the shaders, makes the atlases and buffers, and starts
    // following the quality settings. False (with a line in the log) when any of it fails.
    bool init();
    bool initialized() const;
    // Frees the GL objects; the context must still be current. Also done by the destructor.
    void shutdown();

    // Draws the main camera's view, then particles, then every canvas, into the current framebuffer.
    void renderFrame(int drawableWidth, int drawableHeight);
    const RenderStats& stats() const;

    // The frame just drawn (call before swapping), top row first, alpha 255.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // readPixels into a PNG file; false (with a line in the log) when it cannot be written.
    bool writePng(const std::filesystem::path& path) const;

    // The 3D pass's resolution as a share of the window's: fixed, or (nullopt, the default) adapting to
    // hold the frame budget within the range the quality preset allows. The UI stays at full resolution.
    void setRenderScale(std::optional<float> fixed);

    // The frame budget the render scale and Auto quality hold: the display's refresh period.
    void setFrameBudget(float ms);
    // Time the window spent waiting on purpose (pacing, an idle screen) since the last frame: frame times
    // judged against the budget leave it out.
    void frameWaited(double ms);

    // Each frame waits for the GPU at its end, so the wait is measured apart from the swap (frame
    // statistics). Off by default: a pipelined GPU keeps working while the next frame is prepared.
    void setFinishFrames(bool on);

    // The frame-statistics overlay (F3).
    void setStatsOverlay(bool on);
    bool statsOverlay() const;
    void toggleStatsOverlay() { setStatsOverlay(!statsOverlay()); }

    // Where the pointer is, in the event system's pixels (lower-left origin), for hover looks.
    void setPointer(Vector2 position, bool present);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes RGBA pixels (top row first) as a PNG; false (with a line in the log) on failure. Needs no GL.
bool WritePngFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width,
                  int height);
