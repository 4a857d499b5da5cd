#pragma once
// Frame statistics of a scripted window run (`croptrain play --stats PATH`): every frame's times and
// counts, summed up as JSON once the run ends.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/sdl_app.h"
#include "engine/render/render_system.h"

struct FrameSample {
    FrameTiming timing;
    // CPU time the frame used: the whole process (every render thread) and the main thread alone. Unlike
    // wall times these hardly depend on what else the machine runs.
    double processCpuMs = 0;
    double mainCpuMs = 0;
    double walkMs = 0;
    double submitMs = 0;
    double gpuWaitMs = 0;
    int drawCalls = 0;
    int triangles = 0;
    int shadowTriangles = 0;
    int particles = 0;
    double renderScale = 1;  // the 3D pass's share of the window's width
    int quality = 0;         // the preset drawn with
    bool playing = false;    // the clock ran (not a countdown, pause or loading hold)
};

// What the run was, for the reader of the file.
struct FrameStatsRun {
    std::string scene;
    int level = -1;
    std::string driver;
    int width = 0, height = 0;
    std::string quality;  // the preset at the end (Auto may have moved it)
    int memoryMb = 0;
    std::string renderThreads;  // LP_NUM_THREADS as set, "" when not
    double loadBefore = 0;      // one-minute load average when the run started
};

class FrameStats {
public:
    // The first frames load the scene's meshes and compile what the driver compiles lazily; the summary
    // leaves them out (the per-frame lists keep them). It also leaves out frames before the clock first
    // runs (a match's countdown shows a still picture): they are not frames of play.
    static constexpr int kWarmUpFrames = 30;

    void add(const FrameTiming& timing, const RenderStats& render, double processCpuMs, double mainCpuMs);
    const std::vector<FrameSample>& samples() const { return samples_; }

    // The JSON document; false with `why` when the file cannot be written.
    std::string json(const FrameStatsRun& run) const;
    bool write(const std::filesystem::path& path, const FrameStatsRun& run, std::string& why) const;

private:
    std::vector<FrameSample> samples_;
};

// The q-quantile (0..1) of `values` by linear interpolation between order statistics; 0 when empty.
double Quantile(std::vector<double> values, double q);
