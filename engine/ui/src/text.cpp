/*
 * Turns a string with b, i, color and size tags into runs of text that share one style each.
 * RichText::Parse has tokenize cut the markup into text and tags and pair them up, then walks the
 * tokens with a stack whose top is the style in force. A tag that is unknown, malformed or without
 * a partner stays in the text as written. Text::runs supplies the component's own style as the
 * base, and Strip goes through Parse too, so both agree on what counts as a tag.
 */
#include "engine/ui/text.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace {

enum class TagKind : std::uint8_t { Bold, Italic, Color, Size };

// source is a view into the markup, so tokens must not outlive the string given to tokenize. color
// and size mean something just for an opening tag of that kind.
struct Token {
    enum class Type : std::uint8_t { Text, Open, Close } type = Type::Text;
    TagKind kind = TagKind::Bold;
    std::string_view source;  // as written, for a tag shown literally
    Color color;
    int size = 0;
    bool matched = false;
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // tolower is undefined for negative values, which a plain char outside ASCII may have,
        // hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string_view unquote(std::string_view v) {
    // Both ends must carry the same quote mark and be two separate characters, so a lone quote or
    // a mixed pair is returned unchanged.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Reads the inside of <…>; false when it is not a tag we know, so the caller shows it as text.
bool readTag(std::string_view body, Token& tok) {
    bool closing = !body.empty() && body.front() == '/';
    if (closing) {
        body.remove_prefix(1);
    }
    std::string_view name = body;
    std::string_view value;
    // Nothing is trimmed around the first equals sign: "color = red" yields the name "color " with
    // its space, which matches no tag.
    const size_t eq = body.find('=');
    if (eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = unquote(body.substr(eq + 1));
    }
    const std::string n = lower(name);
    if (n == "b") {
        tok.kind = TagKind::Bold;
    } else if (n == "i") {
        tok.kind = TagKind::Italic;
    } else if (n == "color") {
        tok.kind = TagKind::Color;
    } else if (n == "size") {
        tok.kind = TagKind::Size;
    } else {
        return false;
    }
    tok.type = closing ? Token::Type::Close : Token::Type::Open;
    const bool takesValue = tok.kind == TagKind::Color || tok.kind == TagKind::Size;
    if (closing || !takesValue) {
        // Tests for the sign itself and not for a value, so "b=" and "/color=red" are refused as
        // well.
        return eq == std::string_view::npos;
    }
    if (tok.kind == TagKind::Color) {
        return RichText::ParseColor(value, tok.color);
    }
    int size = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
    tok.size = size;
    // The whole value must be a positive number: "20" passes, while "20px", "0", "-4", an empty
    // value and one too large for int are refused. The size stored above does no harm then, since
    // tokenize drops the token.
    return ec == std::errc() && end == value.data() + value.size() && size > 0;
}

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t textStart = 0;
    // Pushes the text from textStart up to end, and nothing for an empty range, so adjacent tags
    // have no blank token between them. Moving textStart on is left to the caller.
    auto flushText = [&](size_t end) {
        if (end > textStart) {
            Token t;
            t.source = s.substr(textStart, end - textStart);
            out.push_back(t);
        }
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        // A '<' with another '<' before the next '>' is an ordinary character.
        const size_t close = s.find_first_of("<>", i + 1);
        Token tok;
        if (close != std::string_view::npos && s[close] == '>' &&
            readTag(s.substr(i + 1, close - i - 1), tok)) {
            // The text before the tag must go in first, as Parse relies on the tokens being in
            // reading order.
            flushText(i);
            tok.source = s.substr(i, close - i + 1);
            out.push_back(tok);
            i = close + 1;
            textStart = i;
        } else {
            // Steps over one character and not to the next bracket, so in "<<b>" the second
            // bracket still gets its turn as the start of a tag.
            ++i;
        }
    }
    flushText(s.size());
    // Pair each closing tag with the innermost open one; anything left without a partner stays text.
    std::vector<size_t> open;
    for (size_t k = 0; k < out.size(); ++k) {
        Token& t = out[k];
        if (t.type == Token::Type::Open) {
            open.push_back(k);
        } else if (t.type == Token::Type::Close && !open.empty() && out[open.back()].kind == t.kind) {
            // Only the innermost open tag can be closed, so matched pairs nest. With b, i, x, /b,
            // /i the /b meets an open i and stays text, /i pairs with i, and b is left without a
            // partner.
            t.matched = out[open.back()].matched = true;
            open.pop_back();
        }
    }
    return out;
}

