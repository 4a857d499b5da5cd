/*
 * Replays a text file of timed commands, mostly as SDL events, so the game can be driven without a
 * person at it. load parses the whole file; each call of pass then counts one step, first letting
 * go of the keys and buttons that are due, then running the commands whose turn has come. They run
 * strictly in the order written, so one that is not due holds back those behind it. A wait holds
 * the script until the log has said its text, which load listens for by setting the log's sink.
 */
#include "engine/platform/input_script.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/virtual_gamepad.h"

namespace {

// Long enough for the game to see a key or button down in at least one frame.
constexpr int kTapPasses = 4;

enum class Verb { Key, KeyDown, KeyUp, Click, Pad, Focus, Screenshot, Wait, Quit };

// One parsed line; the verb decides which of the later fields count.
struct Command {
    int pass = 0;
    bool relative = false;  // "+N": N passes after the line before it ran
    Verb verb = Verb::Quit;
    std::string text;  // the line as written, for the log
    SDL_Keycode key = SDLK_UNKNOWN;
    float x = 0, y = 0;
    bool gained = false;
    std::string rest;  // the pad's line, the screenshot's path
};

// Splits a line into the pass, the verb and the rest: "+3 click 0.5 0.5" clicks the middle of the
// window three passes after the line before it ran. On failure `why` gets the reason alone; load
// puts the file and line number in front.
std::optional<Command> parse(const std::string& line, std::string& why) {
    std::istringstream words(line);
    Command c;
    std::string verb;
    words >> std::ws;
    if (words.peek() == '+') {
        words.get();
        c.relative = true;
    }
    if (!(words >> c.pass) || c.pass < 0) {
        why = "a line starts with the pass it runs at (a whole number from 0, or +N after the line before)";
        return std::nullopt;
    }
    words >> verb;
    std::string arg;
    words >> std::ws;
    // Takes everything up to the line's end, so key names, paths and awaited texts may hold
    // spaces, as in "key Left Shift".
    std::getline(words, c.rest);
    c.text = verb + (c.rest.empty() ? "" : " " + c.rest);
    std::istringstream args(c.rest);
    if (verb == "key" || verb == "keydown" || verb == "keyup") {
        c.verb = verb == "key" ? Verb::Key : verb == "keydown" ? Verb::KeyDown : Verb::KeyUp;
        c.key = SDL_GetKeyFromName(c.rest.c_str());
        if (c.key == SDLK_UNKNOWN) {
            why = "\"" + c.rest + "\" is not one of SDL's key names";
            return std::nullopt;
        }
    } else if (verb == "click") {
        c.verb = Verb::Click;
        if (!(args >> c.x >> c.y) || !(c.x >= 0 && c.x <= 1 && c.y >= 0 && c.y <= 1)) {
            why = "a click is at two fractions of the window, each from 0 to 1";
            return std::nullopt;
        }
    } else if (verb == "pad") {
        c.verb = Verb::Pad;
        if (c.rest.empty()) {
            why = "a pad line needs a command (\"tap a\")";
            return std::nullopt;
        }
    } else if (verb == "focus") {
        c.verb = Verb::Focus;
        if (c.rest != "lost" && c.rest != "gained") {
            why = "focus is \"lost\" or \"gained\"";
            return std::nullopt;
        }
        c.gained = c.rest == "gained";
    } else if (verb == "screenshot") {
        c.verb = Verb::Screenshot;
        if (c.rest.empty()) {
            why = "a screenshot needs the path to write";
            return std::nullopt;
        }
    } else if (verb == "wait") {
        c.verb = Verb::Wait;
        if (c.rest.empty()) {
            why = "a wait needs the text of the log line to wait for";
            return std::nullopt;
        }
    } else if (verb == "quit") {
        c.verb = Verb::Quit;
    } else {
        why = "\"" + verb +
              "\" is not a command (key, keydown, keyup, click, pad, focus, screenshot, wait, quit)";
        return std::nullopt;
    }
    return c;
}

// The window of the current GL context comes first, since the keyboard focus may be elsewhere
// while a script runs. With neither, the pushed events keep window id 0.
SDL_Window* gameWindow() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w ? w : SDL_GetKeyboardFocus();
}

