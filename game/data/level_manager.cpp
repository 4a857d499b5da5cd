/*
 * Turns the level catalogue's JSON text into a checked Level_Manager, or into one error holding
 * the file, the path inside the document and the problem. Load reads the bytes and passes them to
 * Parse, which builds the JSON tree, streams the text a second time to find repeated keys, then
 * descends through the readers from catalogue to level, crop kind and grid. A reader throws Reject
 * at the first fault, and Parse turns that into the returned error. Instance keeps one loaded
 * catalogue until Unload drops it. The checker and the summaries both count crops through
 * levelStats, so their figures agree.
 */
#include "game/data/level_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/data/crop_kinds.h"

using nlohmann::json;

// Filled by the first Instance() call that loads successfully. A failed load leaves it null, so
// the next call reads the file and logs the problem again.
std::unique_ptr<const Level_Manager> Level_Manager::instance;

// Problems of the file as a whole have an empty path and read "file: problem"; others read like
// "levels.json: /levels/2/lvlTime: problem".
std::string LevelCatalogueError::line() const {
    std::string out = file;
    out += ": ";
    if (!path.empty()) {
        out += path;
        out += ": ";
    }
    out += problem;
    return out;
}

namespace {

// Thrown inside the checker only; Parse turns it into an error value.
struct Reject {
    // Slash-separated place of the fault, built by child(); empty for the top level.
    std::string path;
    std::string problem;
};

// Escapes a key as JSON Pointer does, so that a slash inside a key isn't taken for a path step:
// "a/b~c" becomes "a~1b~0c". Going character by character keeps the new tildes from being escaped
// again.
std::string pointerToken(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

// Longer author text is cut to this in messages: a line has to stay readable whatever the file holds.
constexpr std::size_t kShownChars = 40;

std::string cut(std::string_view text) {
    if (text.size() <= kShownChars) {
        return std::string(text);
    }
    // The limit covers the kept text and the dots, not the count after them: 50 characters become
    // the first 37, then "... (50 characters)".
    return std::string(text.substr(0, kShownChars - 3)) + "... (" + std::to_string(text.size()) +
           " characters)";
}

std::string child(const std::string& path, std::string_view key) {
    return path + "/" + pointerToken(cut(key));
}
// Indices count from 0, so "/levels/2" is the third level, which levelSummary calls "level 3".
std::string child(const std::string& path, std::size_t index) {
    return path + "/" + std::to_string(index);
}

std::string formatNumber(double v) {
    if (std::isnan(v)) {
        return "not a number";
    }
    if (std::isinf(v)) {
        return v > 0 ? "infinity" : "-infinity";
    }
    // Ten significant digits without trailing zeros: 3.0 prints as "3" and 0.5 as "0.5". The
    // longest result, with sign and exponent, fits well within 32 characters.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// The offending value as the author wrote it, short enough for one line.
std::string describe(const json& v) {
    if (v.is_number_float()) {
        return formatNumber(v.get<double>());
    }
    if (v.is_object()) {
        return "an object";
    }
    if (v.is_array()) {
        return "an array of " + std::to_string(v.size());
    }
    if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        // Long strings are cut before dump() adds quotes and escapes; cutting afterwards could
        // lose the closing quote or split an escape.
        return text.size() <= kShownChars ? v.dump() : json(cut(text)).dump();
    }
    return cut(v.dump());
}

std::string joinKeys(std::initializer_list<std::string_view> keys) {
    std::string out;
    for (std::string_view k : keys) {
        if (!out.empty()) {
            out += ", ";
        }
        out += k;
    }
    return out;
}

// Objects must hold exactly `keys`: an unknown key is usually a typo of a known one, so it is named first.
void checkKeys(const json& v, const std::string& path, std::string_view what,
               std::initializer_list<std::string_view> keys) {
    if (!v.is_object()) {
        throw Reject{path, "must be " + std::string(what) + " (an object with " + joinKeys(keys) + "), got " +
                               describe(v)};
    }
    for (const auto& [key, value] : v.items()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            throw Reject{child(path, key),
                         "unknown key (" + std::string(what) + " has " + joinKeys(keys) + ")"};
        }
    }
    // With unknown keys already refused, this makes the key set exact. The readers depend on it:
    // they use v["..."] on const json, which requires the key to exist.
    for (std::string_view key : keys) {
        if (!v.contains(key)) {
            throw Reject{path, "missing key \"" + std::string(key) + "\""};
        }
    }
}

// Reads an integer in [lo, hi], both ends included, from any of the three number forms the JSON
// library keeps. The unsigned form is tested first because is_number_integer() is true for it too.
// hi must not be negative, since it is cast to unsigned for the comparison.
std::int64_t readInt(const json& v, const std::string& path, std::int64_t lo, std::int64_t hi) {
    auto bad = [&] {
        return Reject{path, "must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi) +
                                ", got " + describe(v)};
    };
    std::int64_t value = 0;
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        // Compared before the cast: a value above the signed 64-bit range could otherwise turn
        // negative.
        if (u > static_cast<std::uint64_t>(hi)) {
            throw bad();
        }
        value = static_cast<std::int64_t>(u);
    } else if (v.is_number_integer()) {
        value = v.get<std::int64_t>();
    } else if (v.is_number_float()) {
        // 3.0 is an integer as far as an author is concerned; 3.5 is not.
        double d = v.get<double>();
        // The range is tested while the value is still a double, because converting one that
        // doesn't fit, such as 1e300, to an integer is undefined.
        if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(lo) ||
            d > static_cast<double>(hi)) {
            throw bad();
        }
        value = static_cast<std::int64_t>(d);
    } else {
        throw bad();
    }
    // Catches what the branches let through: a signed value outside the range, or an unsigned one
    // below lo, such as 0 where lo is 1.
    if (value < lo || value > hi) {
        throw bad();
    }
    return value;
}

