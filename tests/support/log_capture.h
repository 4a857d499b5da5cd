#pragma once
// The log as a test reads it: every line from construction on is kept here instead of going to stderr,
// until stop() or the end of the capture. A capture made while another listens hands the lines back to
// that one when it stops. A failed test prints what was captured, so nothing is lost to the reader.

#include <string>
#include <string_view>
#include <vector>

class LogCapture {
public:
    LogCapture();
    // The sink holds on to this one: it stays where it was made.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture();

    // Stops listening; the lines stay.
    void stop();

    // Lines that contain `text` anywhere.
    std::vector<std::string> linesWith(std::string_view text) const;
    int count(std::string_view text) const;
    bool has(std::string_view text) const { return count(text) > 0; }
    // Whether one line is exactly `line`.
    bool logged(std::string_view line) const;

    std::vector<std::string> lines;

private:
    void listen();
    LogCapture* outer_ = nullptr;
    bool listening_ = false;
};
