/*
 * Collects log lines in a list for as long as a capture listens. Nested captures form a chain:
 * innermost marks the one that holds the sink, and outer_ leads to the one before it, so that
 * stopping can pass the sink outwards.
 */
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "engine/core/log.h"

namespace {
LogCapture* innermost = nullptr;
}

LogCapture::LogCapture() : outer_(innermost) {
    innermost = this;
    LogOutput::setStderr(false);
    listen();
}

LogCapture::~LogCapture() {
    // Comes first because the sink's lambda points at this object and must not outlive it.
    stop();
    if (::testing::Test::HasFailure() && !lines.empty()) {
        std::fprintf(stderr, "--- the log while the test ran:\n");
        for (const std::string& line : lines) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
}

void LogCapture::listen() {
    listening_ = true;
    LogOutput::setSink([this](std::string_view line) { lines.emplace_back(line); });
}

void LogCapture::stop() {
    // A capture stopped by hand gets here again from its destructor, when the sink may belong to
    // another.
    if (!listening_) {
        return;
    }
    listening_ = false;
    if (innermost != this) {
        return;  // an inner capture has the sink and hands it on when it stops
    }
    LogCapture* next = outer_;
    // Captures that have already stopped are skipped: with A, B and C nested and B stopped, C
    // hands the sink to A.
    while (next && !next->listening_) {
        next = next->outer_;
    }
    innermost = next;
    if (next) {
        next->listen();
    } else {
        LogOutput::setSink(nullptr);
        LogOutput::setStderr(true);
    }
}

std::vector<std::string> LogCapture::linesWith(std::string_view text) const {
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& l) { return l.find(text) != l.npos; });
    return found;
}

int LogCapture::count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(text) != l.npos; }));
}

bool LogCapture::logged(std::string_view line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
