#pragma once
// Another X client (a task manager, `xdotool windowclose`) may destroy the game's window outright instead of
// asking the window manager to close it. Xlib's answer to the errors that follow is exit() from inside the
// driver, while the audio thread still plays from what exit() tears down.

union SDL_Event;
struct SDL_Window;

namespace window_loss {

inline constexpr const char* kMessage = "the game window was destroyed by another program; quitting";

// Before SDL starts its video: our X error handler goes under SDL's, which passes errors on to it.
void install();
// The window whose destruction ends the game.
void watch(SDL_Window* window);
// Notes the window's destruction among the window system's events: the loop then quits as usual.
void handle(const SDL_Event& e);
bool lost();

}  // namespace window_loss
