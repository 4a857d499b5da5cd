/*
 * Checks the path from font files to placed letters: baking glyphs into a distance field atlas,
 * caching that bake on disk, decoding UTF-8, and laying out coloured text runs in a box. Most
 * tests read the one shared atlas, while the cache and missing-font tests bake their own. The
 * cache folder is a setting for the whole process, so the cache test puts the old one back however
 * it ends. Layout is judged by the extent, count and colour of the quads, with tolerances in place
 * of exact positions.
 */
#include "engine/render/font_atlas.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "tests/support/log_capture.h"

namespace {

const FontAtlas& font() {
    const FontAtlas& f = FontAtlas::shared();
    if (!f.baked()) {
        // A fatal assertion needs a function that returns nothing, so this records the failure and
        // still hands back the unbaked atlas.
        ADD_FAILURE() << "DejaVu Sans is missing from " << FontAtlas::defaultFontDirectory();
    }
    return f;
}

TextRun run(std::string text, int size = 20, Color color = Color::white(), bool bold = false) {
    TextRun r;
    r.text = std::move(text);
    r.fontSize = size;
    r.color = color;
    r.bold = bold;
    return r;
}

struct Extent {
    // The limits start inside out, so the first quad replaces all four. A layout without quads
    // leaves them that way.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

Extent extentOf(const TextLayout& l) {
    Extent e;
    for (const GlyphQuad& q : l.quads) {
        e.x0 = std::min(e.x0, q.x0);
        e.y0 = std::min(e.y0, q.y0);
        e.x1 = std::max(e.x1, q.x1);
        e.y1 = std::max(e.y1, q.y1);
    }
    return e;
}

TEST(FontAtlas, BakesRegularAndBoldDistanceFieldGlyphs) {
    const FontAtlas& f = font();
    ASSERT_TRUE(f.baked());
    // Printable ASCII has 95 characters and printable Latin-1 has 96, so 191 for each face and 382
    // for both, just above the limit of 380.
    EXPECT_GT(f.glyphCount(), 2u * 190u) << "ASCII and Latin-1, regular and bold";
    // One byte per texel.
    EXPECT_EQ(f.pixels().size(), static_cast<std::size_t>(f.width()) * static_cast<std::size_t>(f.height()));
    const GlyphInfo* a = f.glyph(U'A', false);
    const GlyphInfo* bold = f.glyph(U'A', true);
    ASSERT_TRUE(a && bold);
    EXPECT_GT(bold->advance, a->advance) << "the bold face is the real one";
    EXPECT_NE(f.glyph(U'\u20AC', false), f.glyph(U'?', false)) << "the euro sign is baked";
    // A missing character returns the very same entry as the question mark, so comparing pointers
    // is enough.
    EXPECT_EQ(f.glyph(U'\u4E2D', false), f.glyph(U'?', false)) << "what is missing shows as '?'";
    // The glyph's texels hold a distance field: inside above the edge value, outside below.
    const int cx = static_cast<int>((a->u0 + a->u1) * 0.5f * static_cast<float>(f.width()));
    const int top = static_cast<int>(a->v0 * static_cast<float>(f.height()));
    // The texel sampled is in the middle column of the A's top row. That row is padding above the
    // ink, so its distance value must be on the outer side of 128.
    EXPECT_LT(f.pixels()[static_cast<std::size_t>(top * f.width() + cx)], 128);
    EXPECT_GT(f.ascent(), 0.5f);
    EXPECT_LT(f.descent(), 0.0f);
}

// Empty when the two atlases are the same texels, glyphs, metrics and kerning; else the first difference.
std::string atlasDifference(const FontAtlas& a, const FontAtlas& b) {
    // The cheap checks come first, and sizes come before texels so that the answer names the
    // simplest cause.
    if (a.width() != b.width() || a.height() != b.height()) {
        return "sizes differ";
    }
    if (a.pixels() != b.pixels()) {
        return "texels differ";
    }
    if (a.glyphCount() != b.glyphCount() || a.ascent() != b.ascent() || a.descent() != b.descent()) {
        return "glyph counts or metrics differ";
    }
    for (bool bold : {false, true}) {
        for (char32_t c = 32; c < 256; ++c) {
            const GlyphInfo* ga = a.glyph(c, bold);
            const GlyphInfo* gb = b.glyph(c, bold);
            // A missing glyph counts as a difference even if both atlases lack it. The comparison
            // is by bytes, so metrics must match exactly, with no tolerance.
            if (!ga || !gb || std::memcmp(ga, gb, sizeof(GlyphInfo)) != 0) {
                return "glyph " + std::to_string(static_cast<int>(c)) + (bold ? " (bold)" : "") + " differs";
            }
        }
        // The glyph pointers can be followed without a check because the loop above has already
        // returned if either atlas lacked A or V. This one pair stands for the kerning of each
        // face.
        if (a.kerning(*a.glyph('A', bold), *a.glyph('V', bold), bold) !=
            b.kerning(*b.glyph('A', bold), *b.glyph('V', bold), bold)) {
            return "kerning differs";
        }
    }
    return "";
}

// Test processes share one bake through the cache: what it reads back is the bake, and a damaged file is
// baked over. The atlas the other tests read is a fresh bake's twin too, or the bake has changed since it
// was cached: then the cache goes, and the next run bakes anew.
TEST(FontAtlas, TheCachedBakeReadsBackAsTheSameAtlasAndADamagedOneIsBakedAgain) {
    namespace fs = std::filesystem;
    // This is a copy, because the setting it comes from is changed below.
    const fs::path kept = FontAtlas::cacheFolder();
    // The shared atlas must be fetched before the cache folder changes. If this were its first use
    // in the process and came later, it would use the temporary folder and could no longer vouch
    // for the real cache.
    const FontAtlas& shared = FontAtlas::shared();
    const fs::path dir = fs::path(::testing::TempDir()) / ("font_cache_" + std::to_string(getpid()));
    fs::remove_all(dir);
    FontAtlas::setCacheFolder(dir);
    // The destructor also runs when an assertion returns early. Its references stay valid because
    // both paths are declared before it and so are destroyed after it.
    struct Restore {
        const fs::path& folder;
        const fs::path& dir;
        ~Restore() {
            FontAtlas::setCacheFolder(folder);
            fs::remove_all(dir);
        }
    } restore{kept, dir};
    const fs::path fonts = FontAtlas::defaultFontDirectory();
    // Each call starts with a new atlas, so whatever two calls share must have come through the
    // cache folder.
    const auto bake = [&] {
        FontAtlas f;
        EXPECT_TRUE(f.bake(fonts / "DejaVuSans.ttf", fonts / "DejaVuSans-Bold.ttf"));
        return f;
    };

    // The folder is still missing or empty here, so this is a true bake. The later results are
    // compared with it.
    const FontAtlas baked = bake();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename() != ".lock") {
            files.push_back(entry.path());
        }
    }
    ASSERT_EQ(files.size(), 1u) << "one file, and no part left behind";
    const auto size = fs::file_size(files[0]);
    EXPECT_EQ(atlasDifference(baked, bake()), "");