// Pushing an event does not change what SDL_GetKeyboardState reports, so only code that reads
// events notices the key.
void pushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    if (SDL_Window* w = gameWindow()) {
        e.key.windowID = SDL_GetWindowID(w);
    }
    SDL_PushEvent(&e);
}

// x and y are window coordinates from the upper-left corner, as in SDL's own mouse events.
void pushButton(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    if (SDL_Window* w = gameWindow()) {
        e.button.windowID = SDL_GetWindowID(w);
    }
    SDL_PushEvent(&e);
}

void pushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    if (SDL_Window* w = gameWindow()) {
        e.motion.windowID = SDL_GetWindowID(w);
    }
    SDL_PushEvent(&e);
}

void pushFocus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    if (SDL_Window* w = gameWindow()) {
        e.window.windowID = SDL_GetWindowID(w);
    }
    SDL_PushEvent(&e);
}

}  // namespace

// The log's sink keeps a raw pointer to this object, so it must outlive that sink. The sink
// touches only `awaited` and `seen`, both under seenMutex; the other fields are used without a
// lock and belong to the thread that calls pass.
struct InputScript::Impl {
    std::vector<Command> commands;  // in the order written
    std::size_t next = 0;
    int passNow = 0;
    int lastRan = 0;  // the pass the line before ran at
    // What a "wait" looks for, and whether the log has said it since the line before; the log may write
    // from any thread.
    std::mutex seenMutex;
    std::string awaited;
    bool seen = false;
    VirtualGamepad* pad = nullptr;
    std::function<void(const std::filesystem::path&)> screenshot;
    // A key or button the script holds down, and the pass at which it goes up.
    struct Release {
        int pass;
        SDL_Keycode key;  // SDLK_UNKNOWN: the mouse button
        int x, y;
    };
    std::vector<Release> releases;

    // A wait hears the log from the moment the line before it ran.
    void listenForNext() {
        std::lock_guard lock(seenMutex);
        const bool waits = next < commands.size() && commands[next].verb == Verb::Wait;
        awaited = waits ? commands[next].rest : std::string();
        // Forgets text heard earlier, so an old log line cannot satisfy a new wait.
        seen = false;
    }

    void run(const Command& c) {
        Debug::Log("input script: pass " + std::to_string(passNow) + ": " + c.text);
        switch (c.verb) {
            case Verb::Key:
                pushKey(c.key, true);
                // With four passes to hold, a key pressed at pass 10 goes up at pass 14.
                releases.push_back({passNow + kTapPasses, c.key, 0, 0});
                break;
            case Verb::KeyDown:
                pushKey(c.key, true);
                // No release is queued: the key stays down until a keyup line names it.
                break;
            case Verb::KeyUp:
                pushKey(c.key, false);
                break;
            case Verb::Click: {
                int w = 0, h = 0;
                if (SDL_Window* window = gameWindow()) {
                    SDL_GetWindowSize(window, &w, &h);
                }
                // 0.5 of a window 1280 wide gives 640. Without a window both sizes stay 0 and the
                // click lands at (0, 0).
                const int x = static_cast<int>(c.x * static_cast<float>(w));
                const int y = static_cast<int>(c.y * static_cast<float>(h));
                // The motion goes first, so the pointer is already on the spot when the button
                // goes down.
                pushMotion(x, y);
                pushButton(x, y, true);
                releases.push_back({passNow + 2, SDLK_UNKNOWN, x, y});
                break;
            }
            case Verb::Pad:
                if (pad) {
                    pad->run(c.rest);
                } else {
                    Debug::LogWarning("input script: no virtual gamepad for \"" + c.text + "\"");
                }
                break;
            case Verb::Focus:
                pushFocus(c.gained);
                break;
            case Verb::Screenshot:
                if (screenshot) {
                    screenshot(c.rest);
                }
                break;
            case Verb::Wait:
                // The waiting itself is done in pass; a wait that gets here is over and only
                // leaves its line in the log.
                break;
            case Verb::Quit: {
                SDL_Event e{};
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
                break;
            }
        }
    }
};

