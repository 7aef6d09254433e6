#pragma once

#include <string>
#include <string_view>

// Every system folder and outside program the system names by its macOS path
// ("/Applications", "/usr/bin/du", "/usr/sbin/lsof") is looked up here, so one
// table decides where it is on this machine and tests can point it at fixture
// folders and fake tools.
namespace vorlo::Locations {

// Where `path` is on this machine: an explicit override when one is set; else
// the path under the system root (normally "/"); else, for a program the
// distribution keeps elsewhere (lsof lives in /usr/bin), that place when the
// macOS path does not exist.
std::string resolve(std::string_view path);

// Replaces one path (a folder or a program) with another.
void setOverride(std::string_view path, std::string replacement);
void removeOverride(std::string_view path);
// Makes every absolute system path resolve under `root` (tests: a fixture root).
void setSystemRoot(std::string root);
// Back to the defaults: no overrides, system root "/".
void resetForTesting();

}  // namespace vorlo::Locations
