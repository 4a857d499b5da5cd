#pragma once
// The game's sounds as a scene editor would author them: the twelve clips, made in code, and the
// "Sound_Manager" object with one child source per sound.

#include <span>
#include <string_view>
#include <vector>

class GameObject;

namespace content {

inline constexpr int kAudioSampleRate = 22050;

// How one clip is made. Each synthesiser is deterministic: the same rate gives the same samples.
struct ClipRecipe {
    std::string_view name;
    bool loops;  // made to repeat with no seam
    std::vector<float> (*synthesise)(int sampleRate);
};
std::span<const ClipRecipe> clipRecipes();

// Synthesises every clip the bank does not have yet; clips already there are kept.
void RegisterAudioClips(int sampleRate = kAudioSampleRate);

// Builds "Sound_Manager" with its twelve sources as children (registering the clips first). The music
// loops and starts by itself. When a service already lives, this copy removes itself at the frame end.
GameObject* BuildSoundManager();

}  // namespace content
