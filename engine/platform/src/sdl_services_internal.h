#pragma once
// The SDL side of the device services.

#include <string>

namespace sdl_services {
bool windowOpen();
bool openUrl(const std::string& url);
bool setClipboard(const std::string& text);
void requestQuit();
}  // namespace sdl_services