InputScript::InputScript() : impl_(std::make_unique<Impl>()) {}
InputScript::~InputScript() {
    if (std::any_of(impl_->commands.begin(), impl_->commands.end(),
                    [](const Command& c) { return c.verb == Verb::Wait; })) {
        // The sink set by load holds a raw pointer to impl_, so it has to go before impl_ does.
        LogOutput::setSink(nullptr);
    }
}

bool InputScript::load(const std::filesystem::path& file, std::string& why) {
    std::ifstream in(file);
    if (!in) {
        why = "cannot read the input script " + file.string();
        return false;
    }
    // Collected aside, so that a bad line leaves the script loaded earlier untouched.
    std::vector<Command> commands;
    std::string line;
    // Blank lines and comments are counted too, so the number in an error matches the file.
    for (int number = 1; std::getline(in, line); ++number) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        std::string problem;
        std::optional<Command> c = parse(line, problem);
        if (!c) {
            why = file.string() + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        commands.push_back(std::move(*c));
    }
    impl_->commands = std::move(commands);
    impl_->next = 0;
    impl_->passNow = 0;
    impl_->lastRan = 0;
    // Done before the sink is set, so a script that opens with a wait has its text ready for the
    // first log line.
    impl_->listenForNext();
    if (std::any_of(impl_->commands.begin(), impl_->commands.end(),
                    [](const Command& c) { return c.verb == Verb::Wait; })) {
        LogOutput::setSink([m = impl_.get()](std::string_view line) {
            std::lock_guard lock(m->seenMutex);
            // `awaited` is empty when the next command is no wait, and an empty text would be
            // found in every line.
            if (!m->awaited.empty() && line.find(m->awaited) != std::string_view::npos) {
                m->seen = true;
            }
        });
    }
    return true;
}

bool InputScript::usesPad() const {
    return std::any_of(impl_->commands.begin(), impl_->commands.end(),
                       [](const Command& c) { return c.verb == Verb::Pad; });
}

// The pad is not owned: it must stay alive while passes run. With null, pad lines only log a
// warning.
void InputScript::setPad(VirtualGamepad* pad) {
    impl_->pad = pad;
}

void InputScript::setScreenshot(std::function<void(const std::filesystem::path&)> take) {
    impl_->screenshot = std::move(take);
}

void InputScript::pass() {
    Impl& m = *impl_;
    // Releases come before commands, so a key due to go up now can be pressed again by a line of
    // this same pass.
    for (auto it = m.releases.begin(); it != m.releases.end();) {
        if (it->pass <= m.passNow) {
            if (it->key == SDLK_UNKNOWN) {
                pushButton(it->x, it->y, false);
            } else {
                pushKey(it->key, false);
            }
            it = m.releases.erase(it);
        } else {
            ++it;
        }
    }
    const bool hadMore = m.next < m.commands.size();
    while (m.next < m.commands.size()) {
        const Command& c = m.commands[m.next];
        // A relative line counts from the pass where the line before really ran: after a wait that
        // ended at pass 120, "+5" runs at 125. An absolute pass that is already behind runs at
        // once.
        if ((c.relative ? m.lastRan + c.pass : c.pass) > m.passNow) {
            break;
        }
        if (c.verb == Verb::Wait) {
            // The lock ends with this block, before run writes to the log; the sink takes the same
            // mutex, so holding it longer could lock up.
            std::lock_guard lock(m.seenMutex);
            if (!m.seen) {
                break;
            }
        }
        m.run(c);
        m.lastRan = m.passNow;
        ++m.next;
        // Has to follow run, which logs the command's own text: with two waits for the same words
        // in a row, the first one's log line would otherwise satisfy the second.
        m.listenForNext();
    }
    // `hadMore` lets this be logged once, in the pass that ran the last command; keys may still be
    // waiting for their release.
    if (hadMore && m.next == m.commands.size()) {
        Debug::Log("input script: done");
    }
    // Counts on while a wait holds, so absolute passes are measured from load, not from the last
    // command.
    ++m.passNow;
}
