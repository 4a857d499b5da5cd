#pragma once
// The menu scene's ad controller and store links, and what the game's own ads show.

namespace content {
// The ads controller, kept for the whole run (a copy made by a later menu visit removes itself).
void BuildAdsController();
// The store links of one menu visit.
void BuildStoreLinks();
}  // namespace content
