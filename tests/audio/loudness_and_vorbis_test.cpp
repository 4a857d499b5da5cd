// The loudness meter against the figures the standard gives for its test tones, and the Vorbis reader on
// good, damaged and missing files.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/loudness.h"
#include "engine/audio/vorbis_file.h"
#include "tests/support/log_capture.h"
#include "tests/support/shipped_game.h"

namespace {

// One channel of samples. The phase is worked out from the index in double precision each time, so
// no error builds up along a long tone.
std::vector<float> sine(float hz, float amplitude, float seconds, int rate) {
    std::vector<float> s(static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = amplitude *
               static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    }
    return s;
}

TEST(Loudness, ToneLevelsMatchTheStandardAtEveryRate) {
    // A 997 Hz sine at full scale in one channel reads -3.01 LUFS. The K-weighting lifts the top by up to
    // 4 dB and takes the lowest bass away, and the same at every rate the game uses.
    for (int rate : {22050, 32000, 48000}) {
        const double full = loudness::integrated(sine(997.0f, 1.0f, 3.0f, rate), rate);
        // A tenth of the amplitude is 20 dB less, so -3.01 becomes -23.01.
        const double tenth = loudness::integrated(sine(997.0f, 0.1f, 3.0f, rate), rate);
        EXPECT_NEAR(full, -3.01, 0.1) << rate;
        EXPECT_NEAR(tenth, -23.01, 0.1) << rate;
        // Both figures are taken relative to the 997 Hz tone of the same amplitude and rate, which
        // leaves only the difference in weighting.
        const double treble = loudness::integrated(sine(10000.0f, 0.1f, 3.0f, rate), rate) - tenth;
        const double bass = loudness::integrated(sine(20.0f, 0.1f, 3.0f, rate), rate) - tenth;
        EXPECT_GT(treble, 3.0) << rate;
        EXPECT_LT(treble, 4.1) << rate;
        EXPECT_LT(bass, -10.0) << rate;
        // A filter with coefficients fixed for one rate would shift its curve at the others; this
        // holds them to within 0.1 dB of 48 kHz.
        if (rate != 48000) {
            const double at48 = loudness::integrated(sine(10000.0f, 0.1f, 3.0f, 48000), 48000) -
                                loudness::integrated(sine(997.0f, 0.1f, 3.0f, 48000), 48000);
            EXPECT_NEAR(treble, at48, 0.1) << rate << " Hz weighs the treble as 48 kHz does";
        }
    }
}

TEST(Loudness, SilenceIsGatedOutAndQuietPassagesDoNotDragTheFigureDown) {
    constexpr int rate = 48000;
    std::vector<float> tone = sine(997.0f, 0.1f, 4.0f, rate);
    const double alone = loudness::integrated(tone, rate);
    std::vector<float> withGaps = tone;
    // Four seconds of zeros go in front of the tone. Counted in, they would halve the mean power
    // and lower the figure by about 3 dB.
    withGaps.insert(withGaps.begin(), rate * 4, 0.0f);  // silence: under the absolute gate
    // Only the blocks across the tone's start count part silence.
    const double afterSilence = loudness::integrated(withGaps, rate);
    EXPECT_NEAR(afterSilence, alone, 0.5);
    std::vector<float> quiet = sine(997.0f, 0.001f, 4.0f, rate);  // 40 dB under: under the relative gate
    withGaps.insert(withGaps.end(), quiet.begin(), quiet.end());
    // The quiet part lasts as long as the tone and has next to no power, so averaging it in would
    // halve the mean again, which is the 3 LU in the message.
    EXPECT_NEAR(loudness::integrated(withGaps, rate), afterSilence, 0.3) << "ungated it would drop by 3 LU";
    // With every block gated out there is nothing to average, and the result is the fixed silence
    // value.
    EXPECT_EQ(loudness::integrated(std::vector<float>(rate, 0.0f), rate), loudness::kSilence);
    // 100 samples at 48 kHz are about 2 ms, too short to measure however loud they are.
    EXPECT_EQ(loudness::integrated(std::vector<float>(100, 0.5f), rate), loudness::kSilence)
        << "under a block";
    // The signal is now 4 s of silence, 4 s of tone and 4 s of quiet tone. Index 60 standing for 6
    // s means ten readings a second.
    const std::vector<double> m = loudness::momentary(withGaps, rate);
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.front(), loudness::kSilence);
    EXPECT_NEAR(m[60], alone, 0.1) << "6 s in: inside the tone";
}

class VorbisFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("croptrain_vorbis_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // This file is only read; the damaged versions are written into the temporary folder,
        // which is all that TearDown removes.
        shipped = shippedAssetsFolder() / "music" / "jingle_success.ogg";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is handed out.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    std::string bytesOf(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path dir, shipped;
};

TEST_F(VorbisFiles, AShippedJingleDecodesWholeAndItsLengthIsKnownWithoutDecoding) {
    DecodedAudio decoded;
    std::string error;
    ASSERT_TRUE(decodeVorbisFile(shipped, decoded, error)) << error;
    EXPECT_EQ(decoded.sampleRate, 32000);
    float seconds = 0.0f;
    ASSERT_TRUE(vorbisFileSeconds(shipped, seconds, error)) << error;
    // The length comes from a separate call that is given no decoded samples, so the two must
    // agree to a millisecond.
    EXPECT_NEAR(seconds, decoded.seconds(), 1e-3f);
    EXPECT_GT(seconds, 1.0f);
    EXPECT_GT(loudness::integrated(decoded.samples, decoded.sampleRate), -20.0) << "it is not silent";
}

TEST_F(VorbisFiles, MissingGarbledAndCutShortFilesAreRefusedWithTheirNameAndNothingIsRegistered) {
    const std::string whole = bytesOf(shipped);
    // Makes sure that the half kept for the cut-short case is still over 2000 bytes.
    ASSERT_GT(whole.size(), 4000u);
    struct Case {
        const char* what;
        std::filesystem::path file;
        const char* says;
    };
    // The files are written while this table is built. The cut one begins as a proper Ogg file, so
    // it has to be refused for breaking off and not for its format.
    const Case cases[] = {
        {"missing", dir / "nowhere.ogg", "no such file"},
        {"not Vorbis", write("text.ogg", "this is not a sound file at all, just some words"),
         "not an Ogg Vorbis"},
        {"empty", write("empty.ogg", ""), "not an Ogg Vorbis"},
        {"cut short", write("short.ogg", whole.substr(0, whole.size() / 2)), "breaks off"},
    };
    // The setting belongs to the class and not to this test, so it is turned off again at the end.
    AudioClips::SetDecodeFiles(true);
    for (const Case& c : cases) {
        DecodedAudio decoded;
        std::string error;
        EXPECT_FALSE(decodeVorbisFile(c.file, decoded, error)) << c.what;
        // The message must hold both the path and the reason, so that a bad asset can be found
        // from the error alone.
        EXPECT_NE(error.find(c.file.string()), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        // Started after the direct decode, so the single line expected below comes from
        // RegisterFile.
        LogCapture log;
        EXPECT_FALSE(AudioClips::RegisterFile("broken_clip", c.file)) << c.what;
        log.stop();
        EXPECT_FALSE(AudioClips::Has("broken_clip")) << c.what;
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_NE(log.lines[0].find("broken_clip"), std::string::npos) << log.lines[0];
    }
    AudioClips::SetDecodeFiles(false);
}

}  // namespace