// A finite number in [lo, hi], or in (lo, hi] when `aboveLo`.
double readNumber(const json& v, const std::string& path, double lo, double hi, bool aboveLo = false) {
    bool ok = v.is_number();
    // A value that isn't a number leaves 0 here, which may lie in range; ok is already false, so
    // it is still refused.
    double d = ok ? v.get<double>() : 0;
    ok = ok && std::isfinite(d) && (aboveLo ? d > lo : d >= lo) && d <= hi;
    if (!ok) {
        std::string range = aboveLo
                                ? "a number above " + formatNumber(lo) + " and at most " + formatNumber(hi)
                                : "a number from " + formatNumber(lo) + " to " + formatNumber(hi);
        throw Reject{path, "must be " + range + ", got " + describe(v)};
    }
    return d;
}

// The member pointer picks the column to list, so one loop serves both the template and the icon
// messages, in table order.
std::string knownList(std::string_view CropKindDef::*field) {
    std::string out;
    for (const CropKindDef& kind : cropKinds()) {
        if (!out.empty()) {
            out += ", ";
        }
        out += kind.*field;
    }
    return out;
}

// Reads one grid, whose columns run from xStart towards +x and whose rows run from zStart towards
// -z. Fields are checked one by one first, then together through the far corner. A length of 0 is
// accepted and gives a grid that plants nothing.
Positions readPositions(const json& v, const std::string& path) {
    checkKeys(v, path, "a grid",
              {"xStart", "yStart", "zStart", "colLength", "rowLength", "xSpace", "zSpace"});
    const double w = Level_Manager::kFieldHalfWidth;
    const double d = Level_Manager::kFieldDepth;
    const double h = Level_Manager::kMaxHeight;
    const double s = Level_Manager::kMaxSpacing;
    const std::int64_t n = Level_Manager::kMaxGridPointsPerLevel;
    Positions p;
    p.xStart = static_cast<float>(readNumber(v["xStart"], child(path, "xStart"), -w, w));
    p.yStart = static_cast<float>(readNumber(v["yStart"], child(path, "yStart"), -h, h));
    p.zStart = static_cast<float>(readNumber(v["zStart"], child(path, "zStart"), -d, 0));
    p.colLength = static_cast<int>(readInt(v["colLength"], child(path, "colLength"), 0, n));
    p.rowLength = static_cast<int>(readInt(v["rowLength"], child(path, "rowLength"), 0, n));
    // The final argument excludes 0 itself: with no spacing, all columns or rows would stand on
    // the same spot.
    p.xSpace = static_cast<float>(readNumber(v["xSpace"], child(path, "xSpace"), 0, s, true));
    p.zSpace = static_cast<float>(readNumber(v["zSpace"], child(path, "zSpace"), 0, s, true));
    // The far corner must stay on the field as well.
    const double farX = double(p.xStart) + double(p.xSpace) * std::max(p.colLength - 1, 0);
    const double farZ = double(p.zStart) - double(p.zSpace) * std::max(p.rowLength - 1, 0);
    // Testing the far sides is enough: the start is already in range and spacing is positive. When
    // both sides overshoot, the message names x.
    if (farX > w || farZ < -d) {
        throw Reject{path, "the grid reaches " + std::string(farX > w ? "x " : "z ") +
                               formatNumber(farX > w ? farX : farZ) +
                               "; crops must stand on the field (x from " + formatNumber(-w) + " to " +
                               formatNumber(w) + ", z from " + formatNumber(-d) + " to 0)"};
    }
    return p;
}

