#pragma once
// Ogg Vorbis files, the form the game's rendered music and jingles ship in, read with stb_vorbis. The game
// mixes one channel: a file of several is averaged down to one.

#include <filesystem>
#include <string>
#include <vector>

struct DecodedAudio {
    std::vector<float> samples;  // mono, -1 to 1
    int sampleRate = 0;
    float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

// The whole file decoded. False, with `error` saying what is wrong with it, for a missing, unreadable or
// damaged file; a file that breaks off part way is an error too, not a shorter clip.
bool decodeVorbisFile(const std::filesystem::path& file, DecodedAudio& out, std::string& error);

// Only the length, from the headers and the last page: cheap enough for runs that never play a sample.
bool vorbisFileSeconds(const std::filesystem::path& file, float& seconds, std::string& error);
