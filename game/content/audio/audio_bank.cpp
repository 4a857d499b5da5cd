#include "game/content/audio/audio_bank.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/templates.h"
#include "game/data/sound_manager.h"

namespace content {

namespace {

using synth::Buffer;
using synth::Envelope;
using synth::midiToHz;
using synth::Noise;
using synth::Note;
using synth::Wave;

// A struck metal sound: a fundamental with the inharmonic partials that make it ring like a bell.
void bell(Buffer& b, float start, float midi, float amplitude, float decay) {
    const float f = midiToHz(midi);
    const float nyquist = static_cast<float>(b.sampleRate()) * 0.5f;
    const std::array<std::pair<float, float>, 3> partials{{{1.0f, 1.0f}, {2.76f, 0.3f}, {5.4f, 0.1f}}};
    for (auto [ratio, weight] : partials) {
        if (f * ratio >= nyquist) {
            continue;
        }
        b.add(
            Note{.start = start,
                 .duration = decay,
                 .frequency = f * ratio,
                 .amplitude = amplitude * weight,
                 .envelope = {.attack = 0.002f, .decay = decay / ratio, .sustain = 0.0f, .release = 0.02f}});
    }
}

// A short wooden tock with a bright edge: felt more than heard, never tiring at every press.
std::vector<float> uiClick(int rate) {
    Buffer b(rate, 0.06f, false, 11);
    b.add(Note{.duration = 0.02f,
               .frequency = 1700.0f,
               .frequencyEnd = 1100.0f,
               .amplitude = 0.45f,
               .envelope = {.attack = 0.0008f, .decay = 0.02f, .release = 0.01f}});
    b.add(Note{.duration = 0.03f,
               .frequency = 640.0f,
               .frequencyEnd = 560.0f,
               .amplitude = 0.5f,
               .wave = Wave::Triangle,
               .envelope = {.attack = 0.001f, .decay = 0.035f, .release = 0.015f}});
    b.add(Noise{.duration = 0.004f,
                .amplitude = 0.25f,
                .envelope = {.attack = 0.0005f, .decay = 0.004f, .release = 0.004f},
                .highpass = 0.2f});
    b.normalise(0.7f);
    return b.take();
}

// A hit that lands: a low boom under a burst of noise, sheet metal ringing off it, then debris settling.
std::vector<float> carCrash(int rate) {
    Buffer b(rate, 1.2f, false, 19);
    b.add(Note{.duration = 0.3f,
               .frequency = 90.0f,
               .frequencyEnd = 32.0f,
               .amplitude = 0.9f,
               .envelope = {.attack = 0.002f, .decay = 0.4f, .release = 0.08f}});
    b.add(Noise{.duration = 0.06f,
                .amplitude = 1.0f,
                .envelope = {.attack = 0.001f, .decay = 0.5f, .sustain = 0.0f, .release = 0.25f},
                .lowpass = 0.3f});
    b.add(Noise{.duration = 0.02f,
                .amplitude = 0.5f,
                .envelope = {.attack = 0.0005f, .decay = 0.12f, .release = 0.05f},
                .highpass = 0.25f});
    // The panels: a few inharmonic partials, like a struck sheet of steel.
    for (auto [hz, weight] :
         std::array<std::pair<float, float>, 4>{{{317, 0.3f}, {523, 0.22f}, {871, 0.16f}, {1294, 0.1f}}}) {
        b.add(Note{.start = 0.005f,
                   .duration = 0.05f,
                   .frequency = hz,
                   .frequencyEnd = hz * 0.98f,
                   .amplitude = weight,
                   .envelope = {.attack = 0.001f, .decay = 0.45f, .release = 0.2f}});
    }
    for (auto [at, level] : std::array<std::pair<float, float>, 6>{
             {{0.09f, 0.35f}, {0.16f, 0.3f}, {0.27f, 0.22f}, {0.36f, 0.25f}, {0.52f, 0.15f}, {0.7f, 0.1f}}}) {
        b.add(Noise{.start = at,
                    .duration = 0.012f,
                    .amplitude = level,
                    .envelope = {.attack = 0.001f, .decay = 0.05f, .release = 0.03f},
                    .lowpass = 0.6f,
                    .highpass = 0.1f});
        bell(b, at + 0.002f, 86.0f + at * 6.0f, level * 0.25f, 0.08f);
    }
    // Played at full volume for the player's own crash: the level is set here.
    b.normalise(0.7f);
    return b.take();
}

// Coins dropping on a pile as the count runs: bright clinks on an uneven beat, each a little different,
// looping for as long as a counter runs. The tails wrap round, so the loop has no seam.
std::vector<float> coinCount(int rate) {
    Buffer b(rate, 0.48f, /*wrap=*/true, 23);
    const std::array<std::pair<float, float>, 6> clinks{
        {{0.0f, 93.0f}, {0.07f, 98.0f}, {0.16f, 95.0f}, {0.24f, 100.0f}, {0.31f, 93.0f}, {0.4f, 98.0f}}};
    for (size_t i = 0; i < clinks.size(); ++i) {
        const auto [at, note] = clinks[i];
        const float level = i % 2 == 0 ? 0.4f : 0.3f;
        bell(b, at, note, level, 0.12f);
        b.add(Noise{.start = at,
                    .duration = 0.003f,
                    .amplitude = level * 0.4f,
                    .envelope = {.attack = 0.0005f, .decay = 0.006f, .release = 0.004f},
                    .highpass = 0.5f});
    }
    // The counters play it at the effects setting itself: the level is set here.
    b.normalise(0.45f);
    return b.take();
}

// Stalks going through the blades: a light tick of the knives, then a swish and two snaps as the stalks
// fall. Cutting through a field restarts it dozens of times a second, so its first 25 ms are what is heard
// then: a soft, bright tick that blurs into a steady threshing rustle under the music, with nothing low to
// drone; a crop cut on its own is heard whole, snaps and all. 0.3 s
// long: the cutter watches this sound to know the harvester is still cutting.
std::vector<float> cropCut(int rate) {
    Buffer b(rate, 0.3f, false, 29);
    b.add(Noise{.duration = 0.01f,
                .amplitude = 0.15f,
                .envelope = {.attack = 0.003f, .decay = 0.022f, .release = 0.01f},
                .lowpass = 0.7f,
                .highpass = 0.25f});
    b.add(Noise{.start = 0.025f,
                .duration = 0.08f,
                .amplitude = 0.45f,
                .envelope = {.attack = 0.015f, .decay = 0.1f, .sustain = 0.2f, .release = 0.08f},
                .lowpass = 0.45f,
                .highpass = 0.15f});
    for (auto [at, level] : std::array<std::pair<float, float>, 2>{{{0.05f, 0.6f}, {0.09f, 0.4f}}}) {
        b.add(Noise{.start = at,
                    .duration = 0.003f,
                    .amplitude = level,
                    .envelope = {.attack = 0.0005f, .decay = 0.008f, .release = 0.005f},
                    .highpass = 0.3f});
    }
    b.normalise(0.8f);
    return b.take();
}

// One second of a tractor's diesel: a low saw bed with fifteen firing strokes a second on top and a little
// rumble. Every frequency and stroke falls whole within the second, so it loops without a seam; the match
// raises its pitch with the harvester's speed.
std::vector<float> engineHum(int rate) {
    Buffer b(rate, 1.0f, /*wrap=*/true, 31);
    const Envelope steady{.attack = 0.0f, .decay = 0.0f, .sustain = 1.0f, .release = 0.0f};
    b.add(
        Note{.duration = 1.0f, .frequency = 45.0f, .amplitude = 0.3f, .wave = Wave::Saw, .envelope = steady});
    b.add(Note{
        .duration = 1.0f, .frequency = 90.0f, .amplitude = 0.1f, .wave = Wave::Square, .envelope = steady});
    for (int stroke = 0; stroke < 15; ++stroke) {
        const float at = static_cast<float>(stroke) / 15.0f;
        b.add(Note{.start = at,
                   .duration = 0.02f,
                   .frequency = 60.0f,
                   .amplitude = stroke % 2 == 0 ? 0.3f : 0.22f,
                   .wave = Wave::Saw,
                   .envelope = {.attack = 0.003f, .decay = 0.05f, .release = 0.02f}});
    }
    b.add(Noise{.duration = 1.0f, .amplitude = 0.08f, .envelope = steady, .lowpass = 0.05f});
    b.normalise(0.6f);
    return b.take();
}

std::vector<float> cartPickup(int rate) {
    Buffer b(rate, 0.4f, false, 37);
    b.add(Note{.duration = 0.03f,
               .frequency = 180.0f,
               .amplitude = 0.5f,
               .wave = Wave::Triangle,
               .envelope = {.attack = 0.001f, .decay = 0.08f, .release = 0.02f}});
    b.add(Noise{.duration = 0.01f,
                .amplitude = 0.3f,
                .envelope = {.attack = 0.001f, .decay = 0.02f, .release = 0.01f},
                .lowpass = 0.3f});
    b.add(Note{.start = 0.02f,
               .duration = 0.12f,
               .frequency = 392.0f,
               .frequencyEnd = 784.0f,
               .amplitude = 0.4f,
               .envelope = {.attack = 0.005f, .decay = 0.2f, .sustain = 0.3f, .release = 0.05f}});
    bell(b, 0.14f, 84, 0.25f, 0.2f);
    b.normalise(0.7f);
    return b.take();
}

// Tick ... tock.
std::vector<float> clockTick(int rate) {
    Buffer b(rate, 1.0f, false, 47);
    for (auto [at, hz] : std::array<std::pair<float, float>, 2>{{{0.0f, 2000.0f}, {0.5f, 1400.0f}}}) {
        b.add(Noise{.start = at,
                    .duration = 0.005f,
                    .amplitude = 0.4f,
                    .envelope = {.attack = 0.0005f, .decay = 0.01f, .release = 0.01f},
                    .highpass = 0.5f});
        b.add(Note{.start = at,
                   .duration = 0.01f,
                   .frequency = hz,
                   .amplitude = 0.5f,
                   .envelope = {.attack = 0.001f, .decay = 0.03f, .release = 0.02f}});
    }
    b.normalise(0.6f);
    return b.take();
}

constexpr std::array<ClipRecipe, 7> kRecipes{{
    {"ui_click", false, uiClick},
    {"clock_tick", false, clockTick},
    {"car_crash", false, carCrash},
    {"coin_count", true, coinCount},
    {"crop_cut", false, cropCut},
    {"engine_hum", true, engineHum},
    {"cart_pickup", false, cartPickup},
}};

// Rendered from the scores in music/ at build time; the menu's clips are read with the service, a match
// track when a match of its level is built.
constexpr std::array<std::string_view, 5> kServiceClips{kMenuTrack, "jingle_success", "jingle_failure",
                                                        "jingle_purchase", "jingle_upgrade"};
constexpr std::array<std::string_view, 3> kMatchTracks{"music_hoedown", "music_two_step", "music_picnic"};

struct SourceDef {
    Ref<AudioSource> Sound_Manager::*field;
    std::string_view name;
    std::string_view clip;
    bool loop;
    bool playOnAwake;
    float volume;
};

// The music's 0.2 matches what the service sets for a "Music" of 1; coin counting gets its volume from the
// counters. Sounds heard many times a minute sit lower than one-off jingles; the crash, which must cut
// through everything, is at full volume.
constexpr std::array<SourceDef, 12> kSources{{
    {&Sound_Manager::BG_Sound, "BG_Sound", kMenuTrack, true, true, 0.2f},
    {&Sound_Manager::BT_Sound, "BT_Sound", "ui_click", false, false, 0.8f},
    {&Sound_Manager::LVL_Complete, "LVL_Complete", "jingle_success", false, false, 0.5f},
    {&Sound_Manager::GAME_OVER, "GAME_OVER", "jingle_failure", false, false, 0.5f},
    {&Sound_Manager::Clock, "Clock", "clock_tick", false, false, 0.5f},
    {&Sound_Manager::CarCrash, "CarCrash", "car_crash", false, false, 1.0f},
    {&Sound_Manager::Coin_Collect, "Coin_Collect", "coin_count", true, false, 1.0f},
    {&Sound_Manager::Crop_Cutting, "Crop_Cutting", "crop_cut", false, false, 1.0f},
    {&Sound_Manager::Harvest_Engine, "Harvest_Engine", "engine_hum", true, false, 0.09f},
    {&Sound_Manager::Cart_Collecting, "Cart_Collecting", "cart_pickup", false, false, 0.5f},
    {&Sound_Manager::Buy_Sound, "Buy_Sound", "jingle_purchase", false, false, 0.5f},
    {&Sound_Manager::Upgrade_Sound, "Upgrade_Sound", "jingle_upgrade", false, false, 0.5f},
}};

}  // namespace

std::span<const ClipRecipe> clipRecipes() {
    return kRecipes;
}

void RegisterAudioClips(int sampleRate) {
    for (const ClipRecipe& r : kRecipes) {
        if (!AudioClips::Has(r.name)) {
            AudioClips::Register(std::string(r.name), r.synthesise(sampleRate), sampleRate);
        }
    }
    for (std::string_view name : kServiceClips) {
        RegisterRenderedClip(name);
    }
}

std::span<const std::string_view> renderedClipNames() {
    static const auto names = [] {
        std::array<std::string_view, kServiceClips.size() + kMatchTracks.size()> all{};
        std::copy(kServiceClips.begin(), kServiceClips.end(), all.begin());
        std::copy(kMatchTracks.begin(), kMatchTracks.end(), all.begin() + kServiceClips.size());
        return all;
    }();
    return names;
}

std::filesystem::path renderedClipFile(std::string_view name) {
    return Resources::root() / "music" / (std::string(name) + ".ogg");
}

bool RegisterRenderedClip(std::string_view name) {
    if (AudioClips::Has(name)) {
        return true;
    }
    return AudioClips::RegisterFile(std::string(name), renderedClipFile(name));
}

std::string_view matchTrackForLevel(int level) {
    // The levels take the tracks in turn, so two levels in a row never sound the same.
    const auto i = static_cast<size_t>(level < 0 ? -level : level) % kMatchTracks.size();
    return kMatchTracks[i];
}

GameObject* BuildSoundManager() {
    RegisterAudioClips();
    AudioMixer::setMasterGain(kMasterGain);
    // The service wakes before its sources: a duplicate is marked for removal before its music could start.
    ConstructionScope scope;
    GameObject* root = GameObject::Create("Sound_Manager");
    auto* service = root->AddComponent<Sound_Manager>();
    for (const SourceDef& def : kSources) {
        GameObject* child = GameObject::Create(std::string(def.name), root->transform());
        auto* source = child->AddComponent<AudioSource>();
        source->clip = def.clip;
        source->loop = def.loop;
        source->playOnAwake = def.playOnAwake;
        source->volume = def.volume;
        service->*def.field = source;
    }
    return root;
}

}  // namespace content
