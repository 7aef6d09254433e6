#pragma once

#include <functional>
#include <string>
#include <vector>

// Log lines: the plain system log (lines that begin with the product word and
// a colon) and structured entries under a subsystem and a category. Both go to
// standard error here, where the session's journal picks them up.
namespace vorlo::Log {

enum class Level { debug, info, notice, error, fault };

struct Entry {
    // Empty for a plain system-log line.
    std::string subsystem;
    std::string category;
    Level level = Level::notice;
    std::string message;
};

// A plain line of the system log ("Glimbrook: item already gone, skipping /x").
void system(const std::string& line);

// A structured logger ("local.glimbrook.vavez.orvell.app", "simulators").
struct Logger {
    std::string subsystem;
    std::string category;

    void log(Level level, const std::string& message) const;
    void notice(const std::string& message) const { log(Level::notice, message); }
    void error(const std::string& message) const { log(Level::error, message); }
};

// Collects every entry written while it lives (on any thread), besides writing
// it; for tests.
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Entry> entries() const;
    // Whether some entry's message equals `message`.
    bool contains(const std::string& message) const;
};

}  // namespace vorlo::Log
