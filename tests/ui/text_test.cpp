/*
 * Checks how rich-text markup turns into styled runs, first through the bare parser and then
 * through a Text component. The parsed runs are flattened into a bracketed string that spells out
 * their differences from the base style, so a whole parse is compared in a single expectation. The
 * component tests then check that the raw markup is kept, while plain text and runs are derived
 * from it on request.
 */
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/game_object.h"
#include "tests/support/headless_runner.h"

namespace {

// Each channel is rounded to the nearest step of 255, so 0.5 becomes 127.5, then 128, and prints
// as 80. With channels between 0 and 1 the result is nine characters, which fits the buffer.
std::string hex(Color c) {
    char buf[16];
    auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

// Runs as text: each run in brackets, with what differs from the base style.
std::string describe(const std::vector<TextRun>& runs, const TextRun& base) {
    std::string out;
    for (const TextRun& r : runs) {
        out += "[" + r.text;
        if (!(r.color == base.color)) {
            out += "|" + hex(r.color);
        }
        // Bold and italic are printed whenever set, without comparing them with the base, so the
        // table relies on a base that has neither.
        if (r.bold) {
            out += "|b";
        }
        if (r.italic) {
            out += "|i";
        }
        if (r.fontSize != base.fontSize) {
            out += "|" + std::to_string(r.fontSize);
        }
        out += "]";
    }
    return out;
}

TEST(RichText, ParsesMarkupIntoStyledRuns) {
    TextRun base;
    base.color = Color::white();
    base.fontSize = 14;
    const struct {
        const char* markup;
        const char* runs;
    } cases[] = {
        {"", ""},
        {"00:42", "[00:42]"},
        {"<color=red>00:09</color>", "[00:09|#ff0000ff]"},
        {"a<color=#00FF00>b</color>c", "[a][b|#00ff00ff][c]"},
        {"<color=#11223344>x</color>", "[x|#11223344]"},
        {"<color=\"yellow\">x</color>", "[x|#ffff00ff]"},
        {"<COLOR=Red>x</COLOR>", "[x|#ff0000ff]"},
        {"<b>bold</b> <i>it</i>", "[bold|b][ ][it|i]"},
        {"<size=20>big</size>", "[big|20]"},
        {"<color=red>r<b>rb</b></color>", "[r|#ff0000ff][rb|#ff0000ff|b]"},
        {"<color=red><color=blue>in</color>out</color>", "[in|#0000ffff][out|#ff0000ff]"},
        // Tags without a partner, unknown tags and bad values are shown as written.
        {"<color=red>x", "[<color=red>x]"},
        {"x</color>", "[x</color>]"},
        {"<b>x</i>", "[<b>x</i>]"},
        {"<u>x</u>", "[<u>x</u>]"},
        {"<color=nope>x</color>", "[<color=nope>x</color>]"},
        {"<color=#12345>x</color>", "[<color=#12345>x</color>]"},
        {"<size=0>x</size>", "[<size=0>x</size>]"},
        {"<size=1x>x</size>", "[<size=1x>x</size>]"},
        {"<b>x</b=1>", "[<b>x</b=1>]"},
        {"a < b", "[a < b]"},
        {"<<b>x</b>", "[<][x|b]"},
        {"1 > 0", "[1 > 0]"},
        {"<b><i>x</b></i>", "[<b>][x</b>|i]"},
    };
    // Pairs that cross cannot both match: in <b><i>x</b></i> the italic pair is kept and both bold
    // tags stay as literal text, which gives [<b>][x</b>|i].
    for (const auto& c : cases) {
        EXPECT_EQ(describe(RichText::Parse(c.markup, base), base), c.runs) << c.markup;
    }
}

TEST(RichText, ColourTagKeepsTheLabelsTransparency) {
    TextRun base;
    base.color = {1, 1, 1, 0.5f};
    auto runs = RichText::Parse("<color=red>x</color>", base);
    ASSERT_EQ(runs.size(), 1u);
    // The tag replaces the colour channels, but the base's alpha of 0.5 survives, so a faded label
    // stays faded inside the tag.
    EXPECT_EQ(runs[0].color, (Color{1, 0, 0, 0.5f}));
}

TEST(Text, KeepsTheRawTextAndGivesRunsInItsOwnStyle) {
    HeadlessRunner runner;
    Text* label = GameObject::Create("timerText")->AddComponent<Text>();
    label->color = Color::black();
    label->fontSize = 30;
    label->fontStyle = FontStyle::Bold;
    label->setText("<color=red>00:05</color> left");

    EXPECT_EQ(label->text(), "<color=red>00:05</color> left");
    EXPECT_EQ(label->plainText(), "00:05 left");
    auto runs = label->runs();
    ASSERT_EQ(runs.size(), 2u);
    // Only the colour comes from the tag. Size 30 and bold come from the component's own fields,
    // as they do for the untagged run.
    EXPECT_EQ(runs[0], (TextRun{"00:05", Color::red(), 30, true, false}));
    EXPECT_EQ(runs[1], (TextRun{" left", Color::black(), 30, true, false}));

    // With rich text off the tags are ordinary characters, so the whole string comes back as one
    // run.
    label->supportRichText = false;
    EXPECT_EQ(label->plainText(), label->text());
    ASSERT_EQ(label->runs().size(), 1u);
    EXPECT_EQ(label->runs()[0].text, label->text());
}

}  // namespace
