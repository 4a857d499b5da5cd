#pragma once
// Clips by name. A clip is a length in seconds and, when it has been synthesised, its mono samples.
// Headless runs only need the length: a source plays for that long by the clock. The device mixes the
// samples. Registered data never changes in place: re-registering a name swaps in a new clip, so a copy
// the audio thread still holds stays valid.
//
// Registration and lookup are main-thread calls; a clip once handed out may be read from any thread.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct AudioClip {
    std::string name;
    float length = 0.0f;         // seconds
    int sampleRate = 0;          // 0 for a clip known by its length only
    std::vector<float> samples;  // mono, -1 to 1

    bool hasSamples() const { return sampleRate > 0 && !samples.empty(); }
    // Linear interpolation at `seconds` into the clip; 0 outside it or without samples.
    float sampleAt(double seconds) const;
};

class AudioClips {
public:
    // A clip of this length with no samples (tests, or a device that has nothing to play).
    static void Register(std::string name, float lengthSeconds);
    // A synthesised clip; its length follows from the samples.
    static void Register(std::string name, std::vector<float> samples, int sampleRate);

    // A clip from an Ogg Vorbis file: decoded while files are decoded (a device that plays them), known by
    // its length alone otherwise. False for a file that cannot be read: the log says why and nothing is
    // registered, so the name stays free (a source asking for it stays silent and says so).
    static bool RegisterFile(std::string name, const std::filesystem::path& file);
    // On for runs whose sound is heard or recorded; off (the default) for headless runs, which need only
    // lengths and should not spend a second decoding music nobody hears.
    static void SetDecodeFiles(bool decode);
    static bool decodeFiles();

    static bool Has(std::string_view name);
    // Null when no clip has this name.
    static std::shared_ptr<const AudioClip> Find(std::string_view name);
    static std::vector<std::string> names();
    static void clear();
};
