#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Developer/ToolDefinition.hpp"
#include "platform/ProcessTable/ProcessTable.hpp"

// Leftovers of five developer tools in the home folder: Cursor agent install
// leftovers, Claude Code downloads, Android NDK versions, Android system
// images and old Figma profiles. Classifies a path, decides whether an item
// may be offered (only what is provably not in use, not pinned, not the newest
// and not recently touched), and builds the developer scan's rows. Stateless;
// every call reads the file system, the environment and the process list
// afresh. Paths are absolute standardized texts; home has no trailing "/".
namespace vorlo::OldToolVersionScanPolicy {

using Clock = std::chrono::system_clock;
using Environment = std::map<std::string, std::string>;

enum class Kind {
    cursorAgentInstallLeftover,
    claudeCodeDownload,
    androidNDK,
    androidSystemImage,
    figmaProfile,
};

// The Android facts of one scan.
struct AndroidContext {
    // Where virtual devices may live, in priority order, without repeats.
    std::vector<std::string> avdHomes;
    // NDK locations named by the environment.
    std::vector<std::string> ndkEnvironmentPaths;
    // Whether an Android emulator runs now; asked at the moment of need.
    std::function<bool()> emulatorIsRunning;

    // From the home folder and an environment (callers pass the process's).
    static AndroidContext current(const std::string& home, const Environment& environment);
};

// The two home-relative folders of installed Cursor agent versions.
const std::vector<std::string>& cursorVersionsRoots();

// Which old-tool item the path is, by its text alone; nothing for none.
std::optional<Kind> kind(const std::string& path, const std::string& home);
// Whether a classified item may be offered now.
bool isOffered(const std::string& path, Kind kind, const std::string& home, Clock::time_point now,
               const AndroidContext& android);
// For the deletion gate: true when the path is an old-tool item that is not
// offered now. Without a context, the current one is built.
bool refusesDeletion(const std::string& path, const std::string& home, Clock::time_point now,
                     const std::optional<AndroidContext>& android = std::nullopt);
// The deletion gate's allow-list step: `kind` gives a kind.
bool isWhitelistedPath(const std::string& path, const std::string& home);
// The rows of the developer scan, in the order Cursor, Claude, one per NDK,
// system images, Figma; empty rows left out.
std::vector<ToolDefinition> definitions(
    const std::string& home, Clock::time_point now,
    const std::optional<AndroidContext>& android = std::nullopt);
// For a system image, its path below the system image folder
// ("android-34/google_apis/arm64-v8a"); nothing otherwise.
std::optional<std::string> deletionSubtitle(const std::string& path, const std::string& home);
// The version of an "Android NDK <dotted version>" row label.
std::optional<std::string> ndkVersion(std::string_view label);
bool isCursorDownloadName(std::string_view name);
// The version of a Claude Code download name ("claude-2.0.14-darwin-arm64").
std::optional<std::string> claudeDownloadVersion(std::string_view name);

// ---- Offer rules and the tests they share ----

// The path's name when it is a direct child of `parent`.
std::optional<std::string> onlyChild(std::string_view path, std::string_view parent);
bool isDottedVersion(std::string_view text);
// The number of a "v" + 1 to 6 digits folder name.
std::optional<int> figmaProfileNumber(std::string_view name);
// The item itself (not a link's target) is a regular file.
bool isRegularFile(const std::string& path);
// The item, and for a real folder its direct children, were last modified
// strictly before the cut-off (whole seconds).
bool isUnchanged(const std::string& path, Clock::time_point cutoff);
// The latest modification time of a real folder's direct children (the
// distant past for an empty one); nothing when anything cannot be read.
std::optional<Clock::time_point> lastWrite(const std::string& folder);
std::vector<std::string> defaultAVDHomes(const std::string& home, const Environment& environment);
// True when the process list cannot be read.
bool isEmulatorRunning(const ProcessTable& table = ProcessTable::live());
std::map<std::string, std::string> iniValues(std::string_view text);
// The lower-cased standardized path and its link-resolved form.
std::set<std::string> comparableSpellings(const std::string& path);
// The spellings of every system image folder a virtual device references;
// nothing when the references cannot all be read.
std::optional<std::set<std::string>> avdImageFolders(const std::vector<std::string>& avdHomes,
                                                     const std::string& sdkRoot,
                                                     const std::string& home);
bool isCompleteNDK(const std::string& folder);
std::optional<std::string> newestCompleteNDK(const std::string& parent);
std::optional<std::set<std::string>> pinnedNDKVersions(
    const std::string& sdkRoot, const std::vector<std::string>& environmentPaths);
std::optional<int> currentFigmaProfile(const std::string& folder);

}  // namespace vorlo::OldToolVersionScanPolicy
