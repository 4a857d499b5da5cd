#pragma once
// What the game asks of the device beyond its window: short on-screen messages, leaving for an address,
// sharing a text, network reachability and quitting. With no window (tests, the simulator) messages and
// addresses only go to the log.

#include <string>
#include <string_view>
#include <vector>

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

namespace Application {
// The store's web host from the build settings (the addresses of the game's pages are built on it).
std::string_view storeHost();
// Hands the address to the desktop's handler for it; the game runs on behind. A toast says which: the page
// opening, or that it could not (no program here opens addresses, or the desktop refused). False then.
bool OpenURL(const std::string& url);
// Whether a program that opens addresses (xdg-open) is on `searchPath` (a PATH list): the desktop's handler
// forks it and reports success before it runs, so its absence is found out first.
bool canOpenAddresses(std::string_view searchPath);
// Ends the run after the current frame.
void Quit();
NetworkReachability internetReachability();
// --offline: the network reads as unreachable.
void setOffline(bool offline);
}  // namespace Application

namespace Toast {
inline constexpr float kSeconds = 2.0f;
// Shown for about two seconds above the banner, on top of every screen; a new one replaces the old one.
void show(const std::string& message);
// The message on screen now, or empty.
std::string current();
// Tests: lay the toast out without a window too, to see where it goes.
void setDrawnWithoutWindow(bool drawn);
// Every message asked for since the last clear (tests).
const std::vector<std::string>& history();
void clearHistory();
}  // namespace Toast

namespace Share {
// The desktop's share: the text goes to the clipboard and a toast says so. False when the clipboard
// refused it (the toast then says that instead).
bool text(const std::string& text);
}  // namespace Share

namespace DeviceServices {
// True while there is no game window: nothing is drawn, messages are logged.
bool headless();
}  // namespace DeviceServices
