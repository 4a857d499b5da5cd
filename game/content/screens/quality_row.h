#pragma once
// The graphics quality row of the pause panel and of the menu's settings: one button that steps through Auto,
// Low, Medium and High, shows what Auto stands for on this device, and takes effect at once.

namespace content {

struct PausePanel;
struct SettingsPanel;

void AddQualityRow(PausePanel& pause);
void AddQualityRow(SettingsPanel& settings);

}  // namespace content
