/*
 * Collects one sample per rendered frame and turns the list into a JSON report. add copies the
 * timings and counters while the run is going; json later picks the range of frames that counts as
 * play and sums up each measure over it through Quantile. write puts that document in a file.
 * Nothing is summed up while frames are drawn, so the cost of the report falls after the run.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/render/quality_settings.h"

namespace {

using Json = nlohmann::ordered_json;

// Keeps three decimals: 16.66667 becomes 16.667.
double round3(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

// An empty list gives a JSON null rather than zeros, so a reader can tell "no frames" from "no
// time".
Json summary(std::vector<double> values) {
    Json j;
    if (values.empty()) {
        return j;
    }
    double sum = 0;
    for (double v : values) {
        sum += v;
    }
    j["median"] = round3(Quantile(values, 0.5));
    j["p95"] = round3(Quantile(values, 0.95));
    j["worst"] = round3(*std::max_element(values.begin(), values.end()));
    j["mean"] = round3(sum / static_cast<double>(values.size()));
    return j;
}

}  // namespace

// Takes its own copy because it sorts. For {10, 20, 30, 40} and q 0.95 the position is 0.95 * 3 =
// 2.85, so the result is 30 + (40 - 30) * 0.85 = 38.5.
double Quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    // At q = 1 the position is the last index, and the cap stops the upper neighbour from running
    // past the end.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

void FrameStats::add(const FrameTiming& timing, const RenderStats& render, double processCpuMs,
                     double mainCpuMs) {
    FrameSample s;
    s.timing = timing;
    s.processCpuMs = processCpuMs;
    s.mainCpuMs = mainCpuMs;
    s.walkMs = render.walkMs;
    s.submitMs = render.submitMs;
    s.gpuWaitMs = render.gpuWaitMs;
    s.drawCalls = render.drawCalls;
    s.triangles = render.triangles;
    s.shadowTriangles = render.shadowTriangles;
    s.particles = render.particles;
    // A scene 960 wide in a 1920 window gives 0.5. A width of 0 falls back to 1 instead of
    // dividing by zero.
    s.renderScale = render.width > 0 ? static_cast<double>(render.sceneWidth) / render.width : 1.0;
    s.quality = QualitySettings::GetQualityLevel();
    // A time scale of 0 marks a frame on which the game clock stood still.
    s.playing = Time::timeScale() > 0.0f;
    samples_.push_back(s);
}

std::string FrameStats::json(const FrameStatsRun& run) const {
    Json j;
    j["scene"] = run.scene;
    // The default level of -1 means none was chosen, and the key is then left out.
    if (run.level >= 0) {
        j["level"] = run.level;
    }
    j["driver"] = run.driver;
    j["width"] = run.width;
    j["height"] = run.height;
    j["quality"] = run.quality;
    j["memory_mb"] = run.memoryMb;
    j["render_threads"] = run.renderThreads.empty() ? Json("all") : Json(run.renderThreads);
    j["load_average"] = round3(run.loadBefore);
    j["frames"] = samples_.size();
    // The warm-up is dropped when more than 60 frames exist: 61 samples skip 30, while 60 samples
    // keep them all, so a short run still has something to sum up.
    std::size_t skip = samples_.size() > static_cast<std::size_t>(kWarmUpFrames) * 2
                           ? static_cast<std::size_t>(kWarmUpFrames)
                           : 0;
    j["warm_up_frames"] = skip;
    // Play begins where the clock first runs; a run whose clock never runs is summed up whole.
    for (std::size_t i = skip; i < samples_.size(); ++i) {
        if (samples_[i].playing) {
            // The start moves to the first playing frame just when more than 30 frames remain from
            // there. With 100 samples, play from frame 50 moves it to 50; play from frame 80
            // leaves it at 30. The search stops at the first playing frame either way.
            skip = samples_.size() - i > static_cast<std::size_t>(kWarmUpFrames) ? i : skip;
            break;
        }
    }
    j["play_from"] = skip;

    // Pulls one measure out of the samples from skip onwards, so the summaries built with it cover
    // the same frames.
    auto column = [&](const std::function<double(const FrameSample&)>& get) {
        std::vector<double> v;
        for (std::size_t i = skip; i < samples_.size(); ++i) {
            v.push_back(get(samples_[i]));
        }
        return v;
    };
    j["frame_ms"] = summary(column([](const FrameSample& s) { return s.timing.frameMs; }));
    Json cpu;
    cpu["simulation"] = summary(column([](const FrameSample& s) { return s.timing.simMs; }));
    cpu["scene_walk"] = summary(column([](const FrameSample& s) { return s.walkMs; }));
    cpu["draw_submission"] = summary(column([](const FrameSample& s) { return s.submitMs; }));
    cpu["gpu_wait"] = summary(column([](const FrameSample& s) { return s.gpuWaitMs; }));
    cpu["swap"] = summary(column([](const FrameSample& s) { return s.timing.swapMs; }));
    j["cpu_ms"] = cpu;
    j["cpu_time_ms"] = {{"process", summary(column([](const FrameSample& s) { return s.processCpuMs; }))},
                        {"main_thread", summary(column([](const FrameSample& s) { return s.mainCpuMs; }))}};
    j["draw_calls"] = summary(column([](const FrameSample& s) { return s.drawCalls; }));
    j["triangles"] = summary(column([](const FrameSample& s) { return s.triangles; }));
    j["shadow_triangles"] = summary(column([](const FrameSample& s) { return s.shadowTriangles; }));
    j["particles"] = summary(column([](const FrameSample& s) { return s.particles; }));
    j["render_scale"] = summary(column([](const FrameSample& s) { return s.renderScale; }));
    // What a player feels once Auto has found its preset: the frames after its last change.
    std::size_t settled = skip;
    // Starts one past skip because each frame is compared with the one before. Preset changes at
    // 40 and 75 leave settled at 75; without a change it stays at skip.
    for (std::size_t i = skip + 1; i < samples_.size(); ++i) {
        if (samples_[i].quality != samples_[i - 1].quality) {
            settled = i;
        }
    }
    std::vector<double> settledMs;
    for (std::size_t i = settled; i < samples_.size(); ++i) {
        settledMs.push_back(samples_[i].timing.frameMs);
    }
    j["settled_from"] = settled;
    j["frame_ms_settled"] = summary(settledMs);

    // Every frame, warm-up included, for plots.
    Json per = Json::array(), process = Json::array(), main = Json::array();
    for (const FrameSample& s : samples_) {
        per.push_back(round3(s.timing.frameMs));
        process.push_back(round3(s.processCpuMs));
        main.push_back(round3(s.mainCpuMs));
    }
    j["per_frame_ms"] = per;
    j["per_frame_process_cpu_ms"] = process;
    j["per_frame_main_cpu_ms"] = main;
    return j.dump(1);
}

bool FrameStats::write(const std::filesystem::path& path, const FrameStatsRun& run, std::string& why) const {
    std::error_code ec;
    if (path.has_parent_path()) {
        // The error code overload keeps a failure here from throwing; a folder that is still
        // absent shows up as a failed stream below.
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    std::ofstream out(path, std::ios::trunc);
    out << json(run) << '\n';
    // Closing before the test flushes the buffer, so a full disk is noticed too.
    out.close();
    if (!out) {
        why = "it could not be written";
        return false;
    }
    return true;
}
