#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Utilities/ProcessRunner.hpp"

// The active developer directory (Xcode or its command-line tools), as
// "/usr/bin/xcode-select -p" names it, asked once per run of the app and
// re-checked on every read.
namespace vorlo::DeveloperDirectory {

// What one ask of xcode-select gave.
struct Lookup {
    enum class Case {
        // An existing folder; `path` holds it, trimmed.
        found,
        // xcode-select answered, but with a failure, nothing, or no folder.
        missing,
        // xcode-select did not start or did not answer in time.
        unanswered,
    };
    Case kind = Case::missing;
    std::string path;

    static Lookup found(std::string path) { return {Case::found, std::move(path)}; }
    static Lookup missing() { return {Case::missing, {}}; }
    static Lookup unanswered() { return {Case::unanswered, {}}; }
    bool operator==(const Lookup&) const = default;
};

// Runs a program: path, arguments, time-out in seconds.
using Launch = std::function<std::optional<ProcessRunner::Output>(
    const std::string&, const std::vector<std::string>&, double)>;
using IsDirectory = std::function<bool(const std::string&)>;

// The live effects: ProcessRunner::run without an environment of its own, and
// whether a path is an existing folder (links followed).
std::optional<ProcessRunner::Output> liveLaunch(const std::string& path,
                                                const std::vector<std::string>& arguments,
                                                double timeout);
bool liveIsDirectory(const std::string& path);

// One ask of xcode-select (10 s time-out).
Lookup resolve(const Launch& launch, const IsDirectory& isDirectory);

// The remembered answer. Only a real answer is remembered; one that did not
// come (unanswered) is asked again on the next read.
class Cache {
  public:
    // The developer directory while it still exists, else no value.
    std::optional<std::string> active(const Launch& launch, const IsDirectory& isDirectory);

  private:
    friend void resetForTesting();
    std::mutex lock_;
    std::optional<Lookup> cached_;
};

// The one cache of the app run.
Cache& shared();

// The active developer directory, or no value.
std::optional<std::string> active();
// True exactly when active() has a value.
bool exists();

// Forgets the remembered answer (tests).
void resetForTesting();

}  // namespace vorlo::DeveloperDirectory
