/*
 * Writes log records to standard error and, while a capture is alive, keeps a copy of each in
 * memory. Plain lines and structured entries both pass through one function that holds one mutex,
 * so concurrent records don't interleave and the captured list matches the order of output.
 */
#include "platform/Log/Log.hpp"

#include <cstdio>
#include <mutex>

namespace vorlo::Log {

namespace {

std::mutex logMutex;
int captures = 0;
std::vector<Entry> captured;

const char* levelName(Level level) {
    switch (level) {
        case Level::debug:
            return "debug";
        case Level::info:
            return "info";
        case Level::notice:
            return "default";
        case Level::error:
            return "error";
        case Level::fault:
            return "fault";
    }
    return "default";
}

void writeRecord(Entry entry) {
    std::lock_guard guard(logMutex);
    if (entry.subsystem.empty()) {
        std::fprintf(stderr, "%s\n", entry.message.c_str());
    } else {
        std::fprintf(stderr, "[%s:%s] %s: %s\n", entry.subsystem.c_str(), entry.category.c_str(),
                     levelName(entry.level), entry.message.c_str());
    }
    // Comes after the printing because the entry is moved from here.
    if (captures > 0) {
        captured.push_back(std::move(entry));
    }
}

}  // namespace

void system(const std::string& line) {
    writeRecord(Entry{{}, {}, Level::notice, line});
}

void Logger::log(Level level, const std::string& message) const {
    writeRecord(Entry{subsystem, category, level, message});
}

Capture::Capture() {
    std::lock_guard guard(logMutex);
    // Captures share one list and a count. Only the first clears it, so a capture nested in
    // another also sees entries written before it began.
    if (captures++ == 0) {
        captured.clear();
    }
}

Capture::~Capture() {
    std::lock_guard guard(logMutex);
    if (--captures == 0) {
        captured.clear();
    }
}

std::vector<Entry> Capture::entries() const {
    std::lock_guard guard(logMutex);
    return captured;
}

bool Capture::contains(const std::string& message) const {
    std::lock_guard guard(logMutex);
    for (const Entry& entry : captured) {
        if (entry.message == message) {
            return true;
        }
    }
    return false;
}

}  // namespace vorlo::Log
