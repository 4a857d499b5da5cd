/*
 * Keeps one process-wide map from clip name to immutable shared clip, and reads interpolated
 * samples out of a clip. Both Register overloads check their input, build a fresh clip and put it
 * under the name, replacing whatever was there; RegisterFile turns a file into one of those two
 * calls. A flag chooses whether files yield samples or just a length, so it has to be set before
 * the files are registered.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/vorbis_file.h"
#include "engine/core/log.h"

namespace {
// The transparent std::less<> lets find take a string_view without building a string.
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& bank() {
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
    return clips;
}
bool decodingFiles = false;
}  // namespace

// With samples {0, 1} at rate 4, 0.125 s is position 0.5 and gives 0.5. The last sample is
// interpolated towards 0, so 0.375 s gives 0.5 again instead of reading past the end.
float AudioClip::sampleAt(double seconds) const {
    if (!hasSamples() || seconds < 0.0) {
        return 0.0f;
    }
    double pos = seconds * sampleRate;
    auto i = static_cast<size_t>(pos);
    if (i >= samples.size()) {
        return 0.0f;
    }
    float frac = static_cast<float>(pos - static_cast<double>(i));
    float a = samples[i];
    float b = i + 1 < samples.size() ? samples[i + 1] : 0.0f;
    return a + (b - a) * frac;
}

void AudioClips::Register(std::string name, float lengthSeconds) {
    if (!std::isfinite(lengthSeconds) || lengthSeconds < 0.0f) {
        Debug::LogError("audio clip \"" + name + "\" was given an invalid length; it is not registered");
        return;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = lengthSeconds;
    bank()[std::move(name)] = std::move(clip);
}

void AudioClips::Register(std::string name, std::vector<float> samples, int sampleRate) {
    if (sampleRate <= 0) {
        Debug::LogError("audio clip \"" + name + "\" was given a sample rate of " +
                        std::to_string(sampleRate) + "; it is not registered");
        return;
    }
    // A synthesiser slip must not reach the speakers as a full-scale blast.
    size_t bad = 0;
    // NaN would pass through clamp unchanged, so non-finite samples are set to 0 first; 1.5
    // becomes 1. Both kinds count towards the single warning.
    for (float& s : samples) {
        if (!std::isfinite(s)) {
            s = 0.0f;
            ++bad;
        } else if (s > 1.0f || s < -1.0f) {
            s = std::clamp(s, -1.0f, 1.0f);
            ++bad;
        }
    }
    if (bad > 0) {
        Debug::LogWarning("audio clip \"" + name + "\" had " + std::to_string(bad) +
                          " samples out of range; they were clipped");
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = sampleRate;
    // Taken before the samples are moved away: 22050 samples at 44100 Hz make 0.5 s.
    clip->length = static_cast<float>(static_cast<double>(samples.size()) / sampleRate);
    clip->samples = std::move(samples);
    bank()[std::move(name)] = std::move(clip);
}

bool AudioClips::RegisterFile(std::string name, const std::filesystem::path& file) {
    std::string error;
    if (!decodingFiles) {
        float seconds = 0.0f;
        // Returning before Register leaves the bank as it was, including a clip already under this
        // name.
        if (!vorbisFileSeconds(file, seconds, error)) {
            Debug::LogError("audio clip \"" + name + "\": " + error + "; it stays silent");
            return false;
        }
        Register(std::move(name), seconds);
        return true;
    }
    DecodedAudio decoded;
    if (!decodeVorbisFile(file, decoded, error)) {
        Debug::LogError("audio clip \"" + name + "\": " + error + "; it stays silent");
        return false;
    }
    Register(std::move(name), std::move(decoded.samples), decoded.sampleRate);
    return true;
}

void AudioClips::SetDecodeFiles(bool decode) {
    decodingFiles = decode;
}

bool AudioClips::decodeFiles() {
    return decodingFiles;
}

bool AudioClips::Has(std::string_view name) {
    return bank().find(name) != bank().end();
}

std::shared_ptr<const AudioClip> AudioClips::Find(std::string_view name) {
    auto it = bank().find(name);
    return it == bank().end() ? nullptr : it->second;
}

std::vector<std::string> AudioClips::names() {
    std::vector<std::string> out;
    for (const auto& [name, clip] : bank()) {
        out.push_back(name);
    }
    return out;
}

void AudioClips::clear() {
    bank().clear();
}
