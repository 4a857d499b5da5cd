#pragma once
// The keyboard's steering keys, which the player may change; the arrow keys and the pad keep theirs.
// Keys are SDL scancode numbers: the game stores them as plain numbers and never sees SDL.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

enum class SteerKey : std::uint8_t { Up, Left, Down, Right };

class KeyBindings {
public:
    static constexpr std::array<SteerKey, 4> kAll{SteerKey::Up, SteerKey::Left, SteerKey::Down,
                                                  SteerKey::Right};

    // "Up", "Left", "Down", "Right".
    static const char* actionName(SteerKey action);
    static int key(SteerKey action);
    static int defaultKey(SteerKey action);
    // Binds `scancode`; a key another action holds swaps with it, so no two actions share a key. False (and
    // nothing changed) for a key that cannot steer: the arrows, Escape, Enter, Space, Tab, F-keys, none.
    static bool set(SteerKey action, int scancode);
    static bool bindable(int scancode);
    static void resetToDefaults();

    // "W", "Left Shift"; "?" for a number that is no key.
    static std::string keyName(int scancode);
    // The four keys in the order up, left, down, right: "WASD", or "I J K L" once a name is longer.
    static std::string steerKeysName();

    // The next key pressed goes to `action` instead of the game (Escape cancels). The window takes it.
    static void beginCapture(SteerKey action);
    static void cancelCapture();
    static std::optional<SteerKey> capturing();
    // The window's side: true when the key was taken by a capture (bound, refused or cancelled).
    static bool offerKey(int scancode);
    // Bumped on every change, so a screen showing the keys knows to redraw them.
    static unsigned revision();
};
