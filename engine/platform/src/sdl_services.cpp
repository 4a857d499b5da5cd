/*
 * Thin calls over SDL and SdlApp that turn SDL's status codes into plain true or false; only a
 * failed openUrl also logs SDL's reason.
 */
#include <SDL.h>

#include "engine/core/log.h"
#include "engine/platform/sdl_app.h"
#include "sdl_services_internal.h"

namespace sdl_services {

bool windowOpen() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GL_GetCurrentWindow() != nullptr;
}

bool openUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Debug::LogWarning(std::string("the address could not be opened: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool setClipboard(const std::string& text) {
    // Without the video subsystem SDL has no clipboard to write, so this reports failure quietly.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    return SDL_SetClipboardText(text.c_str()) == 0;
}

void requestQuit() {
    SdlApp::requestQuit();
}

}  // namespace sdl_services
