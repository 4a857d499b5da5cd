#pragma once
// Game time as components read it. The engine owns the clock; game code reads it, sets the running scale,
// and holds time still through `TimeHold`s.

#include <cstdint>

// The reasons game time may stand still. Each is held or not, independently: time runs (at the running
// scale) only while none is held, so any order of a pause, an ad and a loading screen comes out right.
enum class TimeHold : std::uint8_t { Loading, Pause, Ad, Countdown };

class Time {
public:
    // Scaled frame time; inside FixedUpdate and physics contacts it is the fixed step.
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    // Scaled seconds since the engine started.
    static float time() { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    // The effective scale: 0 while anything holds time, the running scale otherwise.
    static float timeScale() { return holds_ != 0 ? 0.0f : timeScale_; }
    // The scale time runs at when nothing holds it (1 normally). Holding time is not done with this.
    static float runningTimeScale() { return timeScale_; }
    static void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

    // Holding twice for one reason is one hold; releasing a reason not held does nothing.
    static void hold(TimeHold reason) { holds_ |= bit(reason); }
    static void release(TimeHold reason) { holds_ &= static_cast<std::uint8_t>(~bit(reason)); }
    static bool isHeld(TimeHold reason) { return (holds_ & bit(reason)) != 0; }
    static bool isHeld() { return holds_ != 0; }
    static long long frameCount() { return frameCount_; }
    // Double-precision clocks for timers, so long sessions do not drift.
    static double timeExact() { return time_; }
    static double unscaledTimeExact() { return unscaledTime_; }

private:
    friend class Engine;
    static void reset() {
        deltaTime_ = unscaledDeltaTime_ = 0.0f;
        time_ = unscaledTime_ = fixedTime_ = 0.0;
        timeScale_ = 1.0f;
        holds_ = 0;
        inFixedStep_ = false;
        frameCount_ = 0;
    }

    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double fixedTime_ = 0.0;
    static inline float fixedDeltaTime_ = 0.02f;
    static constexpr std::uint8_t bit(TimeHold reason) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(reason));
    }

    static inline float timeScale_ = 1.0f;
    static inline std::uint8_t holds_ = 0;
    static inline bool inFixedStep_ = false;
    static inline long long frameCount_ = 0;
};
