#pragma once
// The window's remembered size and fullscreen flag, kept as a small text file in the config folder:
//
//   width=1280
//   height=720
//   fullscreen=0
//
// A file that cannot be read keeps what it could (each good line counts), the rest falls back to the
// defaults, and the file itself is moved aside so the next save does not throw away what the player wrote.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct WindowSize {
    int width = 1280;
    int height = 720;
    friend bool operator==(WindowSize, WindowSize) = default;
};

struct WindowPrefs {
    // The windowed size in screen points; fullscreen covers the desktop and leaves it alone.
    WindowSize size;
    bool fullscreen = false;
    friend bool operator==(const WindowPrefs&, const WindowPrefs&) = default;

    // Sizes outside this range are refused: too small to play, or larger than any GL surface.
    static constexpr int kMinSide = 240;
    static constexpr int kMaxSide = 16384;
    static bool validSize(WindowSize size);
};

namespace window_prefs {

// configDir()/window.ini
std::filesystem::path defaultFile();

struct Loaded {
    WindowPrefs prefs;
    // One line naming the file and what was wrong with it; empty when the file was fine or absent.
    std::string problem;
    // Where a bad file was moved (empty when none was).
    std::filesystem::path keptAs;
};
// Never throws. An absent file gives the defaults with no problem.
Loaded load(const std::filesystem::path& file);

// Writes the whole file anew (through a temporary file, so a crash never leaves half of one). False with
// `why` when it cannot; the old file then stays as it was.
bool save(const std::filesystem::path& file, const WindowPrefs& prefs, std::string& why);

// "1280x720" (or "1280X720"); nullopt for anything else, or a size outside the allowed range.
std::optional<WindowSize> parseSize(std::string_view text);

}  // namespace window_prefs
