/*
 * Synthesises the music and sound effects from notes and noise, registers them as named clips and
 * builds the object that plays them. Each recipe function fills a Buffer of fixed length,
 * normalises the mix and hands back the samples. kRecipes gives every recipe its clip name, and
 * kSources ties those names to the AudioSource fields of Sound_Manager. BuildSoundManager
 * registers the clips first and then creates one child with a source for each row of kSources.
 */
#include "game/content/audio/audio_bank.h"

#include <array>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/game_object.h"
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
        // A partial at or above half the sample rate can't be represented and would fold back as a
        // false lower tone, so it is left out. At 22050 samples a second the limit is 11025 Hz:
        // note 96 is about 2093 Hz, and its 5.4 partial, near 11302 Hz, is dropped.
        if (f * ratio >= nyquist) {
            continue;
        }
        // Dividing the decay by the ratio makes high partials die away sooner, as they do in
        // struck metal. With a decay of 0.55 s, the 2.76 partial gets about 0.2 s.
        b.add(
            Note{.start = start,
                 .duration = decay,
                 .frequency = f * ratio,
                 .amplitude = amplitude * weight,
                 .envelope = {.attack = 0.002f, .decay = decay / ratio, .sustain = 0.0f, .release = 0.02f}});
    }
}

// Eight seconds, four bars of C - G - Am - F at 120 beats a minute: pad, bass, a music-box arpeggio and a
// soft shaker. Tails wrap round, so the loop has no seam.
std::vector<float> musicFarm(int rate) {
    constexpr float beat = 0.5f;
    constexpr float bar = 4 * beat;
    // The four bars here, the chord and root tables and the loop below must agree; a fifth bar
    // means changing all of them.
    Buffer b(rate, 4 * bar, /*wrap=*/true, 7);
    // The chords are inverted to stay close together: from C to G, 60 64 67 becomes 59 62 67. No
    // voice moves more than four semitones between bars, even from the last bar back to the first.
    const std::array<std::array<int, 3>, 4> chords{{{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}}};
    const std::array<int, 4> roots{48, 43, 45, 41};
    const std::array<int, 8> arpeggio{0, 1, 2, 1, 0, 2, 1, -1};  // chord tone per eighth; -1 rests
    for (int i = 0; i < 4; ++i) {
        const float t0 = static_cast<float>(i) * bar;
        for (int n : chords[static_cast<size_t>(i)]) {
            // The pad holds for the whole bar and its release overlaps the next chord. In the
            // fourth bar that release passes the 8 second end and wraps onto the opening chord.
            b.add(Note{.start = t0,
                       .duration = bar,
                       .frequency = midiToHz(static_cast<float>(n)),
                       .amplitude = 0.05f,
                       .wave = Wave::Triangle,
                       .envelope = {.attack = 0.35f, .decay = 0.6f, .sustain = 0.6f, .release = 0.4f}});
        }
        const float root = static_cast<float>(roots[static_cast<size_t>(i)]);
        // Bass on beats 0, 2 and 3.5, the last a fifth (7 semitones) higher to lead into the next
        // bar. The first bar plays 48, 48, 55.
        for (auto [at, note] :
             std::array<std::pair<float, float>, 3>{{{0, root}, {2, root}, {3.5f, root + 7}}}) {
            b.add(Note{.start = t0 + at * beat,
                       .duration = 0.35f,
                       .frequency = midiToHz(note),
                       .amplitude = 0.22f,
                       .wave = Wave::Triangle,
                       .envelope = {.attack = 0.005f, .decay = 0.4f, .sustain = 0.2f, .release = 0.08f}});
        }
        // Eight steps of half a beat, 0.25 s each, fill the bar.
        for (size_t e = 0; e < arpeggio.size(); ++e) {
            const float at = t0 + static_cast<float>(e) * beat * 0.5f;
            // The rest has to be caught before the value is used as an index, since -1 cast to
            // size_t would be huge. The 12 lifts the chord tone an octave above the pad: in the
            // first bar, step 1 picks tone 1, which is 64, and plays 76 at 0.25 s.
            if (arpeggio[e] >= 0) {
                const int n = chords[static_cast<size_t>(i)][static_cast<size_t>(arpeggio[e])] + 12;
                b.add(Note{.start = at,
                           .duration = 0.05f,
                           .frequency = midiToHz(static_cast<float>(n)),
                           .amplitude = 0.1f,
                           .envelope = {.attack = 0.003f, .decay = 0.4f, .sustain = 0.0f, .release = 0.3f}});
            }
            // The shaker falls on the odd steps, halfway between beats. It stands outside the rest
            // check, so it still sounds on the silent last step.
            if (e % 2 == 1) {
                b.add(Noise{.start = at,
                            .duration = 0.02f,
                            .amplitude = 0.05f,
                            .envelope = {.attack = 0.002f, .decay = 0.03f, .release = 0.03f},
                            .highpass = 0.35f});
            }
        }
        // A soft drum on beats 0 and 2, made from a short tone that drops quickly in pitch.
        for (float at : {0.0f, 2.0f}) {
            b.add(Note{.start = t0 + at * beat,
                       .duration = 0.12f,
                       .frequency = 110.0f,
                       .frequencyEnd = 45.0f,
                       .amplitude = 0.3f,
                       .envelope = {.attack = 0.002f, .decay = 0.15f, .release = 0.03f}});
        }
    }
    // Normalising comes last, once all layers are summed. The amplitudes above therefore set the
    // balance between layers, and this value sets the level of the whole clip.
    b.normalise(0.8f);
    return b.take();
}

