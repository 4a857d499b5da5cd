#pragma once
// The resolution of the 3D pass as a share of the window's (the UI is always drawn at full resolution).
// Fixed, or adapting: it steps down while frames run over the budget and creeps back up while they run
// well under it, never outside the range the quality preset allows.

class RenderScale {
public:
    static constexpr float kDefaultBudgetMs = 1000.0f / 60.0f;

    // Adapts within [minimum, maximum] (each clamped into 0.25..1).
    void setRange(float minimum, float maximum);
    // A fixed scale (clamped into 0.25..1); adapting stops until setRange is called again.
    void setFixed(float scale);
    void setBudget(float ms) { budgetMs_ = ms; }

    // Told the time of each frame (start to start, ms); returns the scale for the next one.
    float update(float frameMs);
    float scale() const { return scale_; }
    bool adaptive() const { return adaptive_; }
    bool atFloor() const { return scale_ <= min_ + 1e-4f; }
    bool atTop() const { return scale_ >= max_ - 1e-4f; }

private:
    float min_ = 1.0f, max_ = 1.0f;
    float scale_ = 1.0f;
    float budgetMs_ = kDefaultBudgetMs;
    bool adaptive_ = true;
    // Frames are judged in windows: one slow frame is a hitch, not a reason to blur the picture.
    int frames_ = 0;
    float sumMs_ = 0;
    int calmWindows_ = 0;  // windows in a row well under the budget
};
