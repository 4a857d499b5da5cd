/*
 * Builds one text per log call and hands it to up to three outputs: stderr, a file and a sink. The
 * Debug functions differ only in the level they pass to write, which reads the state that the
 * LogOutput functions change. One mutex covers both sides, so an output is never swapped halfway
 * through a line.
 */
#include "engine/core/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>

namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool toStderr = true;
    LogOutput::Sink sink;
};

LogState& state() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState s;
    return s;
}

std::string timestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

void write(std::string_view level, std::string_view line) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::string text;
    text.reserve(line.size() + 8);
    if (!level.empty()) {
        text.append(level).append(": ");
    }
    text.append(line);
    if (s.toStderr) {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    if (s.file) {
        std::fprintf(s.file, "%s %s\n", timestamp().c_str(), text.c_str());
        // Flushed per line, so that a crash of the process doesn't lose lines still in the buffer.
        std::fflush(s.file);
    }
    if (s.sink) {
        // Runs with the mutex held: a sink that logs or calls LogOutput would lock it again, which
        // std::mutex doesn't allow.
        s.sink(text);
    }
}

}  // namespace

namespace Debug {
void Log(std::string_view line) {
    write("", line);
}
void LogWarning(std::string_view line) {
    write("warning", line);
}
void LogError(std::string_view line) {
    write("error", line);
}
}  // namespace Debug

bool LogOutput::openFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // Close-on-exec: the programs the game starts (the browser for a store page) must not inherit it.
    std::FILE* f = std::fopen(path.c_str(), "ae");
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (!f) {
        // Written directly, because write() would take the mutex that is already held here.
        std::fprintf(stderr, "warning: cannot write the log file %s; logging to stderr only\n", path.c_str());
        return false;
    }
    if (s.file) {
        std::fclose(s.file);
    }
    s.file = f;
    return true;
}

void LogOutput::closeFile() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

void LogOutput::setStderr(bool enabled) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

void LogOutput::setSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}
