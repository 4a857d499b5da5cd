/*
 * Opens addresses, passes on quit requests, answers whether the network is reachable, shows short
 * messages over the game and shares text through the clipboard. Without a window nothing is
 * opened, copied or drawn, yet the calls still log and report success. Toasts share one state
 * object: show() writes it, drawToast() builds or updates the overlay from it, and a component on
 * that overlay hides the message when its time is up.
 */
#include "engine/platform/device_services.h"

#include <algorithm>

#include "build_info.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "overlay_internal.h"
#include "sdl_services_internal.h"

namespace {

constexpr Color kToastBack = Color::hex(0x1B1F24, 0.9f);
constexpr Color kToastInk = Color::hex(0xF4F1EA);
constexpr int kToastFontSize = 40;
// Above the banner strip and above the row of buttons screens keep along their foot.
constexpr float kToastLift = 380;

// Changed only by setOffline(). The real network is not probed, so this flag alone decides what
// internetReachability() answers.
bool gOffline = false;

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
};

void drawToast(ToastState& s) {
    // The overlay is built for the first toast drawn and reused after that; later toasts only
    // change its size and text.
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
    // The length is counted in bytes: 20 of them give 0.56 * 40 * 20 + 110 = 558 units, and the
    // 1700 cap takes over from 71.
    overlay::rect(s.pill.get())->Place({0.5f, 0}, {0, kToastLift}, {width, 84});
    s.label->setText(s.message);
    s.pill->SetActive(true);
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
    return sdl_services::openUrl(url);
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
    // History, message and end time are set before the window is considered, so they can be read
    // in a headless run too. A new toast replaces the one on screen and starts the time afresh.
    s.history.push_back(message);
    s.message = message;
    s.until = Time::unscaledTimeExact() + kSeconds;
    Debug::Log("toast: " + message);
    if (!DeviceServices::headless()) {
        drawToast(s);
    }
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
