// The mix a player hears, measured: the menu and a match scripted through the game's own sources (the
// audio service and the match's music and engine), rendered by the mixer as the sound device would, then
// checked for clipping, loudness and effects that stand out over the music. And the rendered music itself:
// each track long enough, sectioned, and looping without a seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/loudness.h"
#include "engine/audio/vorbis_file.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/platform/save_store.h"
#include "game/content/audio/audio_bank.h"
#include "game/content/audio/match_audio.h"
#include "game/data/sound_manager.h"
#include "tests/support/headless_runner.h"
#include "tests/support/shipped_game.h"

namespace {

constexpr int kRate = 48000;
// The range the whole mix is held to. The menu is music alone at the setting's fifth; a match adds the
// engine and the effects.
constexpr double kQuietestLufs = -22.0;
constexpr double kLoudestLufs = -15.0;
constexpr double kEffectOverBedDb = 3.0;  // an effect's first moments over the music and engine under it
constexpr float kClick = 0.03f;           // a button's click is over in 30 ms
constexpr float kCut = 0.06f;             // a cut's snaps in 60 ms

struct Cue {
    float at;  // seconds into the script
    std::string what;
    std::function<void(Sound_Manager&)> act;
    float heard = 0.1f;  // how long its first moments last, in seconds, for the check over the music
    double over = kEffectOverBedDb;
};

struct Recording {
    std::vector<float> mix;
    std::vector<float> bed;      // the same script with no effect played: music (and engine) alone
    std::vector<float> effects;  // and with the music and engine silent
};

Ref<AudioSource> sourceOf(Sound_Manager& audio, Ref<AudioSource> Sound_Manager::*field) {
    return audio.*field;
}

// Plays a source as its callers do.
std::function<void(Sound_Manager&)> play(Ref<AudioSource> Sound_Manager::*field) {
    return [field](Sound_Manager& audio) {
        if (Ref<AudioSource> s = sourceOf(audio, field)) {
            s->Play();
        }
    };
}

class MixCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SceneManager::RegisterScene("MixCheckMenu", [] { content::BuildSoundManager(); });
    }
    void SetUp() override {
        useShippedAssets();
        AudioClips::SetDecodeFiles(true);
        // Earlier registrations may be lengths alone: read every rendered clip afresh, with its samples.
        for (std::string_view name : content::renderedClipNames()) {
            ASSERT_TRUE(AudioClips::RegisterFile(std::string(name), content::renderedClipFile(name))) << name;
        }
        AudioListener::setVolume(1.0f);
    }
    void TearDown() override {
        AudioClips::SetDecodeFiles(false);
        Sound_Manager::instance.reset();
    }

    enum class Part { All, Bed, Effects };

    // Runs the script for `seconds` from a fresh menu (and a match when asked), mixing each frame.
    std::vector<float> render(const std::vector<Cue>& cues, float seconds, bool match, Part part) {
        HeadlessRunner runner;
        SaveStore::SetFloat("Sound", 1.0f);
        SaveStore::SetFloat("Music", 1.0f);
        Sound_Manager::instance.reset();
        runner.loadScene("MixCheckMenu");
        runner.step();
        Sound_Manager& audio = *Sound_Manager::instance;
        audio.BG_Play();
        if (match) {
            // What the match does at its start: the menu's music silent, the engine on, its own track.
            audio.BG_Sound->volume = 0;
            content::BuildMatchAudio(0);
            audio.Harvest_Engine->Play();
        }
        MixRenderer renderer(kRate);
        std::vector<float> out;
        const int frames = static_cast<int>(seconds * 60.0f);
        const size_t perFrame = kRate / 60;
        std::vector<float> buffer(perFrame);
        size_t next = 0;
        for (int f = 0; f < frames; ++f) {
            // As in a frame of the game: its steps, the plays its scripts make, then the sound snapshot.
            runner.step();
            const float now = static_cast<float>(f) / 60.0f;
            while (next < cues.size() && cues[next].at <= now) {
                if (part != Part::Bed) {
                    cues[next].act(audio);
                }
                ++next;
            }
            MixSnapshot snapshot = AudioMixer::Snapshot();
            if (part != Part::All) {
                for (MixVoice& v : snapshot.voices) {
                    const bool bed = v.id == audio.BG_Sound->voiceId() ||
                                     v.id == audio.Harvest_Engine->voiceId() ||
                                     (matchMusic() && v.id == matchMusic()->voiceId());
                    if (bed != (part == Part::Bed)) {
                        v.volume = 0.0f;
                    }
                }
            }
            renderer.render(snapshot, buffer);
            out.insert(out.end(), buffer.begin(), buffer.end());
        }
        return out;
    }

    static AudioSource* matchMusic() {
        GameObject* g = GameObject::Find("Match_Music");
        return g ? g->GetComponent<AudioSource>() : nullptr;
    }

    Recording record(const std::vector<Cue>& cues, float seconds, bool match) {
        return {render(cues, seconds, match, Part::All), render(cues, seconds, match, Part::Bed),
                render(cues, seconds, match, Part::Effects)};
    }

    static void expectHeld(const Recording& r, const std::vector<Cue>& cues, const char* what) {
        const auto clipped =
            std::count_if(r.mix.begin(), r.mix.end(), [](float s) { return std::fabs(s) >= 0.999f; });
        EXPECT_EQ(clipped, 0) << what << ": clipped samples";
        const double lufs = loudness::integrated(r.mix, kRate);
        EXPECT_GE(lufs, kQuietestLufs) << what;
        EXPECT_LE(lufs, kLoudestLufs) << what;
        std::printf("%s: %.1f LUFS integrated (the music alone %.1f), peak %.3f\n", what, lufs,
                    loudness::integrated(r.bed, kRate),
                    static_cast<double>(*std::max_element(r.mix.begin(), r.mix.end(), [](float a, float b) {
                        return std::fabs(a) < std::fabs(b);
                    })));
        for (const Cue& cue : cues) {
            if (cue.heard <= 0.0f) {
                continue;  // part of a stretch, checked as one
            }
            // Its first moments, from the frame it was played in.
            const auto from = static_cast<size_t>(std::ceil(cue.at * 60.0f)) * (kRate / 60);
            const auto length = static_cast<size_t>(cue.heard * kRate);
            if (from + length > r.mix.size()) {
                continue;
            }
            const double effect = loudness::rmsDb(std::span(r.effects).subspan(from, length));
            const double bed = loudness::rmsDb(std::span(r.bed).subspan(from, length));
            EXPECT_GE(effect - bed, cue.over) << what << ": " << cue.what << " at " << cue.at << " s is "
                                              << effect << " dBFS over a bed of " << bed;
            std::printf("  %-22s %5.1f s: %+5.1f dB over the music\n", cue.what.c_str(),
                        static_cast<double>(cue.at), effect - bed);
        }
    }
};

