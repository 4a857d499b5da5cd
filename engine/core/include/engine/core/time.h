#pragma once
// Game time as components read it. The engine owns the clock; game code only reads it and sets timeScale.

class Time {
public:
    // Scaled frame time; inside FixedUpdate and physics contacts it is the fixed step.
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    // Scaled seconds since the engine started.
    static float time() { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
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
        inFixedStep_ = false;
        frameCount_ = 0;
    }

    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double fixedTime_ = 0.0;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float timeScale_ = 1.0f;
    static inline bool inFixedStep_ = false;
    static inline long long frameCount_ = 0;
};
