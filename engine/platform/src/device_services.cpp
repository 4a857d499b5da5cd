#include "engine/platform/device_services.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "build_info.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "overlay_internal.h"
#include "sdl_services_internal.h"

namespace {

constexpr Color kToastBack = Color::hex(0x1B1F24, 0.9f);
constexpr Color kToastInk = Color::hex(0xF4F1EA);
constexpr int kToastFontSize = 40;
// Where a toast may sit, its bottom edge above the screen's foot in 1920 x 1080 units, in the order tried:
// above the banner and the row of buttons screens keep along their foot first. A toast never covers a
// button or a number the player needs, so it takes the first of these clear of both.
constexpr float kToastLifts[] = {380, 560, 730, 880, 200, 60};
constexpr float kToastHeight = 84;

bool gOffline = false;
bool gDrawnWithoutWindow = false;

struct ToastState {
    std::vector<std::string> history;
    std::string message;
    double until = 0;  // unscaled time the message leaves
    Ref<GameObject> root;
    Ref<GameObject> pill;
    Ref<Text> label;
};

ToastState& toasts() {
    static ToastState s;
    return s;
}

bool hasDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What a toast must leave in view: every shown control and every shown label with a number in it, on the
// canvases below the toast's own; and, less strictly, the other words on screen.
struct InView {
    std::vector<Rect> needed;
    std::vector<Rect> words;
};

InView keptInView(const Transform* toastCanvas) {
    InView out;
    for (Canvas* c : Canvas::rootCanvasesInDrawOrder()) {
        if (c->transform() == toastCanvas || !c->isActiveAndEnabled()) {
            continue;
        }
        for (Selectable* b : c->gameObject()->GetComponentsInChildren<Selectable>()) {
            if (const auto* rt = b->GetComponent<RectTransform>(); rt && b->isActiveAndEnabled()) {
                out.needed.push_back(rt->screenRect());
            }
        }
        for (Text* t : c->gameObject()->GetComponentsInChildren<Text>()) {
            if (const auto* rt = t->GetComponent<RectTransform>();
                rt && t->isActiveAndEnabled() && !t->text().empty()) {
                (hasDigit(t->text()) ? out.needed : out.words).push_back(rt->screenRect());
            }
        }
    }
    return out;
}

float overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0.0f;
}

// The first spot clear of everything on screen; else the one clear of what the player needs that covers
// the fewest words; else the one that covers least of what is needed.
void placeToast(ToastState& s) {
    RectTransform* pill = overlay::rect(s.pill.get());
    const Vector2 size = pill->sizeDelta();
    const InView kept = keptInView(s.root ? s.root->transform() : nullptr);
    float best = -1;
    float bestLift = kToastLifts[0];
    for (float lift : kToastLifts) {
        pill->Place({0.5f, 0}, {0, lift}, size);
        const Rect at = pill->screenRect();
        float covered = 0;
        for (const Rect& r : kept.needed) {
            covered += 1000.0f * overlap(at, r);
        }
        for (const Rect& r : kept.words) {
            covered += overlap(at, r);
        }
        if (best < 0 || covered < best) {
            best = covered;
            bestLift = lift;
        }
        if (covered == 0) {
            break;
        }
    }
    pill->Place({0.5f, 0}, {0, bestLift}, size);
}

// Takes the message away when its time is up, on unscaled time so a paused game still loses it.
class ToastView : public Component {
public:
    void Update() override {
        ToastState& s = toasts();
        if (!s.message.empty() && Time::unscaledTimeExact() >= s.until) {
            s.message.clear();
            if (s.pill) {
                s.pill->SetActive(false);
            }
        }
    }
    // After the screens moved this frame: a button or a number that came up under the toast moves it.
    void LateUpdate() override {
        ToastState& s = toasts();
        if (!s.message.empty() && s.pill && s.pill->activeSelf()) {
            placeToast(s);
        }
    }
};