TEST_F(MixCheck, TheMenuHoldsItsLevelAndItsButtonsAndJinglesStandOut) {
    const std::vector<Cue> cues{
        {2.0f, "button", play(&Sound_Manager::BT_Sound), kClick},
        {4.0f, "button", play(&Sound_Manager::BT_Sound), kClick},
        {6.0f, "vehicle bought", play(&Sound_Manager::Buy_Sound)},
        {9.0f, "upgrade bought", play(&Sound_Manager::Upgrade_Sound)},
        {12.0f, "coins granted", play(&Sound_Manager::LVL_Complete)},
        {16.0f, "button", play(&Sound_Manager::BT_Sound), kClick},
    };
    expectHeld(record(cues, 20.0f, false), cues, "the menu");
}

TEST_F(MixCheck, AMatchHoldsItsLevelAndItsEffectsStandOut) {
    std::vector<Cue> cues;
    // Now and then a crop on its own, then a run through the field: the autopilot takes 40 to 50 crops a
    // second there, each restarting the cut.
    for (float t : {1.0f, 1.6f, 2.3f}) {
        cues.push_back({t, "cut", play(&Sound_Manager::Crop_Cutting), kCut});
    }
    for (float t = 3.0f; t < 6.0f; t += 1.0f / 45.0f) {
        cues.push_back({t, "cutting", play(&Sound_Manager::Crop_Cutting), 0.0f});
    }
    cues.push_back({7.0f, "cart picked up", play(&Sound_Manager::Cart_Collecting)});
    cues.push_back({9.0f, "level up", play(&Sound_Manager::LVL_Complete)});
    // A rival's crash is played at 0.3, far across the field: heard, but no louder than the music.
    cues.push_back({12.0f, "rival crash", [](Sound_Manager& a) { a.CarCrashSound(0.3f); }, 0.1f, 0.0});
    cues.push_back({15.0f, "crash", [](Sound_Manager& a) { a.CarCrashSound(1.0f); }});
    cues.push_back({18.0f, "success", [](Sound_Manager& a) {
                        a.Harvest_Engine->Stop();
                        a.LVL_Complete->Play();
                    }});
    cues.push_back({21.0f, "coin count", [](Sound_Manager& a) {
                        a.Coin_Collect->volume = SaveStore::GetFloat("Sound");
                        a.Coin_Collect->Play();
                    }});
    cues.push_back({24.0f, "coin count ends", [](Sound_Manager& a) { a.Coin_Collect->Stop(); }});
    cues.push_back({25.0f, "button", play(&Sound_Manager::BT_Sound), kClick});
    std::sort(cues.begin(), cues.end(), [](const Cue& a, const Cue& b) { return a.at < b.at; });
    std::vector<Cue> heard;
    std::copy_if(cues.begin(), cues.end(), std::back_inserter(heard),
                 [](const Cue& c) { return c.what != "coin count ends"; });
    const Recording r = record(cues, 27.0f, true);
    expectHeld(r, heard, "a match");
    // Cutting through the field is a texture, heard all along with the music, never drowning it.
    const std::span<const float> run = std::span(r.effects).subspan(3 * kRate, 3 * kRate);
    const double cutting = loudness::integrated(run, kRate) -
                           loudness::integrated(std::span(r.bed).subspan(3 * kRate, 3 * kRate), kRate);
    EXPECT_GE(cutting, -3.0) << "the cutting is lost under the music";
    EXPECT_LE(cutting, 6.0) << "the cutting drowns the music";
    std::printf("  cutting through the field: %+.1f LU against the music\n", cutting);
}

