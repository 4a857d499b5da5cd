/*
 * Bakes a regular and a bold face into one distance-field texture and lays out text as quads that
 * point into it. bake() reads both font files, then either loads the finished atlas from the cache
 * folder or draws, packs and stores the glyphs itself. The faces stay in memory even after a cache
 * hit, because kerning() asks them for pairs on demand. LayoutText() decodes UTF-8, measures with
 * glyph() and kerning(), breaks lines and then places quads. Glyph metrics are kept in pixels at
 * kBakeSize and scaled to the wanted size during layout.
 */
#include "engine/render/font_atlas.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/mesh.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace {

// Fixed, while the height grows to fit. It is part of the cache fingerprint, and readCache()
// refuses any other width.
constexpr int kAtlasWidth = 1024;

// What the game's texts use: printable ASCII, Latin-1, and a few signs for labels and prices.
std::vector<char32_t> bakedCodepoints() {
    std::vector<char32_t> out;
    for (char32_t c = 32; c < 127; ++c) {
        out.push_back(c);
    }
    // Starts at 160 because 127 to 159 are control characters with nothing to draw.
    for (char32_t c = 160; c < 256; ++c) {
        out.push_back(c);
    }
    // 0xFFFD has to stay in the list: DecodeUtf8() puts it in place of bytes it cannot read.
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190,
                       0x2191, 0x2192, 0x2193, 0x2605, 0x2713, 0x2715, 0x221E, 0x2764, 0x266A, 0xFFFD}) {
        out.push_back(c);
    }
    return out;
}

// A new value whenever the bake or the cache file's layout changes, so older files are not read.
constexpr std::uint64_t kCacheFormat = 1;

std::filesystem::path& cacheFolderSetting() {
    // A static inside the function exists from the first call on, whatever the order in which
    // other files' globals are set up. An empty path means no cache.
    static std::filesystem::path folder;
    return folder;
}

// FNV-1a over everything a bake depends on.
class Fingerprint {
public:
    void add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // Xor first, then multiply; the product wraps at 64 bits, as the hash intends.
            hash_ = (hash_ ^ p[i]) * 0x100000001b3ULL;
        }
    }
    // Hashes the value's raw bytes, so it suits plain numbers. A struct with padding could hash
    // differently from run to run.
    template <typename T>
    void add(const T& value) {
        add(&value, sizeof value);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// Held while a process reads the cache, or bakes and writes it: processes started together bake once.
class CacheLock {
public:
    explicit CacheLock(const std::filesystem::path& folder) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // If the folder or the lock file cannot be made, fd_ stays negative and the bake goes on
        // without a lock. O_CLOEXEC keeps a program started meanwhile from inheriting the
        // descriptor, and the lock with it.
        fd_ = ::open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // Waits here until any other process holding the lock lets go.
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_EX);
        }
    }
    // Closing the descriptor releases the lock. The lock file itself stays in the folder.
    ~CacheLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same descriptor a second time.
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;

private:
    int fd_ = -1;
};

