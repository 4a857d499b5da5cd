#pragma once
// Helpers shared by the SDL backend files only.

#include <fcntl.h>
#include <unistd.h>

namespace sdl_internal {

// Sends this process's stderr to /dev/null while it lives. System libraries under SDL (the Wayland client
// looking for a compositor, ALSA looking for a sound card) print their own lines when probing fails; we
// report those failures ourselves, in one line. Only for start-up, before any other thread runs.
class QuietStderr {
public:
    explicit QuietStderr(bool enabled = true) {
        if (!enabled) {
            return;
        }
        saved_ = ::dup(2);
        int null = ::open("/dev/null", O_WRONLY);
        if (saved_ < 0 || null < 0 || ::dup2(null, 2) < 0) {
            restore();
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~QuietStderr() { restore(); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    void restore() {
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
    }
    int saved_ = -1;
};

}  // namespace sdl_internal
