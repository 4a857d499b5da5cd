#pragma once
// The game's sounds as a scene editor would author them: the clips (effects made in code; music and jingles
// rendered from the scores in music/ and read from the assets' music folder) and the "Sound_Manager" object
// with one child source per sound.

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

class GameObject;

namespace content {

inline constexpr int kAudioSampleRate = 22050;
inline constexpr std::string_view kMenuTrack = "music_menu";
// The mix's master gain. The music plays at a fifth of full volume ("Music" x 0.2); the whole mix is raised
// to bring that to a comfortable level, the effects are set under it, and the output's limiter keeps the
// rare pile-up of loud effects from clipping.
inline constexpr float kMasterGain = 2.0f;

// How one clip is made. Each synthesiser is deterministic: the same rate gives the same samples.
struct ClipRecipe {
    std::string_view name;
    bool loops;  // made to repeat with no seam
    std::vector<float> (*synthesise)(int sampleRate);
};
std::span<const ClipRecipe> clipRecipes();

// Synthesises every effect the bank does not have yet and reads the service's rendered clips (the menu's
// music and the jingles); clips already there are kept.
void RegisterAudioClips(int sampleRate = kAudioSampleRate);

// Every clip rendered from a score, the match tracks included, and the file each is read from.
std::span<const std::string_view> renderedClipNames();
std::filesystem::path renderedClipFile(std::string_view name);
// Reads one rendered clip unless the bank has it; false (and the reason in the log) when it cannot.
bool RegisterRenderedClip(std::string_view name);
// The track a match of this level plays.
std::string_view matchTrackForLevel(int level);

// Builds "Sound_Manager" with its twelve sources as children (registering the clips first). The music
// loops and starts by itself. When a service already lives, this copy removes itself at the frame end.
GameObject* BuildSoundManager();

}  // namespace content