// A very short falling tone, with a 4 ms burst of noise at its start to give the click a hard
// edge.
std::vector<float> uiClick(int rate) {
    Buffer b(rate, 0.05f, false, 11);
    b.add(Note{.duration = 0.025f,
               .frequency = 1500.0f,
               .frequencyEnd = 900.0f,
               .amplitude = 0.6f,
               .envelope = {.attack = 0.001f, .decay = 0.025f, .release = 0.01f}});
    b.add(Noise{.duration = 0.004f,
                .amplitude = 0.3f,
                .envelope = {.attack = 0.0005f, .decay = 0.004f, .release = 0.004f},
                .highpass = 0.2f});
    b.normalise(0.7f);
    return b.take();
}

// A rising C major arpeggio (C5, E5, G5, C6), each note doubled by a bell an octave higher.
std::vector<float> jingleSuccess(int rate) {
    Buffer b(rate, 1.2f, false, 13);
    const std::array<float, 4> notes{72, 76, 79, 84};
    for (size_t i = 0; i < notes.size(); ++i) {
        const bool last = i + 1 == notes.size();
        const float at = static_cast<float>(i) * 0.11f;
        // The last note starts at 0.33 s, holds for 0.5 s and releases over 0.3 s, ending at 1.13
        // s. That fits the 1.2 s buffer, which does not wrap, so a longer hold needs a longer
        // buffer too.
        const float hold = last ? 0.5f : 0.1f;
        b.add(Note{
            .start = at,
            .duration = hold,
            .frequency = midiToHz(notes[i]),
            .amplitude = 0.35f,
            .wave = Wave::Triangle,
            .envelope = {.attack = 0.004f, .decay = 0.15f, .sustain = 0.4f, .release = last ? 0.3f : 0.05f},
            .vibratoHz = last ? 6.0f : 0.0f,
            .vibratoDepth = last ? 0.004f : 0.0f});
        bell(b, at, notes[i] + 12, 0.12f, 0.3f);
    }
    b.normalise(0.75f);
    return b.take();
}

// Four notes stepping down by a semitone, the last one held, wavering and sagging by 3 percent in
// pitch.
std::vector<float> jingleFailure(int rate) {
    Buffer b(rate, 1.6f, false, 17);
    const std::array<float, 4> notes{67, 66, 65, 64};
    for (size_t i = 0; i < notes.size(); ++i) {
        const bool last = i + 1 == notes.size();
        const float f = midiToHz(notes[i]);
        b.add(Note{
            .start = static_cast<float>(i) * 0.25f,
            .duration = last ? 0.6f : 0.2f,
            .frequency = f,
            .frequencyEnd = last ? f * 0.97f : 0.0f,
            .amplitude = 0.3f,
            .wave = Wave::Square,
            .envelope = {.attack = 0.01f, .decay = 0.2f, .sustain = 0.5f, .release = last ? 0.25f : 0.04f},
            .vibratoHz = last ? 5.0f : 0.0f,
            .vibratoDepth = last ? 0.01f : 0.0f});
    }
    b.normalise(0.7f);
    return b.take();
}

