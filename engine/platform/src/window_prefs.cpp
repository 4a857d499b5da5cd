/*
 * Keeps the window's size and fullscreen flag in a small key=value text file. load starts from the
 * defaults and replaces them with each line that parses, so one bad line costs only itself; if a
 * line was wrong it tries to move the file aside and describes the first problem. save writes a
 * temporary file and renames it over the real one. Side lengths from the file and from parseSize
 * pass through the same parseSide check.
 */
#include "engine/platform/window_prefs.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/platform/paths.h"

namespace {

constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// The result is a view into the text behind s, which must outlive it. Stripping \r lets files with
// Windows line endings parse.
std::string_view trim(std::string_view s) {
    const char* spaces = " \t\r";
    size_t begin = s.find_first_not_of(spaces);
    if (begin == std::string_view::npos) {
        return {};
    }
    size_t end = s.find_last_not_of(spaces);
    return s.substr(begin, end - begin + 1);
}

// Quoted for a message: short, and printable whatever the file holds.
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text.substr(0, 40)) {
        out += (c >= 32 && c < 127) ? c : '?';
    }
    return out + (text.size() > 40 ? "...\"" : "\"");
}

std::optional<int> parseSide(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end check is what refuses
    // 800px. Empty text, a leading space and a number too big for int are refused too.
    if (error != std::errc() || end != text.data() + text.size() || value < WindowPrefs::kMinSide ||
        value > WindowPrefs::kMaxSide) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> parseFlag(std::string_view text) {
    if (text == "1" || text == "true") {
        return true;
    }
    if (text == "0" || text == "false") {
        return false;
    }
    return std::nullopt;
}

std::string sideRule() {
    return "a whole number from " + std::to_string(WindowPrefs::kMinSide) + " to " +
           std::to_string(WindowPrefs::kMaxSide);
}

// Moves a bad file out of the way under a name no other file has.
std::filesystem::path keepAside(const std::filesystem::path& file) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::filesystem::path target = file;
    target += ".bad-" + std::to_string(stamp);
    // Two bad files in the same second would share a name: after .bad-100 come .bad-100-1,
    // .bad-100-2 and so on.
    for (int n = 1; std::filesystem::exists(target); ++n) {
        target = file;
        target += ".bad-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    return ec ? std::filesystem::path() : target;
}

}  // namespace

bool WindowPrefs::validSize(WindowSize size) {
    return size.width >= kMinSide && size.width <= kMaxSide && size.height >= kMinSide &&
           size.height <= kMaxSide;
}

namespace window_prefs {

std::filesystem::path defaultFile() {
    return paths::configDir() / "window.ini";
}

Loaded load(const std::filesystem::path& file) {
    Loaded out;
    std::error_code ec;
    // No file is normal: the defaults come back with no problem set.
    if (!std::filesystem::exists(file, ec)) {
        return out;
    }
    const std::string where = "window preferences " + file.string() + ": ";
    if (!std::filesystem::is_regular_file(file, ec)) {
        out.problem = where + "not a file; using the default window";
        return out;
    }
    std::ifstream in(file);
    if (!in) {
        out.problem = where + "cannot be read (" + std::strerror(errno) + "); using the default window";
        return out;
    }

    int problems = 0;
    std::string first;
    auto complain = [&](const std::string& what) {
        if (problems++ == 0) {
            first = what;
        }
    };
    // file_size returns the largest possible value on error, so a file that cannot be measured
    // ends up here too, and none of its lines is read.
    if (std::filesystem::file_size(file, ec) > kMaxFileBytes) {
        complain("too large to be window preferences");
    } else {
        std::string raw;
        for (int line = 1; std::getline(in, raw); ++line) {
            std::string_view text = trim(raw);
            if (text.empty() || text.front() == '#') {
                continue;
            }
            const std::string at = "line " + std::to_string(line) + ": ";
            size_t eq = text.find('=');
            if (eq == std::string_view::npos) {
                complain(at + quote(text) + " is not key=value");
                continue;
            }
            // Only the first = splits, and spaces around it are dropped: "width = 800" gives width
            // and 800. A repeated key overwrites the earlier value, while a bad value leaves the
            // field as it was.
            std::string_view key = trim(text.substr(0, eq));
            std::string_view value = trim(text.substr(eq + 1));
            if (key == "width" || key == "height") {
                if (auto side = parseSide(value)) {
                    (key == "width" ? out.prefs.size.width : out.prefs.size.height) = *side;
                } else {
                    complain(at + std::string(key) + " " + quote(value) + " is not " + sideRule());
                }
            } else if (key == "fullscreen") {
                if (auto flag = parseFlag(value)) {
                    out.prefs.fullscreen = *flag;
                } else {
                    complain(at + "fullscreen " + quote(value) + " is not 0 or 1");
                }
            } else {
                complain(at + "unknown setting " + quote(key));
            }
        }
    }
    if (problems == 0) {
        return out;
    }
    in.close();
    // Once moved, the file no longer trips the next load, which finds nothing there unless save
    // has written a new one.
    out.keptAs = keepAside(file);
    out.problem = where + first;
    if (problems > 1) {
        out.problem += " (and " + std::to_string(problems - 1) + " more)";
    }
    out.problem += out.keptAs.empty() ? "; the good lines are used, defaults for the rest"
                                      : "; the good lines are used, defaults for the rest, and the file was "
                                        "kept as " +
                                            out.keptAs.string();
    return out;
}

bool save(const std::filesystem::path& file, const WindowPrefs& prefs, std::string& why) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            why = "cannot create " + file.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    // The temporary file sits beside the target so the rename stays on one filesystem and replaces
    // it in a single step; the process id keeps two running copies from sharing it.
    std::filesystem::path temp = file;
    temp += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::trunc);
        out << "# "
            << "window size in screen points, and whether the game starts fullscreen\n"
            << "width=" << prefs.size.width << "\n"
            << "height=" << prefs.size.height << "\n"
            << "fullscreen=" << (prefs.fullscreen ? 1 : 0) << "\n";
        // Without the flush a full disk could go unnoticed until the stream closes, after the
        // check, and the rename would put a cut-off file in place.
        out.flush();
        if (!out) {
            why = "cannot write " + temp.string() + ": " + std::strerror(errno);
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        why = "cannot replace " + file.string() + ": " + ec.message();
        // The message is built first because this call overwrites ec.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// 1280x720 splits at index 4 into 1280 and 720. Spaces around the x fail, and so does 800x600x2,
// whose second part is 600x2.
std::optional<WindowSize> parseSize(std::string_view text) {
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    auto w = parseSide(text.substr(0, x));
    auto h = parseSide(text.substr(x + 1));
    if (!w || !h) {
        return std::nullopt;
    }
    return WindowSize{*w, *h};
}

}  // namespace window_prefs
