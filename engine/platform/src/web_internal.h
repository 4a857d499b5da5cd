#pragma once
// What the page's parts tell each other.

namespace web_internal {
// While the game's page is up, the device services draw toasts and open addresses.
void setPageOpen(bool open);
// The game's quit: the frame after this one saves, stops and says the game was left.
void requestLeave();
}  // namespace web_internal