// Three layers: a muffled burst of noise for the impact, a thud sliding from 110 to 40 Hz under
// it, and a few lighter noises afterwards.
std::vector<float> carCrash(int rate) {
    Buffer b(rate, 0.9f, false, 19);
    b.add(Noise{.duration = 0.05f,
                .amplitude = 1.0f,
                .envelope = {.attack = 0.002f, .decay = 0.6f, .sustain = 0.0f, .release = 0.2f},
                .lowpass = 0.35f});
    b.add(Note{.duration = 0.25f,
               .frequency = 110.0f,
               .frequencyEnd = 40.0f,
               .amplitude = 0.8f,
               .envelope = {.attack = 0.002f, .decay = 0.3f, .release = 0.05f}});
    // Debris rattling after the hit.
    for (float at : {0.08f, 0.17f, 0.3f, 0.41f}) {
        b.add(Noise{.start = at,
                    .duration = 0.015f,
                    .amplitude = 0.35f,
                    .envelope = {.attack = 0.001f, .decay = 0.05f, .release = 0.03f},
                    .lowpass = 0.6f,
                    .highpass = 0.1f});
    }
    b.normalise(0.9f);
    return b.take();
}

// Four coin tings, looping for as long as a counter runs.
std::vector<float> coinCount(int rate) {
    Buffer b(rate, 0.4f, /*wrap=*/true, 23);
    for (int i = 0; i < 4; ++i) {
        // The notes alternate between 88 and 91, a minor third apart. The fourth ting starts at
        // 0.3 s and with its 0.09 s decay and 0.02 s release ends at 0.41 s, just past the 0.4 s
        // buffer, so it relies on wrapping to loop cleanly.
        bell(b, static_cast<float>(i) * 0.1f, i % 2 == 0 ? 88.0f : 91.0f, 0.4f, 0.09f);
    }
    b.normalise(0.6f);
    return b.take();
}

// A swish of noise with its lows and highs trimmed, eased in over 20 ms so it doesn't click, and a
// small 900 Hz snap inside it.
std::vector<float> cropCut(int rate) {
    Buffer b(rate, 0.3f, false, 29);
    b.add(Noise{.duration = 0.12f,
                .amplitude = 0.8f,
                .envelope = {.attack = 0.02f, .decay = 0.15f, .sustain = 0.2f, .release = 0.1f},
                .lowpass = 0.5f,
                .highpass = 0.15f});
    b.add(Note{.start = 0.02f,
               .duration = 0.02f,
               .frequency = 900.0f,
               .amplitude = 0.25f,
               .envelope = {.attack = 0.001f, .decay = 0.04f, .release = 0.02f}});
    b.normalise(0.6f);
    return b.take();
}

// One second of a low, chugging engine. Every frequency is a whole number of hertz, so each completes its
// cycles within the loop; 55 against 56 Hz throbs once a second.
std::vector<float> engineHum(int rate) {
    Buffer b(rate, 1.0f, /*wrap=*/true, 31);
    // A flat envelope keeps the level the same at the end of the loop as at its start. A fade in
    // or out would be heard as a pulse on every repeat.
    const Envelope steady{.attack = 0.0f, .decay = 0.0f, .sustain = 1.0f, .release = 0.0f};
    b.add(
        Note{.duration = 1.0f, .frequency = 55.0f, .amplitude = 0.4f, .wave = Wave::Saw, .envelope = steady});
    b.add(
        Note{.duration = 1.0f, .frequency = 56.0f, .amplitude = 0.3f, .wave = Wave::Saw, .envelope = steady});
    b.add(Note{
        .duration = 1.0f, .frequency = 110.0f, .amplitude = 0.12f, .wave = Wave::Square, .envelope = steady});
    b.normalise(0.6f);
    return b.take();
}

// A low knock with dull noise, then a tone rising one octave (392 to 784 Hz). The slide runs from
// 0.02 to 0.14 s, and the bell is timed to strike just as it ends, so move them together.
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

std::vector<float> purchase(int rate) {
    Buffer b(rate, 0.8f, false, 41);
    b.add(Noise{.duration = 0.02f,
                .amplitude = 0.4f,
                .envelope = {.attack = 0.001f, .decay = 0.03f, .release = 0.02f},
                .highpass = 0.4f});
    // After the opening click, three bells struck together make a C major chord. They share one
    // start time; spreading them would turn the chord into an arpeggio.
    for (float n : {84.0f, 88.0f, 91.0f}) {
        bell(b, 0.06f, n, 0.3f, 0.55f);
    }
    b.normalise(0.75f);
    return b.take();
}

