#pragma once
// The graphics quality row of the pause panel: one button that steps through Auto, Low, Medium and High,
// shows what Auto stands for on this device, and takes effect at once.

namespace content {

struct PausePanel;

void AddQualityRow(PausePanel& pause);

}  // namespace content