// Reads one crop kind with its target and grids. gridPoints is the running total of the whole
// level, passed on from kind to kind, so the limit applies to all its grids together.
Spawner readSpawner(const json& v, const std::string& path, std::int64_t& gridPoints) {
    checkKeys(v, path, "a crop kind", {"icon", "plant", "target", "positions"});
    Spawner s;
    const json& plant = v["plant"];
    if (!plant.is_string()) {
        throw Reject{child(path, "plant"), "must be a crop template name, got " + describe(plant)};
    }
    const CropKindDef* kind = cropKindByTemplate(plant.get<std::string>());
    if (!kind) {
        throw Reject{child(path, "plant"), "unknown crop template " + describe(plant) +
                                               " (known: " + knownList(&CropKindDef::templateName) + ")"};
    }
    const json& icon = v["icon"];
    if (!icon.is_string()) {
        throw Reject{child(path, "icon"), "must be a crop icon name, got " + describe(icon)};
    }
    // Both lookups return pointers into the same table, so comparing the pointers below tells
    // whether plant and icon belong to one kind.
    const CropKindDef* iconKind = cropKindByIcon(icon.get<std::string>());
    if (!iconKind) {
        throw Reject{child(path, "icon"), "unknown crop icon " + describe(icon) +
                                              " (known: " + knownList(&CropKindDef::icon) + ")"};
    }
    // A corn box over a wheat field would have the player chase the wrong crop.
    if (iconKind != kind) {
        throw Reject{child(path, "icon"), describe(icon) + " is the icon of " + std::string(iconKind->name) +
                                              ", but the plant " + describe(plant) + " is " +
                                              std::string(kind->name) + " (its icon is " +
                                              std::string(kind->icon) + ")"};
    }
    s.plant = plant.get<std::string>();
    s.icon = icon.get<std::string>();
    s.target = static_cast<int>(readInt(v["target"], child(path, "target"), 1, Level_Manager::kMaxTarget));

    const json& grids = v["positions"];
    std::string gridsPath = child(path, "positions");
    if (!grids.is_array()) {
        throw Reject{gridsPath, "must be an array of grids, got " + describe(grids)};
    }
    for (std::size_t g = 0; g < grids.size(); ++g) {
        std::string gridPath = child(gridsPath, g);
        Positions p = readPositions(grids[g], gridPath);
        // Widened before multiplying, because each length alone may be as large as the limit for
        // the whole level and the product might not fit an int.
        gridPoints += std::int64_t(p.colLength) * p.rowLength;
        // Tested after each grid, so the error points at the grid that crosses the limit. A total
        // exactly at the limit passes.
        if (gridPoints > Level_Manager::kMaxGridPointsPerLevel) {
            throw Reject{gridPath, "this grid brings the level to " + std::to_string(gridPoints) +
                                       " grid points; a level holds at most " +
                                       std::to_string(Level_Manager::kMaxGridPointsPerLevel)};
        }
        s.positions.push_back(p);
    }
    return s;
}

