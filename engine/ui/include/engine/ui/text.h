#pragma once
// A text label. The text may carry rich-text markup: <color=red>…</color> (a colour name or #RRGGBB or
// #RRGGBBAA), <b>…</b>, <i>…</i> and <size=N>…</size>. The raw text is kept as set; runs() gives it split
// into pieces of one style for the renderer. A tag without its partner is shown as written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.h"

enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class FontStyle : std::uint8_t { Normal, Bold, Italic, BoldAndItalic };

struct TextRun {
    std::string text;
    Color color;
    int fontSize = 14;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

namespace RichText {
// Splits markup into runs; `base` gives the style outside every tag (its text is ignored). A colour tag
// replaces the base colour but keeps the base's transparency, so fading a label fades its coloured words.
std::vector<TextRun> Parse(std::string_view markup, const TextRun& base);
// The text as shown: valid tags removed, the rest as written.
std::string Strip(std::string_view markup);
// A colour name (red, #ff0000, #ff000080); false for anything else.
bool ParseColor(std::string_view value, Color& out);
}  // namespace RichText

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    std::string font = "DejaVuSans";
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool supportRichText = true;

    // The text in runs of one style (one run with the raw text when rich text is off).
    std::vector<TextRun> runs() const;
    // What a reader sees, without markup.
    std::string plainText() const;

private:
    std::string text_;
};
