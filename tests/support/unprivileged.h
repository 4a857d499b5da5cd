#pragma once
// Running part of a test in a forked child: as another user, or with a folder made read-only for real.
// Root ignores file modes, so a chmod alone proves nothing about a folder the game cannot write.

#include <sys/types.h>

#include <cstddef>

#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

// A forked copy of the test process that runs `body` and sends back the line it returns. With
// `stay`, the child then sits until it is killed (to hold a file, or to be killed mid-run).
// The child never returns into the test framework; it ends with _exit.
class ForkedChild {
public:
    explicit ForkedChild(std::function<std::string()> body, bool stay = false);
    ~ForkedChild();  // kills and reaps a child still running
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    // Blocks until the child's line arrives (empty if it died first).
    std::string report();
    void kill(int signal);
    // Reaps the child: its exit code, or 128 + the signal that ended it.
    int wait();

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
};

// In the calling process (a child): gives it a private mount table in which `dir` is read-only.
// Empty on success, else why it could not be done.
std::string makeReadOnly(const std::filesystem::path& dir);

// In the calling process (a child): mounts a private tmpfs of `bytes` on `dir`, a disk that fills up.
// Empty on success, else why it could not be done.
std::string mountSmallDisk(const std::filesystem::path& dir, std::size_t bytes);
// Appends to `file` until at most `leave` bytes are free on its disk; the bytes written.
std::size_t fillDisk(const std::filesystem::path& file, std::size_t leave = 0);

// In the calling process (a child): when running as root, becomes the user "nobody". A process that is not
// root already is unprivileged. Empty on success, else why it could not be done.
std::string dropPrivileges();

}  // namespace testsupport