Level readLevel(const json& v, const std::string& path) {
    checkKeys(v, path, "a level", {"lvlTime", "plantSpawn"});
    Level level;
    level.lvlTime = static_cast<int>(readInt(v["lvlTime"], child(path, "lvlTime"),
                                             Level_Manager::kMinLevelTime, Level_Manager::kMaxLevelTime));
    const json& kinds = v["plantSpawn"];
    std::string kindsPath = child(path, "plantSpawn");
    if (!kinds.is_array()) {
        throw Reject{kindsPath, "must be an array of crop kinds, got " + describe(kinds)};
    }
    // A level needs at least one crop kind, but that kind may have no grids; the piece count below
    // then refuses the level, since targets start at 1.
    if (kinds.empty() || kinds.size() > std::size_t(Level_Manager::kMaxCropKinds)) {
        throw Reject{kindsPath, "must hold 1 to " + std::to_string(Level_Manager::kMaxCropKinds) +
                                    " crop kinds, got " + std::to_string(kinds.size())};
    }
    // Starts again at 0 for each level; the kinds below add to it through the reference.
    std::int64_t gridPoints = 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        level.plantSpawn.push_back(readSpawner(kinds[k], child(kindsPath, k), gridPoints));
    }
    // Pickups count whatever the kind, so the level can be completed when it plants enough in all.
    const LevelStats stats = levelStats(level);
    const std::int64_t needed = stats.totalTarget * Level_Manager::kPiecesPerLoad;
    if (stats.cropPieces < needed) {
        throw Reject{kindsPath, "the targets (" + std::to_string(stats.totalTarget) + " loads, " +
                                    std::to_string(needed) + " crop pieces) exceed what the level plants (" +
                                    std::to_string(stats.cropPieces) +
                                    " crop pieces): it cannot be completed"};
    }
    return level;
}

// Builds the catalogue in file order. A Reject from any reader leaves through here, so a partly
// filled catalogue is not returned.
Level_Manager readCatalogue(const json& root) {
    if (!root.is_object()) {
        throw Reject{"", "the top level must be an object with the key \"levels\", got " + describe(root)};
    }
    checkKeys(root, "", "the catalogue", {"levels"});
    const json& levels = root["levels"];
    if (!levels.is_array()) {
        throw Reject{"/levels", "must be an array of levels, got " + describe(levels)};
    }
    if (levels.size() != std::size_t(Level_Manager::kLevelCount)) {
        throw Reject{"/levels", "must hold exactly " + std::to_string(Level_Manager::kLevelCount) +
                                    " levels, got " + std::to_string(levels.size())};
    }
    Level_Manager catalogue;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        catalogue.levels.push_back(readLevel(levels[i], child(std::string("/levels"), i)));
    }
    return catalogue;
}

// Walks the document as a stream of events (no tree, no parser callback, both of which cost far more on large
// files) so that a key written twice in one object, which the parsed tree silently drops, can be reported
// with its path.
class DuplicateKeyFinder {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    // The parser calls these handlers as it reads; returning true lets it go on. The value itself
    // doesn't matter here, only that one was passed, which value() counts.
    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(number_integer_t) { return value(); }
    bool number_unsigned(number_unsigned_t) { return value(); }
    bool number_float(number_float_t, const string_t&) { return value(); }
    bool string(string_t&) { return value(); }
    bool binary(binary_t&) { return value(); }
    bool start_object(std::size_t) {
        // Counted before the new frame is pushed: the object is itself an element of the array
        // around it, so that array's index must move on. After the push, value() would look at the
        // new frame instead.
        value();
        frames_.push_back(Frame{false, -1, {}, {}});
        return true;
    }
    bool key(string_t& key) {
        Frame& f = frames_.back();
        // Stored before the test because path() reads it. The set belongs to this object alone, so
        // sibling or nested objects may reuse a key. For {"levels":[{"lvlTime":1,"lvlTime":2}]}
        // the second lvlTime fails to insert and the path is "/levels/0/lvlTime".
        f.key = key;
        if (!f.keys.insert(key).second) {
            duplicate = path();
            return false;  // one is enough: stop here
        }
        return true;
    }
    bool end_object() {
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        value();
        frames_.push_back(Frame{true, -1, {}, {}});
        return true;
    }
    bool end_array() {
        frames_.pop_back();
        return true;
    }
    // Parse runs this pass on text the tree parser has already accepted, so syntax errors have
    // been reported by then.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    // Path of the first repeated key; empty when none was found.
    std::optional<std::string> duplicate;

private:
    struct Frame {
        bool array;
        // Position of the current array element, -1 before the first. Objects use key and keys
        // instead.
        long index;
        std::string key;
        std::unordered_set<std::string> keys;
    };