void drawToast(ToastState& s) {
    if (!s.root) {
        GameObject* canvas = overlay::canvas("ToastOverlay", overlay::kToastOrder);
        canvas->AddComponent<ToastView>();
        GameObject* pill = overlay::object("Toast", canvas->transform());
        overlay::image(pill, kToastBack, "pill", false);
        GameObject* label = overlay::object("Message", pill->transform());
        overlay::rect(label)->Stretch();
        s.label = overlay::text(label, "", kToastFontSize, TextAnchor::MiddleCenter, kToastInk);
        s.root = canvas;
        s.pill = pill;
    }
    // Sized to the message: about half an em per character, with room at the ends.
    const float width =
        std::min(1700.0f, 0.56f * kToastFontSize * static_cast<float>(s.message.size()) + 110);
    overlay::rect(s.pill.get())->Place({0.5f, 0}, {0, kToastLifts[0]}, {width, kToastHeight});
    s.label->setText(s.message);
    s.pill->SetActive(true);
    placeToast(s);
}

}  // namespace

namespace Application {

std::string_view storeHost() {
    return build_info::kStoreHost;
}

bool OpenURL(const std::string& url) {
    if (DeviceServices::headless()) {
        Debug::Log("open address (no window, not opened): " + url);
        return true;
    }
    Debug::Log("open address: " + url);
    const char* path = std::getenv("PATH");
    if (!canOpenAddresses(path ? path : "")) {
        Debug::LogWarning("open address: no xdg-open on the PATH; " + url + " not opened");
        Toast::show("No program here can open web pages");
        return false;
    }
    if (!sdl_services::openUrl(url)) {
        Toast::show("The page could not be opened");
        return false;
    }
    Toast::show("Opening the page in your browser");
    return true;
}

bool canOpenAddresses(std::string_view searchPath) {
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
        const std::string_view dir = searchPath.substr(start, end - start);
        if (!dir.empty()) {
            const std::string program = std::string(dir) + "/xdg-open";
            if (::access(program.c_str(), X_OK) == 0) {
                return true;
            }
        }
        start = end + 1;
    }
    return false;
}

void Quit() {
    Debug::Log("quit asked for");
    sdl_services::requestQuit();
}

NetworkReachability internetReachability() {
    return gOffline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
}

void setOffline(bool offline) {
    gOffline = offline;
}

}  // namespace Application

namespace Toast {

void show(const std::string& message) {
    ToastState& s = toasts();
    s.history.push_back(message);
    s.message = message;
    s.until = Time::unscaledTimeExact() + kSeconds;
    Debug::Log("toast: " + message);
    if (!DeviceServices::headless() || gDrawnWithoutWindow) {
        drawToast(s);
    }
}

void setDrawnWithoutWindow(bool drawn) {
    gDrawnWithoutWindow = drawn;
}

std::string current() {
    const ToastState& s = toasts();
    // Compares the time itself instead of waiting for ToastView to clear the message, since that
    // component does not exist when no toast was ever drawn.
    return Time::unscaledTimeExact() < s.until ? s.message : std::string();
}

const std::vector<std::string>& history() {
    return toasts().history;
}

void clearHistory() {
    toasts().history.clear();
    toasts().message.clear();
}

}  // namespace Toast

namespace Share {

bool text(const std::string& text) {
    // A headless run takes the success path with the same toast, so callers behave as they would
    // with a window.
    if (DeviceServices::headless()) {
        Debug::Log("share (no window, nothing copied): " + text);
        Toast::show("Invitation copied to the clipboard");
        return true;
    }
    if (!sdl_services::setClipboard(text)) {
        Debug::LogWarning("share: the clipboard refused the text");
        Toast::show("Could not copy the invitation");
        return false;
    }
    Debug::Log("share: copied to the clipboard: " + text);
    Toast::show("Invitation copied to the clipboard");
    return true;
}

}  // namespace Share

namespace DeviceServices {

bool headless() {
    // Asked afresh on each call, so the answer follows the window as it opens and closes.
    return !sdl_services::windowOpen();
}

}  // namespace DeviceServices