    // The last texel changed in the file shows in the atlas: it was read, not baked.
    {
        // Opening for both reading and writing keeps the contents; writing alone would empty the
        // file. The block closes the stream, so the changed byte is written before the next bake
        // reads it.
        std::fstream f(files[0], std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(-1, std::ios::end);
        // Flipping all eight bits always gives a different value, whatever the texel was.
        f.put(static_cast<char>(baked.pixels().back() ^ 0xFF));
    }
    EXPECT_EQ(bake().pixels().back(), baked.pixels().back() ^ 0xFF);

    fs::resize_file(files[0], size / 2);
    // Half a file cannot be used, so this is a true bake again. The match with the first one also
    // shows that the flipped texel is gone.
    EXPECT_EQ(atlasDifference(baked, bake()), "");
    EXPECT_EQ(fs::file_size(files[0]), size) << "the damaged file is written again";

    if (const std::string why = atlasDifference(baked, shared); !why.empty()) {
        ADD_FAILURE() << "the shared atlas is not what the bake makes now (" << why
                      << "); cleared the cache in " << kept;
        // Only the files go; the shared atlas already in memory stays usable for the remaining
        // tests.
        fs::remove_all(kept);
    }
}

TEST(FontAtlas, AMissingFontFailsWithOneLine) {
    FontAtlas f;
    LogCapture log;
    EXPECT_FALSE(f.bake("/nonexistent/Font.ttf", "/nonexistent/Font-Bold.ttf"));
    log.stop();
    EXPECT_FALSE(f.baked());
    // Both fonts are missing, yet only the first is reported, in a single line.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("/nonexistent/Font.ttf"), std::string::npos);
    const TextRun r = run("hello");
    // Laying out text with an atlas that failed to bake gives no quads and does not crash, so
    // callers can go on without a font.
    EXPECT_TRUE(LayoutText(f, {&r, 1}, {0, 0, 100, 100}, 1.0f, TextAnchor::UpperLeft).quads.empty());
}

TEST(TextLayout, AlignsInItsBoxByAnchor) {
    const TextRun r = run("Crop Train", 20);
    // The box spans 100 to 500 across and 50 to 250 down, with its centre at (300, 150).
    const TextBox box{100, 50, 400, 200};
    // Glyph quads reach past the ink by the distance field's padding.
    const float pad = FontAtlas::kPadding * 20.0f / FontAtlas::kBakeSize + 1.0f;
    // Where the glyphs land, per column (0 left, 1 centre, 2 right) and row (0 top, 1 middle, 2 bottom).
    auto inkSits = [&](const Extent& e, int column, int row) {
        const float cx = (e.x0 + e.x1) * 0.5f, cy = (e.y0 + e.y1) * 0.5f;
        // The centre column compares midpoints, where the padding on both sides cancels out. The
        // outer columns must allow for it, and they check both directions: not outside the box,
        // but close to its edge.
        const bool x = column == 0   ? e.x0 >= box.x - pad && e.x0 < box.x + pad + 3
                       : column == 1 ? std::abs(cx - (box.x + box.width * 0.5f)) < 3
                                     : e.x1 <= box.x + box.width + pad && e.x1 > box.x + box.width - pad - 3;
        // Rows leave room for ascenders above and descenders below the ink.
        const bool y = row == 0   ? e.y0 >= box.y - pad && e.y0 < box.y + pad + 8
                       : row == 1 ? std::abs(cy - (box.y + box.height * 0.5f)) < 6
                                  : e.y1 <= box.y + box.height + pad && e.y1 > box.y + box.height - pad - 8;
        return x && y;
    };
    for (int a = 0; a < 9; ++a) {
        const auto anchor = static_cast<TextAnchor>(a);
        const TextLayout l = LayoutText(font(), {&r, 1}, box, 1.0f, anchor);
        // Ten characters less one space.
        ASSERT_EQ(l.quads.size(), 9u) << "the space draws nothing";
        // This relies on the anchors being numbered row by row from the upper left. Anchor 5, for
        // example, gives column 5 % 3 = 2 and row 5 / 3 = 1: right edge, middle height.
        EXPECT_TRUE(inkSits(extentOf(l), a % 3, a / 3)) << "anchor " << a;
    }
}

TEST(TextLayout, WrapsWordsAtTheBoxAndKeepsRunColours) {
    // The runs join into one text, and the spaces belong to the outer runs, so words must wrap
    // correctly across run borders.
    const TextRun runs[] = {run("Sell the ", 20), run("carrots", 20, Color(1, 0.5f, 0)),
                            run(" now!\nThen go home.", 20)};
    const TextLayout wide = LayoutText(font(), runs, {0, 0, 1000, 300}, 1.0f, TextAnchor::UpperLeft);
    EXPECT_EQ(wide.lines, 2) << "only the newline breaks";
    const TextLayout narrow = LayoutText(font(), runs, {0, 0, 90, 300}, 1.0f, TextAnchor::UpperLeft);
    EXPECT_GE(narrow.lines, 4);
    EXPECT_LE(narrow.width, 90.5f);
    // Spaces have no quads, so those swallowed at a line break do not change the count.
    EXPECT_EQ(narrow.quads.size(), wide.quads.size()) << "wrapping loses no letters";
    const auto orange = PackColor(Color(1, 0.5f, 0));
    EXPECT_EQ(std::count_if(wide.quads.begin(), wide.quads.end(),
                            [&](const GlyphQuad& q) { return q.color == orange; }),
              7);
    // Twice the scale, twice the size.
    const TextLayout big = LayoutText(font(), runs, {0, 0, 2000, 600}, 2.0f, TextAnchor::UpperLeft);
    EXPECT_NEAR(big.width, wide.width * 2, 3.0f);
    // A word longer than the box breaks inside itself instead of running out.
    const TextRun longWord = run("Harvesterharvesterharvester", 20);
    const TextLayout broken =
        LayoutText(font(), {&longWord, 1}, {0, 0, 100, 300}, 1.0f, TextAnchor::UpperLeft);
    // The word has 27 letters and no space, so each break has to fall between letters.
    EXPECT_GE(broken.lines, 3);
    EXPECT_LE(broken.width, 100.5f);
}

TEST(TextLayout, ItalicSlantsAndBoldWidens) {
    TextRun plain = run("Wheat", 30);
    // Both variants are copied from the plain run before one flag is set, so that flag is the only
    // difference.
    TextRun slanted = plain;
    slanted.italic = true;
    TextRun heavy = plain;
    heavy.bold = true;
    const TextLayout p = LayoutText(font(), {&plain, 1}, {0, 0, 500, 100}, 1.0f, TextAnchor::UpperLeft);
    const TextLayout i = LayoutText(font(), {&slanted, 1}, {0, 0, 500, 100}, 1.0f, TextAnchor::UpperLeft);
    const TextLayout b = LayoutText(font(), {&heavy, 1}, {0, 0, 500, 100}, 1.0f, TextAnchor::UpperLeft);
    EXPECT_EQ(p.quads[0].shear, 0.0f);
    EXPECT_GT(i.quads[0].shear, 2.0f);
    EXPECT_GT(b.width, p.width);
}

TEST(Utf8, DecodesAndReplacesBrokenBytes) {
    // The two bytes C3 A9 make U+00E9 and the three bytes E2 82 AC make U+20AC, so six bytes
    // become three characters.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), (std::u32string{U'a', U'\u00E9', U'\u20AC'}));
    // The text ends in the middle of a character; the lone lead byte becomes one replacement mark.
    EXPECT_EQ(DecodeUtf8("x\xC3"), (std::u32string{U'x', 0xFFFD}));
    // E2 promises two more bytes, but 28 cannot continue it. Only E2 is replaced, the bracket
    // survives as itself, and A1, which cannot start a character, gets a mark of its own.
    EXPECT_EQ(DecodeUtf8("\xE2\x28\xA1"), (std::u32string{0xFFFD, U'(', 0xFFFD}));
}

}  // namespace