    // Moves the index on when the innermost container is an array. Inside an object the current
    // key marks the place, and a lone top-level value has no frame at all.
    bool value() {
        if (!frames_.empty() && frames_.back().array) {
            ++frames_.back().index;
        }
        return true;
    }

    // Deep documents keep only the ends of the path: a line has to stay readable.
    std::string path() const {
        constexpr std::size_t kEnds = 3;
        std::string out;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            // With 12 frames, 0 to 2 are written, then at i = 3 the dots; i is set to 8 and the
            // loop's own step makes it 9, so 9 to 11 follow. Up to 9 frames are shown in full.
            if (frames_.size() > 3 * kEnds && i == kEnds) {
                out += "/...";
                i = frames_.size() - kEnds - 1;
                continue;
            }
            const Frame& f = frames_[i];
            out += "/" + (f.array ? std::to_string(f.index) : pointerToken(cut(f.key)));
        }
        return out;
    }

    std::vector<Frame> frames_;
};

// "line 3, column 7 (byte 41): syntax error while parsing object key - ..." from the parser's message.
std::string syntaxProblem(std::string_view text, const json::parse_error& e) {
    std::size_t byte = std::min<std::size_t>(e.byte, text.size() + 1);  // one past the end at end of input
    std::size_t line = 1;
    std::size_t lineStart = 0;
    // Counts the newlines before the reported byte, so an error at a newline still belongs to the
    // line it ends.
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // byte counts from 1 and lineStart from 0, so their difference is a column counted from 1:
    // byte 41 on a line starting at offset 34 is column 7.
    std::size_t column = byte > lineStart ? byte - lineStart : 1;
    std::string what = e.what();
    // Drop the library's own "[json.exception.parse_error.101] parse error at line 3, column 7: " lead.
    if (auto at = what.find("parse error"); at != std::string::npos) {
        if (auto colon = what.find(": ", at); colon != std::string::npos) {
            what = what.substr(colon + 2);
        }
    }
    // It quotes the token it stopped at, which can be a whole unterminated string of the file.
    if (auto quoted = what.find("last read: '"); quoted != std::string::npos) {
        // 12 is the length of the text searched for, so start is the first character of the quoted
        // token.
        const std::size_t start = quoted + 12;
        const std::size_t end = what.rfind('\'');
        if (end != std::string::npos && end > start) {
            what.replace(start, end - start, cut(std::string_view(what).substr(start, end - start)));
        }
    }
    return "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
           " (byte " + std::to_string(byte) + "): " + what;
}

std::string tooLarge(std::uintmax_t bytes) {
    return "the file is " + std::to_string(bytes) + " bytes; a catalogue may be at most " +
           std::to_string(Level_Manager::kMaxFileBytes) + " bytes";
}

}  // namespace