// Extends the last run when the style is the same, so literal tags and empty pairs do not split
// the text into needless runs. Any text in style is ignored.
void append(std::vector<TextRun>& runs, const TextRun& style, std::string_view text) {
    if (text.empty()) {
        return;
    }
    if (!runs.empty()) {
        TextRun& last = runs.back();
        if (last.color == style.color && last.fontSize == style.fontSize && last.bold == style.bold &&
            last.italic == style.italic) {
            last.text += text;
            return;
        }
    }
    TextRun r = style;
    r.text = std::string(text);
    runs.push_back(std::move(r));
}

}  // namespace

// Takes a colour name in any case, or # with six or eight hex digits. out is written only on
// success.
bool RichText::ParseColor(std::string_view value, Color& out) {
    if (!value.empty() && value.front() == '#') {
        value.remove_prefix(1);
        if (value.size() != 6 && value.size() != 8) {
            return false;
        }
        // Alpha starts at 1, so six digits give an opaque colour: #ff8000 becomes 1, 0.502, 0, 1.
        std::array<float, 4> ch{1, 1, 1, 1};
        for (size_t k = 0; k < value.size() / 2; ++k) {
            const int hi = hexDigit(value[2 * k]);
            const int lo = hexDigit(value[2 * k + 1]);
            if (hi < 0 || lo < 0) {
                return false;
            }
            ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    static constexpr std::pair<std::string_view, std::uint32_t> kNames[] = {
        {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
        {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
        {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
        {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
        {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
        {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
    };
    const std::string name = lower(value);
    for (const auto& [n, rgb] : kNames) {
        if (n == name) {
            out = Color::hex(rgb);
            return true;
        }
    }
    return false;
}

std::vector<TextRun> RichText::Parse(std::string_view markup, const TextRun& base) {
    std::vector<TextRun> runs;
    // The base style stays at the bottom. Each pop below belongs to a matched pair and so to an
    // earlier push, which means the stack cannot run empty.
    std::vector<TextRun> styles{base};
    styles.back().text.clear();
    for (const Token& t : tokenize(markup)) {
        if (t.type == Token::Type::Text || !t.matched) {
            append(runs, styles.back(), t.source);
            continue;
        }
        if (t.type == Token::Type::Close) {
            styles.pop_back();
            continue;
        }
        // Starting from the style in force lets tags add up: a size inside bold text stays bold.
        TextRun s = styles.back();
        switch (t.kind) {
            case TagKind::Bold:
                s.bold = true;
                break;
            case TagKind::Italic:
                s.italic = true;
                break;
            case TagKind::Color:
                // Scales by the base alpha and not the enclosing tag's, so a faded label fades its
                // coloured parts too and nested colours do not compound. A base of 0.5 with a tag
                // alpha of 0.5 gives 0.25.
                s.color = {t.color.r, t.color.g, t.color.b, t.color.a * base.color.a};
                break;
            case TagKind::Size:
                s.fontSize = t.size;
                break;
        }
        styles.push_back(std::move(s));
    }
    return runs;
}

std::string RichText::Strip(std::string_view markup) {
    std::string out;
    for (const TextRun& r : Parse(markup, TextRun{})) {
        out += r.text;
    }
    return out;
}

std::vector<TextRun> Text::runs() const {
    TextRun base;
    base.color = color;
    base.fontSize = fontSize;
    base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    if (!supportRichText) {
        // No text gives no runs, the same answer Parse gives for empty markup.
        if (text_.empty()) {
            return {};
        }
        base.text = text_;
        return {base};
    }
    return RichText::Parse(text_, base);
}

std::string Text::plainText() const {
    return supportRichText ? RichText::Strip(text_) : text_;
}
