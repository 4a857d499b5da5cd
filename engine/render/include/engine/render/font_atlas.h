#pragma once
// Text: DejaVu Sans (regular and bold) baked once into one atlas of signed-distance glyphs, so labels stay
// crisp at every size a canvas scales them to, and the layout of rich-text runs into glyph quads.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/text.h"

struct GlyphInfo {
    float advance = 0;                     // at the bake size, pixels
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the quad around the pen at the baseline, y down, bake pixels
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int glyphIndex = 0;
};

class FontAtlas {
public:
    static constexpr float kBakeSize = 40.0f;  // em size the glyphs are baked at, pixels
    static constexpr int kPadding = 6;         // distance field reach around each glyph, bake pixels

    FontAtlas();
    ~FontAtlas();
    FontAtlas(FontAtlas&&) noexcept;
    FontAtlas& operator=(FontAtlas&&) noexcept;

    // The atlas the renderer uses, baked on first use from the system's DejaVu fonts, or the assets' fonts
    // folder when the system has none.
    static FontAtlas& shared();
    static std::filesystem::path defaultFontDirectory();

    // False (and an error in the log) when the regular face cannot be read; a missing bold face falls
    // back to the regular one with a warning.
    bool bake(const std::filesystem::path& regular, const std::filesystem::path& bold);

    // Bakes from now on keep their result in this folder and read it back instead of baking again when
    // the same font bytes are baked the same way (the test processes share one bake so); empty, the
    // default, turns it off. Processes baking at once take turns, so the first bakes and the others read.
    // A cache file that cannot be read or written is passed over in silence.
    static void setCacheFolder(std::filesystem::path folder);
    static const std::filesystem::path& cacheFolder();
    bool baked() const { return !pixels_.empty(); }

    // Characters the atlas lacks come back as '?'; null only when nothing is baked.
    const GlyphInfo* glyph(char32_t codepoint, bool bold) const;
    // Extra advance between two glyphs at the bake size.
    float kerning(const GlyphInfo& a, const GlyphInfo& b, bool bold) const;
    // Font-wide metrics as fractions of the em.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative
    float lineGap() const { return lineGap_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // One byte per texel: the distance field, 128 on the outline.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::size_t glyphCount() const { return glyphs_[0].size() + glyphs_[1].size(); }

private:
    struct Face;
    bool readCache(const std::filesystem::path& file);
    void writeCache(const std::filesystem::path& file) const;
    std::unordered_map<char32_t, GlyphInfo> glyphs_[2];
    std::unique_ptr<Face> faces_[2];
    mutable std::unordered_map<std::uint64_t, float> kerning_[2];
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    float ascent_ = 0.93f, descent_ = -0.24f, lineGap_ = 0.0f;
};

// One glyph placed on the screen, y down, in pixels.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    float shear;  // italic slant: the top edge moves right by this many pixels
    std::uint32_t color;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    float width = 0;   // of the widest line
    float height = 0;  // of all lines
    int lines = 0;
};

struct TextBox {
    float x = 0, y = 0, width = 0, height = 0;  // y down, pixels; the top-left corner
};

// Lays the runs out in the box: words wrap at its width ("\n" breaks a line), lines align as the anchor
// says. Font sizes are in canvas units, `pixelsPerUnit` turns them into pixels.
TextLayout LayoutText(const FontAtlas& font, std::span<const TextRun> runs, TextBox box, float pixelsPerUnit,
                      TextAnchor alignment, float lineSpacing = 1.0f, bool wrap = true);

// Decodes UTF-8; broken sequences come out as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