// Checks in stages, each relying on the one before: size, syntax, repeated keys, then content.
// Text holding nothing but whitespace counts as empty. file serves only to label errors; nothing
// is opened here.
LevelCatalogueResult Level_Manager::Parse(std::string_view text, const std::string& file) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return LevelCatalogueError{file, "", "the file is empty"};
    }
    // Load makes the same test on the file's size, but text can also come here directly, or from a
    // file whose size could not be read.
    if (text.size() > kMaxFileBytes) {
        return LevelCatalogueError{file, "", tooLarge(text.size())};
    }
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // Caught ahead of json::exception, its base class, because this type carries the byte
        // position that the line and column are worked out from.
        return LevelCatalogueError{file, "", syntaxProblem(text, e)};
    } catch (const json::exception& e) {
        // A number too large for a double ("1e999") is refused by the parser without a position.
        std::string what = e.what();
        if (auto lead = what.find("] "); lead != std::string::npos) {
            what = what.substr(lead + 2);
        }
        return LevelCatalogueError{file, "", "not valid JSON: " + what};
    }
    DuplicateKeyFinder finder;
    // The return value isn't needed: a pass stopped by a repeated key has already left its path in
    // finder.duplicate.
    json::sax_parse(text.begin(), text.end(), &finder);
    if (finder.duplicate) {
        return LevelCatalogueError{file, *finder.duplicate, "key written twice in one object"};
    }
    try {
        return readCatalogue(root);
    } catch (const Reject& r) {
        return LevelCatalogueError{file, r.path, r.problem};
    } catch (const json::exception& e) {
        // The checks above test every type before reading it; this is only a safety net.
        return LevelCatalogueError{file, "", std::string("unreadable catalogue: ") + e.what()};
    }
}

LevelCatalogueResult Level_Manager::Load(const std::filesystem::path& file) {
    std::error_code sizeError;
    // Refuses an oversized file before reading it into memory. If the size can't be read, the test
    // is skipped and opening the file decides what happens.
    if (const auto size = std::filesystem::file_size(file, sizeError); !sizeError && size > kMaxFileBytes) {
        return LevelCatalogueError{file.string(), "", tooLarge(size)};
    }
    // Binary mode keeps line endings as they are on disk, so the byte positions in syntax errors
    // match the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        // The error_code form doesn't throw, and it separates a file that is missing from one that
        // can't be opened.
        bool exists = std::filesystem::exists(file, ec);
        return LevelCatalogueError{file.string(), "",
                                   exists ? "cannot read the file" : "no such file (is --assets set right?)"};
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file isn't a read error: it sets a fail flag on buffer, not on in, and Parse then
    // reports the empty text.
    if (in.bad()) {
        return LevelCatalogueError{file.string(), "", "cannot read the file"};
    }
    return Parse(buffer.str(), file.string());
}

// Loads the catalogue on first use and returns the same object until Unload. Returns nullptr after
// logging the problem when loading fails, so callers must test the result.
const Level_Manager* Level_Manager::Instance() {
    if (!instance) {
        // A name that is already registered is left alone, so a file registered earlier under it
        // is the one loaded.
        if (!Resources::isRegistered(kAssetName)) {
            Resources::registerAsset(kAssetName, kAssetFile);
        }
        LevelCatalogueResult result = Load(Resources::resolve(kAssetName));
        if (auto* catalogue = std::get_if<Level_Manager>(&result)) {
            instance = std::make_unique<const Level_Manager>(std::move(*catalogue));
        } else {
            Debug::LogError(std::get<LevelCatalogueError>(result).line());
        }
    }
    return instance.get();
}

// Pointers obtained from Instance() dangle after this; the next Instance() call reads the file
// again.
void Level_Manager::Unload() {
    instance.reset();
}

