#pragma once
// The game's icon on its window (title bar, task switcher), the same picture the desktop entry shows.

struct SDL_Window;

namespace window_icon {
// Decodes the icon built into the executable and gives it to the window. False (and a warning in the log)
// when it cannot; the window works without it.
bool apply(SDL_Window* window);
}  // namespace window_icon
