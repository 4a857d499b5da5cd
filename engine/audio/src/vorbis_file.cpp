/*
 * Decodes an Ogg Vorbis file into one channel of floats, or reads just its length, through
 * stb_vorbis. Both calls get their decoder from open, whose handle closes it on every return, and
 * on failure they return false with a message in error that starts with the file's path.
 */
#include "engine/audio/vorbis_file.h"

#include <memory>

#include <stb_vorbis.h>

namespace {

struct Closer {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};
using Handle = std::unique_ptr<stb_vorbis, Closer>;

Handle open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The error_code overload doesn't throw, so a path that can't be examined is reported like a
    // missing one.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": no such file";
        return nullptr;
    }
    int code = 0;
    Handle v(stb_vorbis_open_filename(file.c_str(), &code, nullptr));
    if (!v) {
        error = file.string() + ": not an Ogg Vorbis file, or a damaged one (stb_vorbis error " +
                std::to_string(code) + ")";
    }
    return v;
}

}  // namespace

bool decodeVorbisFile(const std::filesystem::path& file, DecodedAudio& out, std::string& error) {
    Handle v = open(file, error);
    if (!v) {
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v.get());
    // Counted per channel, so it is also the number of mono samples to expect.
    const unsigned expected = stb_vorbis_stream_length_in_samples(v.get());
    if (info.channels < 1 || info.sample_rate == 0 || expected == 0) {
        error = file.string() + ": holds no sound";
        return false;
    }
    out.sampleRate = static_cast<int>(info.sample_rate);
    out.samples.clear();
    out.samples.reserve(expected);
    std::vector<float> frame;
    for (;;) {
        float** channels = nullptr;
        const int n = stb_vorbis_get_frame_float(v.get(), nullptr, &channels);
        if (n <= 0) {
            break;
        }
        // Averaging keeps the mix within the range of its channels: 0.8 and 0.4 in stereo give
        // 0.6.
        const float scale = 1.0f / static_cast<float>(info.channels);
        for (int i = 0; i < n; ++i) {
            float sum = 0.0f;
            for (int c = 0; c < info.channels; ++c) {
                sum += channels[c][i];
            }
            out.samples.push_back(sum * scale);
        }
    }
    // A stream's last page says so; a file without it was cut off, however cleanly its pages end.
    if (out.samples.size() < expected || (v->page_flag & PAGEFLAG_last_page) == 0) {
        error = file.string() + ": breaks off after " + std::to_string(out.samples.size()) + " samples";
        // No partial sound is handed back; the message has to be built first, as it reads the
        // size.
        out.samples.clear();
        return false;
    }
    // This can only shorten, since too few samples were refused above.
    out.samples.resize(expected);
    return true;
}

bool vorbisFileSeconds(const std::filesystem::path& file, float& seconds, std::string& error) {
    Handle v = open(file, error);
    if (!v) {
        return false;
    }
    const float length = stb_vorbis_stream_length_in_seconds(v.get());
    // Written as a negation so that NaN is refused too.
    if (!(length > 0.0f)) {
        error = file.string() + ": holds no sound";
        return false;
    }
    seconds = length;
    return true;
}