// A wavering tone climbs two octaves, from 330 to 1320 Hz, over 0.45 s. Two bells a fifth apart
// strike at the moment the climb ends.
std::vector<float> upgrade(int rate) {
    Buffer b(rate, 0.9f, false, 43);
    b.add(Note{.duration = 0.45f,
               .frequency = 330.0f,
               .frequencyEnd = 1320.0f,
               .amplitude = 0.35f,
               .wave = Wave::Triangle,
               .envelope = {.attack = 0.02f, .decay = 0.4f, .sustain = 0.6f, .release = 0.05f},
               .vibratoHz = 7.0f,
               .vibratoDepth = 0.02f});
    bell(b, 0.45f, 84, 0.3f, 0.4f);
    bell(b, 0.45f, 91, 0.2f, 0.4f);
    b.normalise(0.75f);
    return b.take();
}

// Tick ... tock.
std::vector<float> clockTick(int rate) {
    Buffer b(rate, 1.0f, false, 47);
    // The second stroke comes half a second after the first and is lower, which tells tock from
    // tick. The clip isn't looped, so one play gives one pair.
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

// The names must match the clip names in kSources. The flag marks the three clips whose buffers
// wrap; registration does not pass it on, and what makes a source repeat is the loop value in its
// kSources row, so keep the two in step.
constexpr std::array<ClipRecipe, 12> kRecipes{{
    {"music_farm", true, musicFarm},
    {"ui_click", false, uiClick},
    {"jingle_success", false, jingleSuccess},
    {"jingle_failure", false, jingleFailure},
    {"clock_tick", false, clockTick},
    {"car_crash", false, carCrash},
    {"coin_count", true, coinCount},
    {"crop_cut", false, cropCut},
    {"engine_hum", true, engineHum},
    {"cart_pickup", false, cartPickup},
    {"purchase", false, purchase},
    {"upgrade", false, upgrade},
}};

// One AudioSource to build. The member pointer says which Sound_Manager field receives it, which
// lets a single loop fill every field from the table.
struct SourceDef {
    Ref<AudioSource> Sound_Manager::*field;
    std::string_view name;
    std::string_view clip;
    bool loop;
    bool playOnAwake;
    float volume;
};

// The music's 0.2 matches what the service sets for a "Music" of 1; coin counting gets its volume from the
// counters. Sounds heard many times a minute sit lower than one-off jingles.
constexpr std::array<SourceDef, 12> kSources{{
    {&Sound_Manager::BG_Sound, "BG_Sound", "music_farm", true, true, 0.2f},
    {&Sound_Manager::BT_Sound, "BT_Sound", "ui_click", false, false, 0.8f},
    {&Sound_Manager::LVL_Complete, "LVL_Complete", "jingle_success", false, false, 0.8f},
    {&Sound_Manager::GAME_OVER, "GAME_OVER", "jingle_failure", false, false, 0.8f},
    {&Sound_Manager::Clock, "Clock", "clock_tick", false, false, 0.6f},
    {&Sound_Manager::CarCrash, "CarCrash", "car_crash", false, false, 1.0f},
    {&Sound_Manager::Coin_Collect, "Coin_Collect", "coin_count", true, false, 1.0f},
    {&Sound_Manager::Crop_Cutting, "Crop_Cutting", "crop_cut", false, false, 0.5f},
    {&Sound_Manager::Harvest_Engine, "Harvest_Engine", "engine_hum", true, false, 0.35f},
    {&Sound_Manager::Cart_Collecting, "Cart_Collecting", "cart_pickup", false, false, 0.8f},
    {&Sound_Manager::Buy_Sound, "Buy_Sound", "purchase", false, false, 0.9f},
    {&Sound_Manager::Upgrade_Sound, "Upgrade_Sound", "upgrade", false, false, 0.9f},
}};

}  // namespace

// The span views a constant table that lives as long as the program, so callers may keep it.
std::span<const ClipRecipe> clipRecipes() {
    return kRecipes;
}

void RegisterAudioClips(int sampleRate) {
    for (const ClipRecipe& r : kRecipes) {
        // Only missing names are synthesised, so calling this again costs little. A clip already
        // registered under a name is kept as it is, even if this call asks for another sample
        // rate.
        if (!AudioClips::Has(r.name)) {
            AudioClips::Register(std::string(r.name), r.synthesise(sampleRate), sampleRate);
        }
    }
}

GameObject* BuildSoundManager() {
    // Sources refer to clips by name, and the music source plays as soon as it wakes, so the clips
    // have to be registered by then.
    RegisterAudioClips();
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
        // Stores the source in the field its row points to: the "Clock" row, for example, sets
        // service->Clock.
        service->*def.field = source;
    }
    return root;
}

}  // namespace content
