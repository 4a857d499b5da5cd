#pragma once
// The debug log: plain lines the player never sees, to stderr and to the log file.

#include <filesystem>
#include <functional>
#include <string_view>

namespace Debug {
void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);
}  // namespace Debug

class LogOutput {
public:
    using Sink = std::function<void(std::string_view)>;

    // Appends to `path` from now on; creates missing folders. False (and a line on stderr) when it cannot.
    static bool openFile(const std::filesystem::path& path);
    static void closeFile();
    static void setStderr(bool enabled);
    // Every line is also handed to the sink (tests read the log through it).
    static void setSink(Sink sink);
};