// Writes the value's memory as it stands, in the machine's own byte order, so T must be trivially
// copyable. GlyphInfo goes out this way too, so a change to its fields needs a new kCacheFormat.
template <typename T>
void put(std::vector<std::uint8_t>& out, const T& value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

template <typename T>
bool take(const std::vector<std::uint8_t>& in, std::size_t& at, T& value) {
    // at never passes the end, because it moves only after this test, so the subtraction cannot
    // wrap. With 10 bytes and at = 8, a 4-byte value finds 2 left and is refused.
    if (in.size() - at < sizeof value) {
        return false;
    }
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

bool readFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out) {
    // One read of the whole file: byte by byte, a debug build spends longer reading than the cache saves.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    const std::streamoff size = in.tellg();
    // tellg() gives -1 on failure; an empty file counts as unreadable as well.
    if (size <= 0) {
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

}  // namespace

// The file's bytes and stbtt's view of them; the view points into the bytes, so they move together.
struct FontAtlas::Face {
    // Must not change once stbtt_InitFont has run, since info keeps a pointer into it.
    std::vector<std::uint8_t> data;
    stbtt_fontinfo info{};
};

// These are defined here, where Face is a complete type, because destroying or moving the owned
// faces needs its definition.
FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;
FontAtlas::FontAtlas(FontAtlas&&) noexcept = default;
FontAtlas& FontAtlas::operator=(FontAtlas&&) noexcept = default;

FontAtlas& FontAtlas::shared() {
    // Runs once, on the first call. The cache folder has to be set before that to have an effect
    // on this atlas, and a failed bake is not tried again.
    static FontAtlas atlas = [] {
        FontAtlas a;
        const auto dir = defaultFontDirectory();
        a.bake(dir / "DejaVuSans.ttf", dir / "DejaVuSans-Bold.ttf");
        return a;
    }();
    return atlas;
}

void FontAtlas::setCacheFolder(std::filesystem::path folder) {
    cacheFolderSetting() = std::move(folder);
}

const std::filesystem::path& FontAtlas::cacheFolder() {
    return cacheFolderSetting();
}

std::filesystem::path FontAtlas::defaultFontDirectory() {
    // The system's faces first, where the font package puts them: the Debian package ships no copy of its
    // own. A prefix install carries one for machines without the package.
    const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu";
    // The error_code overloads turn a missing or unreadable folder into a plain false instead of
    // an exception.
    std::error_code ec;
    const auto hasBoth = [&ec](const std::filesystem::path& dir) {
        return std::filesystem::is_regular_file(dir / "DejaVuSans.ttf", ec) &&
               std::filesystem::is_regular_file(dir / "DejaVuSans-Bold.ttf", ec);
    };
    if (hasBoth(system)) {
        return system;
    }
    std::filesystem::path shipped = Resources::root() / "fonts";
    // With neither folder complete the system path is returned all the same, so bake() names it in
    // its error message.
    return hasBoth(shipped) ? shipped : system;
}

bool FontAtlas::bake(const std::filesystem::path& regular, const std::filesystem::path& bold) {
    // Everything old goes first, so a failed bake leaves no glyphs of an earlier one. The kerning
    // memo must go too, since its keys are glyph numbers of the old faces.
    pixels_.clear();
    for (int s = 0; s < 2; ++s) {
        glyphs_[s].clear();
        kerning_[s].clear();
        faces_[s] = std::make_unique<Face>();
    }
    if (!readFile(regular, faces_[0]->data)) {
        Debug::LogError("font: cannot read " + regular.string() + "; text will not be drawn");
        return false;
    }
    if (!readFile(bold, faces_[1]->data)) {
        Debug::LogWarning("font: cannot read " + bold.string() + "; bold text uses the regular face");
        // The bytes are copied, so each face owns the data its info points into.
        faces_[1]->data = faces_[0]->data;
    }
    stbtt_fontinfo info[2];
    for (int s = 0; s < 2; ++s) {
        const unsigned char* data = faces_[s]->data.data();
        // Done before the cache is tried: a cache hit skips the drawing of glyphs, but kerning()
        // still needs a working face.
        if (!stbtt_InitFont(&faces_[s]->info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
            Debug::LogError("font: " + (s == 0 ? regular : bold).string() + " is not a font stbtt can read");
            return false;
        }
        info[s] = faces_[s]->info;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info[0], &asc, &desc, &gap);
    // Scaled to an em of one pixel, so the metrics are fractions of the font size: at 2048 units
    // to the em, 1900 units become 0.928. The regular face's metrics serve bold text too, which
    // keeps mixed lines on one baseline.
    const float emScale = stbtt_ScaleForMappingEmToPixels(&info[0], 1.0f);
    ascent_ = static_cast<float>(asc) * emScale;
    descent_ = static_cast<float>(desc) * emScale;
    lineGap_ = static_cast<float>(gap) * emScale;

    std::filesystem::path cacheFile;
    std::optional<CacheLock> lock;
    const auto codepoints = bakedCodepoints();
    if (!cacheFolder().empty()) {
        Fingerprint f;
        f.add(kCacheFormat);
        f.add(kBakeSize);
        f.add(kPadding);
        f.add(kAtlasWidth);
        f.add(codepoints.data(), codepoints.size() * sizeof(char32_t));
        for (int s = 0; s < 2; ++s) {
            // The length goes in ahead of the bytes, so the border between the two faces is part
            // of the hash.
            f.add(faces_[s]->data.size());
            f.add(faces_[s]->data.data(), faces_[s]->data.size());
        }
        // Room enough: 11 characters, 16 hex digits, 4 for the ending and the closing zero make
        // 32.
        char name[40];
        std::snprintf(name, sizeof name, "font_atlas_%016llx.bin",
                      static_cast<unsigned long long>(f.value()));
        cacheFile = cacheFolder() / name;
        // Taken before the read, so a process that had to wait finds the finished file. It is held
        // until bake() returns, after the cache has been written.
        lock.emplace(cacheFolder());
        if (readCache(cacheFile)) {
            return true;
        }
    }

    struct Baked {
        int style;
        char32_t cp;
        int w, h, xoff, yoff;
        unsigned char* sdf;
        GlyphInfo info;
    };
    std::vector<Baked> baked;
    for (int s = 0; s < 2; ++s) {
        const float scale = stbtt_ScaleForMappingEmToPixels(&info[s], kBakeSize);
        for (char32_t cp : codepoints) {
            const int g = stbtt_FindGlyphIndex(&info[s], static_cast<int>(cp));
            // Glyph 0 means the face lacks the character, which is then left out so that glyph()
            // falls back to the question mark. The question mark itself is kept even so, to give
            // that fallback something to return.
            if (g == 0 && cp != '?') {
                continue;
            }
            Baked b{s, cp, 0, 0, 0, 0, nullptr, {}};
            int advance = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&info[s], g, &advance, &lsb);
            b.info.advance = static_cast<float>(advance) * scale;
            b.info.glyphIndex = g;
            // The outline lies at value 128, and the scale makes the field reach 0 exactly
            // kPadding pixels outside it: with a padding of 8, each pixel is worth 16 steps. A
            // glyph without an outline, such as the space, gives null and keeps only its advance.
            b.sdf = stbtt_GetGlyphSDF(&info[s], scale, g, kPadding, 128, 128.0f / kPadding, &b.w, &b.h,
                                      &b.xoff, &b.yoff);
            baked.push_back(b);
        }
    }
    // Shelf packing, tallest first, into a fixed width.
    std::vector<Baked*> order;
    // The pointers hold because baked no longer grows. Sorting them leaves baked in its own order,
    // so at can be indexed by position.
    for (Baked& b : baked) {
        order.push_back(&b);
    }
    std::sort(order.begin(), order.end(), [](const Baked* a, const Baked* b) { return a->h > b->h; });
    // One empty texel at the border and between glyphs keeps linear filtering from picking up a
    // neighbour.
    int x = 1, y = 1, shelf = 0;
    std::vector<std::pair<int, int>> at(baked.size());
    for (Baked* b : order) {
        if (!b->sdf) {
            continue;
        }
        // At x = 1000 a glyph 30 wide would need 1031 texels, so it opens a new shelf below the
        // tallest glyph of this one.
        if (x + b->w + 1 > kAtlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        at[static_cast<std::size_t>(b - baked.data())] = {x, y};
        x += b->w + 1;
        shelf = std::max(shelf, b->h);
    }
    width_ = kAtlasWidth;
    height_ = 1;
    // The smallest power of two that holds the last shelf: y = 300 with a shelf of 40 needs 341
    // rows and gets 512.
    while (height_ < y + shelf + 1) {
        height_ *= 2;
    }
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    for (std::size_t i = 0; i < baked.size(); ++i) {
        Baked& b = baked[i];
        if (b.sdf) {
            const auto [px, py] = at[i];
            for (int row = 0; row < b.h; ++row) {
                std::copy_n(b.sdf + static_cast<std::ptrdiff_t>(row) * b.w, b.w,
                            pixels_.begin() + static_cast<std::ptrdiff_t>((py + row) * width_ + px));
            }
            // Offsets from the pen on the baseline, y down, in pixels at kBakeSize; the padding is
            // included.
            b.info.x0 = static_cast<float>(b.xoff);
            b.info.y0 = static_cast<float>(b.yoff);
            b.info.x1 = static_cast<float>(b.xoff + b.w);
            b.info.y1 = static_cast<float>(b.yoff + b.h);
            b.info.u0 = static_cast<float>(px) / static_cast<float>(width_);
            b.info.v0 = static_cast<float>(py) / static_cast<float>(height_);
            b.info.u1 = static_cast<float>(px + b.w) / static_cast<float>(width_);
            b.info.v1 = static_cast<float>(py + b.h) / static_cast<float>(height_);
            stbtt_FreeSDF(b.sdf, nullptr);
        }
        // Glyphs without a picture are stored too, since layout needs the advance of a space.
        glyphs_[b.style][b.cp] = b.info;
    }
    if (!cacheFile.empty()) {
        writeCache(cacheFile);
    }
    return true;
}

// The file: its fingerprint's format, the size, each face's glyphs, then the texels.
bool FontAtlas::readCache(const std::filesystem::path& file) {
    std::vector<std::uint8_t> in;
    if (!readFile(file, in)) {
        return false;
    }
    std::size_t at = 0;
    std::uint64_t format = 0;
    std::int32_t w = 0, h = 0;
    // The limits are checked before anything is sized from them; the height may reach 16384 at
    // most.
    if (!take(in, at, format) || format != kCacheFormat || !take(in, at, w) || !take(in, at, h) ||
        w != kAtlasWidth || h <= 0 || h > 16 * kAtlasWidth) {
        return false;
    }
    // Read into locals and handed over at the end, so a file refused halfway leaves the atlas as
    // it was and bake() goes on to draw the glyphs.
    std::unordered_map<char32_t, GlyphInfo> glyphs[2];
    for (auto& map : glyphs) {
        std::uint32_t count = 0;
        if (!take(in, at, count) || count > 4096) {
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t cp = 0;
            GlyphInfo g;
            if (!take(in, at, cp) || !take(in, at, g)) {
                return false;
            }
            map[static_cast<char32_t>(cp)] = g;
        }
    }
    const auto texels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // The rest must be exactly the texels; a file cut short or with bytes left over is refused.
    if (in.size() - at != texels) {
        return false;
    }
    pixels_.assign(in.begin() + static_cast<std::ptrdiff_t>(at), in.end());
    width_ = w;
    height_ = h;
    glyphs_[0] = std::move(glyphs[0]);
    glyphs_[1] = std::move(glyphs[1]);
    return true;
}

// The order of the fields must match readCache() exactly, as the file has no tags to tell them
// apart.
void FontAtlas::writeCache(const std::filesystem::path& file) const {
    std::vector<std::uint8_t> out;
    put(out, kCacheFormat);
    put(out, static_cast<std::int32_t>(width_));
    put(out, static_cast<std::int32_t>(height_));
    for (const auto& map : glyphs_) {
        put(out, static_cast<std::uint32_t>(map.size()));
        for (const auto& [cp, g] : map) {
            put(out, static_cast<std::uint32_t>(cp));
            put(out, g);
        }
    }
    out.insert(out.end(), pixels_.begin(), pixels_.end());
    // Written aside and renamed, so a process reading at the same time sees the whole file or none.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The process id keeps two writers apart, and staying in the same folder keeps the rename
    // within one file system, where it replaces the target in a single step.
    const std::filesystem::path part = file.string() + "." + std::to_string(getpid()) + ".part";
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        if (!f) {
            f.close();
            std::filesystem::remove(part, ec);
            return;
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
    }
}

// Falls back to the face's question mark, and to null if that is not there either. The pointer
// holds until the next bake.
const GlyphInfo* FontAtlas::glyph(char32_t codepoint, bool bold) const {
    const auto& map = glyphs_[bold ? 1 : 0];
    if (auto it = map.find(codepoint); it != map.end()) {
        return &it->second;
    }
    if (auto it = map.find(U'?'); it != map.end()) {
        return &it->second;
    }
    return nullptr;
}

float FontAtlas::kerning(const GlyphInfo& a, const GlyphInfo& b, bool bold) const {
    const int s = bold ? 1 : 0;
    if (!faces_[s] || !baked()) {
        return 0.0f;
    }
    // The left glyph fills the high half and the right one the low half, because the pair A, V can
    // kern differently from V, A.
    const std::uint64_t key =
        static_cast<std::uint64_t>(a.glyphIndex) << 32 | static_cast<std::uint32_t>(b.glyphIndex);
    // The first request for a pair asks the font and later ones read the memo; pairs without
    // kerning are remembered as 0. This writes from a const method, so threads sharing an atlas
    // must take turns.
    auto [it, fresh] = kerning_[s].try_emplace(key, 0.0f);
    if (fresh) {
        const stbtt_fontinfo* info = &faces_[s]->info;
        const int k = stbtt_GetGlyphKernAdvance(info, a.glyphIndex, b.glyphIndex);
        // In pixels at kBakeSize, like GlyphInfo's advance, so callers scale both alike.
        it->second = static_cast<float>(k) * stbtt_ScaleForMappingEmToPixels(info, kBakeSize);
    }
    return it->second;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length; 0 marks a continuation byte or a value that
        // cannot start a character.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Strips the length bits: the mask is 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E2 82 AC
        // starts with 2, becomes 130 and then 8364, which is 0x20AC, the euro sign.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = ok && (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is given up, so a good character right behind it survives: C3 41
            // gives 0xFFFD and then A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

namespace {

struct Item {
    char32_t cp;
    // Null for a line break, which has a size but no width.
    const GlyphInfo* glyph;
    int run;
    float px;       // font size in pixels
    float advance;  // including kerning with the previous item, pixels
};

struct Line {
    std::size_t begin, end;  // items
    float width;
    float size;  // the largest font size on the line, pixels
};

float itemsWidth(const std::vector<Item>& items, std::size_t begin, std::size_t end) {
    // Trailing spaces take no room at a line's end.
    while (end > begin && items[end - 1].cp == U' ') {
        --end;
    }
    float w = 0;
    for (std::size_t i = begin; i < end; ++i) {
        w += items[i].advance;
    }
    return w;
}

}  // namespace

TextLayout LayoutText(const FontAtlas& font, std::span<const TextRun> runs, TextBox box, float pixelsPerUnit,
                      TextAnchor alignment, float lineSpacing, bool wrap) {
    TextLayout out;
    // Written as a negation so that a NaN scale ends here too.
    if (!font.baked() || runs.empty() || !(pixelsPerUnit > 0.0f)) {
        return out;
    }
    std::vector<Item> items;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const float px = static_cast<float>(std::max(runs[r].fontSize, 1)) * pixelsPerUnit;
        for (char32_t cp : DecodeUtf8(runs[r].text)) {
            // Dropped, so a carriage return with a line feed makes one break, not two.
            if (cp == U'\r') {
                continue;
            }
            const GlyphInfo* g = cp == U'\n' ? nullptr : font.glyph(cp == U'\t' ? U' ' : cp, runs[r].bold);
            if (cp != U'\n' && !g) {
                continue;
            }
            float adv = g ? g->advance * px / FontAtlas::kBakeSize : 0.0f;
            // Kerning needs two neighbours in the same run, since another run may have another
            // face or size. A line break has no glyph and so stops it as well.
            if (g && !items.empty() && items.back().glyph && items.back().run == static_cast<int>(r)) {
                adv += font.kerning(*items.back().glyph, *g, runs[r].bold) * px / FontAtlas::kBakeSize;
            }
            items.push_back({cp == U'\t' ? U' ' : cp, g, static_cast<int>(r), px, adv});
        }
    }
    // Greedy word wrap: a line breaks after its last space that still fits, or mid-word when a word alone
    // is wider than the box.
    std::vector<Line> lines;
    const bool wraps = wrap && box.width > 0.0f;
    std::size_t start = 0;
    std::size_t lastBreak = 0;
    float x = 0;
    // Closes the line at end and starts the following one at next. The two differ only for a line
    // break, which belongs to neither line.
    auto endLine = [&](std::size_t end, std::size_t next) {
        Line l{start, end, itemsWidth(items, start, end), 0};
        for (std::size_t i = start; i < end; ++i) {
            l.size = std::max(l.size, items[i].px);
        }
        // A blank line has no items to take a height from: it uses the size of the line break that
        // ended it, or the last run's size at the end of the text.
        if (l.size == 0) {
            l.size =
                (end < items.size() ? items[end].px
                                    : static_cast<float>(std::max(runs.back().fontSize, 1)) * pixelsPerUnit);
        }
        lines.push_back(l);
        start = next;
        lastBreak = next;
        x = 0;
        for (std::size_t i = start; i < next; ++i) {
            x += items[i].advance;
        }
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.cp == U'\n') {
            endLine(i, i + 1);
            continue;
        }
        x += it.advance;
        // A space never forces a break and may hang over the edge. i > start leaves at least one
        // item on each wrapped line, however narrow the box, and the small margin absorbs rounding
        // in the sum.
        if (wraps && it.cp != U' ' && i > start && x > box.width + 0.01f) {
            // With 10 pixels a character and a box of 50, "aaa bbb" reaches 60 at the second b.
            // The line ends after the space with a width of 30, and x restarts at 20 for the two
            // b's already passed.
            if (lastBreak > start) {
                endLine(lastBreak, lastBreak);
                x = itemsWidth(items, start, i + 1);
            } else {
                // No space to go back to, so the word is cut before this character, which opens
                // the next line.
                endLine(i, i);
                x = it.advance;
            }
        }
        if (it.cp == U' ') {
            lastBreak = i + 1;
        }
    }
    // Runs even when nothing is left over, so text ending in a line break gets a blank last line,
    // which counts towards the height.
    endLine(items.size(), items.size());

    // The descent is negative, below the baseline, so subtracting it adds to the height. With
    // 0.93, -0.24, no gap and a spacing of 1.5 the factor is 1.755; two lines at 20 pixels then
    // take 70.2, less 11.7 below the last, which is 58.5.
    const float lineFactor = (font.ascent() - font.descent() + font.lineGap()) * lineSpacing;
    float total = 0;
    for (const Line& l : lines) {
        total += l.size * lineFactor;
    }
    // The last line needs only its own glyphs' height, not the spacing below it.
    if (!lines.empty()) {
        total -= lines.back().size * (lineFactor - (font.ascent() - font.descent()));
    }
    float top = box.y;
    switch (alignment) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            // Text taller than the box spills out equally at both ends: 140 in a box of 100 starts
            // 20 above it.
            top = box.y + (box.height - total) * 0.5f;
            break;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            top = box.y + box.height - total;
            break;
        default:
            break;
    }
    // Relies on TextAnchor's values running left, centre, right within each row of three.
    const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    float lineTop = top;
    for (const Line& l : lines) {
        // The baseline is rounded to a whole pixel but lineTop is not, so the rounding does not
        // add up from line to line.
        const float baseline = std::round(lineTop + l.size * font.ascent());
        float pen = box.x;
        if (column == 1) {
            pen = box.x + (box.width - l.width) * 0.5f;
        } else if (column == 2) {
            pen = box.x + box.width - l.width;
        }
        pen = std::round(pen);
        for (std::size_t i = l.begin; i < l.end; ++i) {
            const Item& it = items[i];
            // Adds only the kerning, which is the stored advance less the glyph's own. The glyph's
            // own advance follows after drawing, so the pen moves by the same total that
            // itemsWidth() measured.
            pen += it.advance - (it.glyph ? it.glyph->advance * it.px / FontAtlas::kBakeSize : 0.0f);
            if (it.glyph && it.cp != U' ' && it.glyph->x1 > it.glyph->x0) {
                const float k = it.px / FontAtlas::kBakeSize;
                const TextRun& run = runs[static_cast<std::size_t>(it.run)];
                GlyphQuad q{};
                q.x0 = pen + it.glyph->x0 * k;
                q.x1 = pen + it.glyph->x1 * k;
                q.y0 = baseline + it.glyph->y0 * k;
                q.y1 = baseline + it.glyph->y1 * k;
                q.u0 = it.glyph->u0;
                q.v0 = it.glyph->v0;
                q.u1 = it.glyph->u1;
                q.v1 = it.glyph->v1;
                // A slant of a fifth of the quad's height: 20 pixels tall gives 4 pixels.
                q.shear = run.italic ? (q.y1 - q.y0) * 0.2f : 0.0f;
                q.color = PackColor(run.color);
                out.quads.push_back(q);
            }
            if (it.glyph) {
                pen += it.glyph->advance * it.px / FontAtlas::kBakeSize;
            }
        }
        // The widest line without its trailing spaces, which can be more or less than the box's
        // width.
        out.width = std::max(out.width, l.width);
        lineTop += l.size * lineFactor;
    }
    out.height = total;
    out.lines = static_cast<int>(lines.size());
    return out;
}
