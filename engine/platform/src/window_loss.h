#pragma once
// Another X client (a task manager, `xdotool windowclose`) may destroy the game's window outright instead of
// asking the window manager to close it. Xlib's answer to the errors that follow is exit() from inside the
// driver, while the audio thread still plays from what exit() tears down.

#include <functional>

union SDL_Event;
struct SDL_Window;

namespace window_loss {

inline constexpr const char* kMessage = "the game window was destroyed by another program; quitting";
inline constexpr const char* kDisplayLostMessage =
    "the display was lost (the X server went away); the game ends";

// Before SDL starts its video: our X error handler goes under SDL's, which passes errors on to it.
void install();
// The window whose destruction ends the game. Also takes over Xlib's answer to a lost connection (an
// exit() from inside the driver, mid-frame): the game then ends in order, see `endNow`.
void watch(SDL_Window* window);
// What must stop before the process ends at once: the sound output, whose thread reads the mixer's state.
void stopBeforeExit(std::function<void()> stop);
// Ends the process from inside the window system's library, where returning is not possible: stops what
// `stopBeforeExit` named, commits the save, logs `message` with whether the progress was saved, closes the
// log, then exits with `status` without running destructors, so nothing a running thread reads is freed
// under it.
[[noreturn]] void endNow(const char* message, int status);
// Notes the window's destruction among the window system's events: the loop then quits as usual.
void handle(const SDL_Event& e);
bool lost();

}  // namespace window_loss
