#pragma once
// `croptrain play --show-ad KIND`: opens an ad (or a toast) over the first scene at once, for screenshots of
// the game's own ads.

#include <string>
#include <vector>

namespace app {
const std::vector<std::string>& adPreviewKinds();
// Call once the first scene is built.
void showAdPreview(const std::string& kind);
}  // namespace app