// Adds up targets, grid points and crop pieces over all kinds, and finds the rectangle enclosing
// all planted grids. It also accepts levels that did not come through the checker, hence the
// fallbacks for unknown templates and empty grids.
LevelStats levelStats(const Level& level) {
    LevelStats stats;
    for (const Spawner& spawner : level.plantSpawn) {
        stats.totalTarget += spawner.target;
        const CropKindDef* kind = cropKindByTemplate(spawner.plant);
        // A template outside the table carries the construction default: one piece.
        const int pieces = kind ? kind->piecesPerTemplate : 1;
        for (const Positions& p : spawner.positions) {
            // An empty grid plants nothing and must not stretch the field rectangle.
            if (p.colLength <= 0 || p.rowLength <= 0) {
                continue;
            }
            const std::int64_t points = std::int64_t(p.colLength) * p.rowLength;
            stats.gridPoints += points;
            // A wheat grid of 5 by 4 has 20 points with 3 pieces each, so it adds 60.
            stats.cropPieces += points * pieces;
            // The field reaches half a space beyond the outer crops. Leaving the shift aside, 5
            // columns from x = -4 at spacing 2 stand at -4 to 4 and cover -5 to 5. Three rows from
            // z = 0 at spacing 1 stand at 0, -1 and -2 and cover 0.5 down to -2.5.
            const float x0 = p.xStart + Level_Manager::kFieldShiftX - p.xSpace / 2;
            const float x1 = x0 + p.xSpace * p.colLength;
            const float z1 = p.zStart + p.zSpace / 2;
            const float z0 = z1 - p.zSpace * p.rowLength;
            if (!stats.hasField) {
                // The first planted grid sets the rectangle outright; growing it from its initial
                // values could take in ground without crops.
                stats.field = FieldRect{x0, x1, z0, z1};
                stats.hasField = true;
            } else {
                stats.field.minX = std::min(stats.field.minX, x0);
                stats.field.maxX = std::max(stats.field.maxX, x1);
                stats.field.minZ = std::min(stats.field.minZ, z0);
                stats.field.maxZ = std::max(stats.field.maxZ, z1);
            }
        }
    }
    return stats;
}

std::int64_t levelPickupTarget(const Level& level, int capasityOfNode) {
    // Each unit of target takes capasityOfNode + 1 pickups: a total target of 5 with
    // capasityOfNode 19 gives 100. Widening first keeps the + 1 from overflowing an int.
    return levelStats(level).totalTarget * (std::int64_t(capasityOfNode) + 1);
}

// levelIndex counts from 0 while the printed level counts from 1. A template outside the table is
// printed by its own name.
std::string levelSummary(int levelIndex, const Level& level) {
    const LevelStats stats = levelStats(level);
    std::string out = "level " + std::to_string(levelIndex + 1) + ": time " + std::to_string(level.lvlTime) +
                      " s, " + std::to_string(level.plantSpawn.size()) +
                      (level.plantSpawn.size() == 1 ? " kind, " : " kinds, ") +
                      std::to_string(stats.cropPieces) + " crop pieces, targets ";
    for (std::size_t k = 0; k < level.plantSpawn.size(); ++k) {
        const Spawner& s = level.plantSpawn[k];
        const CropKindDef* kind = cropKindByTemplate(s.plant);
        out += (k ? ", " : "") + (kind ? std::string(kind->name) : s.plant) + " " + std::to_string(s.target);
    }
    out += " (total " + std::to_string(stats.totalTarget) + ")";
    if (stats.hasField) {
        char buf[96];
        // snprintf cuts the text at the buffer's end if extreme coordinates make it too long.
        std::snprintf(buf, sizeof buf, ", field X %.1f..%.1f Z %.1f..%.1f", stats.field.minX,
                      stats.field.maxX, stats.field.minZ, stats.field.maxZ);
        out += buf;
    } else {
        out += ", no crops planted";
    }
    return out;
}

std::vector<std::string> catalogueSummary(const Level_Manager& catalogue) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
        lines.push_back(levelSummary(static_cast<int>(i), catalogue.levels[i]));
    }
    return lines;
}

int densestLevel(const Level_Manager& catalogue) {
    int best = 0;
    // Starts below any real count, so even a level without crops can be chosen. The strict
    // comparison keeps the earliest level on a tie. An empty catalogue also gives 0, so callers
    // must check that it has levels before using the index.
    std::int64_t most = -1;
    for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
        const std::int64_t pieces = levelStats(catalogue.levels[i]).cropPieces;
        if (pieces > most) {
            most = pieces;
            best = static_cast<int>(i);
        }
    }
    return best;
}
