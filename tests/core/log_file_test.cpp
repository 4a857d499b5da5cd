/*
 * Opens the game log at a path whose folders do not exist yet, writes one line through it, and
 * checks on the live descriptor that programs started later cannot inherit the file.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "tests/support/log_capture.h"

namespace {

// The descriptor this process holds on `path`, or -1.
int descriptorOf(const std::filesystem::path& path) {
    // The links under /proc/self/fd hold resolved paths, so `path` must be canonical to match. A
    // link that cannot be read yields an empty path through `ec` rather than throwing.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) == path) {
            return std::stoi(entry.path().filename().string());
        }
    }
    return -1;
}

TEST(LogFile, IsAppendedToAndNotInheritedByProgramsTheGameStarts) {
    const std::filesystem::path root = std::filesystem::canonical(std::filesystem::temp_directory_path()) /
                                       ("log_file_test_" + std::to_string(getpid()));
    const std::filesystem::path file = root / "state" / "game.log";
    LogCapture quiet;
    ASSERT_TRUE(LogOutput::openFile(file));
    Debug::Log("a line for the file");
    const int fd = descriptorOf(file);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "the log file is opened close-on-exec";
    LogOutput::closeFile();

    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find("a line for the file"), std::string::npos);
    std::filesystem::remove_all(root);
}

}  // namespace