// Each clip as rendered within full scale; each track one to three minutes, sectioned, and its end flowing
// into its start as the piece would.
TEST_F(MixCheck, TracksLastMinutesAndLoopWithoutASeam) {
    for (std::string_view name : content::renderedClipNames()) {
        DecodedAudio track;
        std::string error;
        ASSERT_TRUE(decodeVorbisFile(content::renderedClipFile(name), track, error)) << error;
        const int rate = track.sampleRate;
        const auto peak =
            std::fabs(*std::max_element(track.samples.begin(), track.samples.end(),
                                        [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
        EXPECT_LT(peak, 1.0f) << name << " clips";
        if (!name.starts_with("music_")) {
            continue;  // a jingle: played once, never looped
        }
        EXPECT_GE(track.seconds(), 60.0f) << name;
        EXPECT_LE(track.seconds(), 180.0f) << name;

        const auto window = static_cast<size_t>(0.05 * rate);
        const std::span<const float> all(track.samples);
        const auto last = all.last(window);
        const auto first = all.first(window);
        // A downbeat comes in a little louder and brighter than the beat before it ended; a gap before it, or
        // a tail cut off, differs by far more.
        EXPECT_NEAR(loudness::rmsDb(last), loudness::rmsDb(first), 6.0)
            << name << ": the level jumps at the loop";
        // Brightness: the level of the sample-to-sample change, which a click or a cut-off tail shows.
        auto brightness = [](std::span<const float> s) {
            std::vector<float> d(s.size() - 1);
            for (size_t i = 1; i < s.size(); ++i) {
                d[i - 1] = s[i] - s[i - 1];
            }
            return loudness::rmsDb(d) - loudness::rmsDb(s);
        };
        EXPECT_NEAR(brightness(last), brightness(first), 6.0) << name << ": the sound changes at the loop";
        float steepest = 0.0f;
        for (size_t i = 1; i < window; ++i) {
            steepest =
                std::max({steepest, std::fabs(first[i] - first[i - 1]), std::fabs(last[i] - last[i - 1])});
        }
        EXPECT_LE(std::fabs(first.front() - last.back()), steepest) << name << ": a click where it repeats";

        // Sections: over the track, the loudness of its 10-second stretches moves, as a piece with an intro,
        // verses and a bridge does, and never drops out.
        std::vector<double> stretches;
        for (size_t at = 0; at + 10 * static_cast<size_t>(rate) <= track.samples.size();
             at += 10 * static_cast<size_t>(rate)) {
            stretches.push_back(loudness::integrated(all.subspan(at, 10 * static_cast<size_t>(rate)), rate));
        }
        const auto [low, high] = std::minmax_element(stretches.begin(), stretches.end());
        EXPECT_GT(*high - *low, 1.0) << name << " has no sections that differ";
        EXPECT_GT(*low, -30.0) << name << " drops out";
        std::printf("%s: %.1f s, %.1f LUFS, stretches %.1f to %.1f LUFS\n", std::string(name).c_str(),
                    static_cast<double>(track.seconds()), loudness::integrated(all, rate), *low, *high);
    }
}

}  // namespace
