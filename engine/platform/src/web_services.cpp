// The device services in a browser tab. The page's side of them is web/shell/page.js.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/sdl_app.h"
#include "sdl_services_internal.h"
#include "web_internal.h"

namespace {
bool gPageOpen = false;
}  // namespace

void web_internal::setPageOpen(bool open) {
    gPageOpen = open;
}

namespace sdl_services {

bool windowOpen() {
    return gPageOpen;
}

// Only the web's own schemes leave for a new tab; anything else is refused, not handed to the browser.
bool openUrl(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Debug::LogWarning("the address was not opened (not a web address): " + url);
        return false;
    }
    const int opened = EM_ASM_INT({ return CropTrainPage.openUrl(UTF8ToString($0)) ? 1 : 0; }, url.c_str());
    if (!opened) {
        Debug::LogWarning("the address could not be opened: the browser blocked the new tab");
    }
    return opened != 0;
}

// The Web Share sheet where the browser has one, the clipboard otherwise.
bool setClipboard(const std::string& text) {
    return EM_ASM_INT({ return CropTrainPage.share(UTF8ToString($0)) ? 1 : 0; }, text.c_str()) != 0;
}

// A page cannot close its tab: leaving ends the game and says so.
void requestQuit() {
    web_internal::requestLeave();
}

}  // namespace sdl_services

// The game's own quit button asks the window by this name; on the page it means leaving.
void SdlApp::requestQuit() {
    web_internal::requestLeave();
}

// The settings' fullscreen row: the page's own fullscreen, which the browser grants only on a press.
bool SdlApp::fullscreen() {
    EmscriptenFullscreenChangeEvent status{};
    return emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isFullscreen;
}

void SdlApp::requestFullscreen(bool on) {
    if (on) {
        emscripten_request_fullscreen("#canvas", false);
    } else {
        emscripten_exit_fullscreen();
    }
}
