#include "window_loss.h"

// Ours before SDL's window-system header: Xlib's macros (None, Success, Status) would rename our words.
#include "engine/core/log.h"
#include "engine/platform/save_store.h"
#include "engine/platform/sdl_app.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <utility>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

namespace {

std::atomic<bool> gLost{false};
std::function<void()> gStopBeforeExit;

#if defined(SDL_VIDEO_DRIVER_X11)
std::atomic<unsigned long> gWindow{0};
std::atomic<int> gGlxErrors{-1};  // the server's first GLX error code
XErrorHandler gPrevious = nullptr;
void* gX11 = nullptr;

// What the server says of a request on a window that is no longer there, from the core or from GLX.
bool isWindowGone(int code) {
    if (code == BadWindow || code == BadDrawable) {
        return true;
    }
    const int glx = gGlxErrors.load();
    // GLXBadDrawable, GLXBadCurrentWindow, GLXBadCurrentDrawable, GLXBadWindow
    return glx >= 0 && (code == glx + 2 || code == glx + 5 || code == glx + 11 || code == glx + 12);
}

int onXError(Display* display, XErrorEvent* error) {
    const unsigned long window = gWindow.load();
    if (window == 0 || error->resourceid != window || !isWindowGone(error->error_code)) {
        return gPrevious ? gPrevious(display, error) : 0;
    }
    // The driver met the loss before our event loop did. Returning would let it draw the frame at a size
    // its failed request never filled in, so the progress is kept here and the process ends at once.
    gLost = true;
    window_loss::endNow(window_loss::kMessage, 0);
}

// The connection to the X server is gone. Xlib ends the process if this returns.
int onXIOError(Display*) {
    gLost = true;
    window_loss::endNow(window_loss::kDisplayLostMessage, SdlApp::kDisplayLostStatus);
}
#endif

}  // namespace

namespace window_loss {

void install() {
#if defined(SDL_VIDEO_DRIVER_X11)
    static bool installed = false;
    const char* display = SDL_getenv("DISPLAY");
    if (installed || !display || !*display) {
        return;
    }
    installed = true;
    // The library SDL loads too; it stays loaded for the life of the process, as it would anyway.
    gX11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    auto setHandler =
        gX11 ? reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(dlsym(gX11, "XSetErrorHandler")) : nullptr;
    if (setHandler) {
        gPrevious = setHandler(onXError);
    }
#endif
}

void stopBeforeExit(std::function<void()> stop) {
    gStopBeforeExit = std::move(stop);
}

void endNow(const char* message, int status) {
    static std::atomic<bool> ending{false};
    if (ending.exchange(true)) {
        std::_Exit(status);  // a second loss met while ending
    }
    if (gStopBeforeExit) {
        gStopBeforeExit();
    }
    const bool saved = SaveStore::commit();
    Debug::LogWarning(std::string(message) +
                      (saved ? "; progress was saved"
                             : "; progress could not be saved (" + SaveStore::health().reason + ")"));
    LogOutput::closeFile();
    std::_Exit(status);
}

void watch(SDL_Window* window) {
    gLost = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        gWindow = info.info.x11.window;
        // Set here, after SDL's video started, so that nothing set during its start replaces it.
        using SetIOHandler = XIOErrorHandler (*)(XIOErrorHandler);
        if (auto setIOHandler =
                gX11 ? reinterpret_cast<SetIOHandler>(dlsym(gX11, "XSetIOErrorHandler")) : nullptr) {
            setIOHandler(onXIOError);
        }
        using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
        auto query = gX11 ? reinterpret_cast<QueryExtension>(dlsym(gX11, "XQueryExtension")) : nullptr;
        int opcode = 0, events = 0, errors = 0;
        if (query && query(info.info.x11.display, "GLX", &opcode, &events, &errors)) {
            gGlxErrors = errors;
        }
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
#else
    (void)window;
#endif
}

void handle(const SDL_Event& e) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const SDL_SysWMmsg* msg = e.type == SDL_SYSWMEVENT ? e.syswm.msg : nullptr;
    if (msg && msg->subsystem == SDL_SYSWM_X11 && msg->msg.x11.event.type == DestroyNotify &&
        msg->msg.x11.event.xdestroywindow.window == gWindow.load()) {
        gLost = true;
    }
#else
    (void)e;
#endif
}

bool lost() {
    return gLost.load();
}

}  // namespace window_loss
