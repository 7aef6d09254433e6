#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A macOS installation prepares its work in "/System/Volumes/Data/macOS
// Install Data"; once the installed system is newer than everything there,
// what is left is a leftover. Shared by the desktop app and the privileged
// helper daemon, so it uses only core utilities and the platform layer.
// Stateless.
namespace vorlo::MacOSInstallLeftovers {

using Clock = std::chrono::system_clock;

// The installer data folder, the installed system's version file and the
// install history, through the locations table.
std::string root();
std::string systemVersionFile();
std::string installHistoryFile();

// A visible direct entry of the root: not ".", "..", a hidden name or
// "Locked Files". Text only.
bool isEntryPath(std::string_view path, std::string_view root);

// The root's visible direct entries, sorted by path; empty when it cannot be
// listed.
std::vector<std::string> entries(const std::string& root);

// When the running system was installed: the latest install-history date of a
// "macOS " entry for the installed version, when that is after the version
// file's modification time and not after `now`; else the version file's
// modification time. Nothing when the version file cannot be read.
std::optional<Clock::time_point> systemInstalledDate(const std::string& systemVersionFile,
                                                     const std::string& installHistoryFile,
                                                     Clock::time_point now);

// The root, and every item in it, last changed before the system was
// installed (and it has entries). Anything unreadable answers false.
bool isLeftover(const std::string& root, const std::string& systemVersionFile,
                const std::string& installHistoryFile, Clock::time_point now);

}  // namespace vorlo::MacOSInstallLeftovers
