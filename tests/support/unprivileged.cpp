/*
 * Forks a child that reports one line through a pipe, and gives that child the means to change its
 * own surroundings: its mounts, its free disk space and its user. The mount and privilege
 * functions act on the calling process and cannot be undone by it, which is why they belong in the
 * body of a ForkedChild and not in the test process. They return an empty string on success, so a
 * body can pass their text straight back as its report.
 */
#include "tests/support/unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

namespace testsupport {

namespace {

// Reads errno, so it has to run right after the failing call, before another one can overwrite it.
std::string failed(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Opens without O_CREAT, so a missing file is a failure, and sends the text in one write, as the
// kernel wants for the id maps below. A short write counts as failure.
bool writeFile(const char* path, const std::string& text) {
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

}  // namespace

// If the pipe cannot be made, both fields stay -1: report() then gives an empty line and wait()
// gives -1. A failed fork ends the same way, since no writer is left on the pipe.
ForkedChild::ForkedChild(std::function<std::string()> body, bool stay) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        std::string line;
        try {
            line = body();
        } catch (const std::exception& e) {
            line = std::string("the child threw: ") + e.what();
        }
        // The newline is what report() stops at, so a body's text should be a single line.
        line += '\n';
        if (::write(fds[1], line.data(), line.size()) < 0) {
            _exit(3);
        }
        ::close(fds[1]);
        // pause() returns after a handled signal, hence the loop.
        while (stay) {
            pause();
        }
        // _exit skips exit handlers and the flushing of stdio buffers copied from the parent,
        // which would otherwise print the test's pending output twice.
        _exit(0);
    }
    ::close(fds[1]);
    // With the parent's copy of the write end closed, the child's death shows up as end of file
    // and report() cannot hang on it.
    readFd_ = fds[0];
}

// SIGKILL comes first because a child started with `stay` would never end and wait() would block.
// A child already reaped has pid_ -1 and is skipped.
ForkedChild::~ForkedChild() {
    if (pid_ > 0) {
        kill(SIGKILL);
        wait();
    }
    if (readFd_ >= 0) {
        ::close(readFd_);
    }
}

std::string ForkedChild::report() {
    std::string line;
    char c;
    while (readFd_ >= 0 && ::read(readFd_, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

void ForkedChild::kill(int signal) {
    if (pid_ > 0) {
        ::kill(pid_, signal);
    }
}

int ForkedChild::wait() {
    if (pid_ <= 0) {
        return -1;
    }
    int status = 0;
    // A signal that interrupts the wait is no result, so it is tried again.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the number may be given to another process; clearing it keeps kill() and the
    // destructor away from it.
    pid_ = -1;
    // A child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

namespace {
// A private mount table for the calling process, so what it mounts is seen by nobody else and goes with it.
std::string privateMounts() {
    // Taken before unshare: inside a new user namespace with no maps yet, these calls no longer
    // return the outer ids.
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (uid == 0) {
        if (unshare(CLONE_NEWNS) != 0) {
            return failed("unshare(CLONE_NEWNS)");
        }
    } else {
        // Without root, a user namespace of our own gives the right to mount inside it.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return failed("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
        }
        // The order matters: an unprivileged process may write gid_map only after setgroups is
        // denied. A map such as "0 1000 1" makes outer id 1000 appear as 0 inside, for one id.
        if (!writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return failed("writing the user namespace maps");
        }
    }
    // A copied mount table can still share mount events with the one it came from; this cuts that
    // link for the whole tree.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return failed("making the mount table private");
    }
    return {};
}
}  // namespace

std::string makeReadOnly(const std::filesystem::path& dir) {
    if (std::string why = privateMounts(); !why.empty()) {
        return why;
    }
    // Binding the folder onto itself makes it a mount of its own, so the read-only flag can cover
    // it alone.
    if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        return failed("bind-mounting " + dir.string());
    }
    // A bind remount must repeat the flags the mount already has, or a user namespace refuses it.
    struct statvfs fs {};
    if (statvfs(dir.c_str(), &fs) != 0) {
        return failed("statvfs");
    }
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
    if (fs.f_flag & ST_NOSUID)
        flags |= MS_NOSUID;
    if (fs.f_flag & ST_NODEV)
        flags |= MS_NODEV;
    if (fs.f_flag & ST_NOEXEC)
        flags |= MS_NOEXEC;
    if (fs.f_flag & ST_NOATIME)
        flags |= MS_NOATIME;
    if (fs.f_flag & ST_NODIRATIME)
        flags |= MS_NODIRATIME;
    if (fs.f_flag & ST_RELATIME)
        flags |= MS_RELATIME;
    if (mount(nullptr, dir.c_str(), nullptr, flags, nullptr) != 0) {
        return failed("remounting " + dir.string() + " read-only");
    }
    // Proves the mount by trying to create a file. Only EROFS counts, because a refusal for
    // another reason, such as file modes, would say nothing about the mount.
    std::filesystem::path probe = dir / ".probe";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EROFS) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        }
        return "the read-only mount of " + dir.string() + " did not take";
    }
    return {};
}

std::string mountSmallDisk(const std::filesystem::path& dir, std::size_t bytes) {
    if (std::string why = privateMounts(); !why.empty()) {
        return why;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        return failed("mounting a tmpfs on " + dir.string());
    }
    return {};
}

std::size_t fillDisk(const std::filesystem::path& file, std::size_t leave) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return 0;
    }
    // Whole pages first, then single bytes, so the last free page is taken too.
    static const std::string block(4096, 'x');
    std::size_t written = 0;
    for (std::size_t chunk : {block.size(), std::size_t(1)}) {
        for (;;) {
            struct statvfs fs {};
            // Free space is asked again before each write. With 4096-byte blocks, 16384 bytes free
            // and `leave` 10000, two blocks are written and the loop stops at 8192 free.
            if (fstatvfs(fd, &fs) != 0 || std::size_t(fs.f_bavail) * fs.f_bsize <= leave) {
                break;
            }
            ssize_t n = ::write(fd, block.data(), chunk);
            if (n <= 0) {
                break;
            }
            written += static_cast<std::size_t>(n);
        }
        // Single bytes are only for filling the disk completely; with space to be left, the block
        // pass has already reached the limit.
        if (leave > 0) {
            break;
        }
    }
    ::close(fd);
    return written;
}

std::string dropPrivileges() {
    if (geteuid() != 0) {
        return {};
    }
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) {
        return "there is no user nobody";
    }
    // Groups and group id go first, since after setuid the process has lost the right to change
    // them.
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
        return failed("becoming nobody");
    }
    // Here success is the error: setuid by root replaces the saved id as well, so the way back
    // must be closed.
    if (setuid(0) == 0) {
        return "still able to become root after dropping privileges";
    }
    return {};
}

}  // namespace testsupport
