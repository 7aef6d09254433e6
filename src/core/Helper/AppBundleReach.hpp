#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file-system rules that find app bundles below a folder, tell how deep an
// app bundle lies below its roots and read a bundle's identifier. One
// definition serves the desktop app, the watch agent and the privileged helper
// daemon, so it uses only core utilities and the platform layer. Nothing here
// reports errors: what cannot be listed or read counts as empty or not
// matching. Stateless; safe on any thread.
namespace vorlo::AppBundleReach {

// Answers whether a walk must not enter the folder at this path.
using SkipRule = std::function<bool(const std::string& folderPath)>;

// The 16 folder-name extensions that mark a bundle or package ("app",
// "framework", "pkg", ...), lower case.
const std::vector<std::string>& bundleFolderExtensions();

// The name's extension, lower-cased, is one of bundleFolderExtensions():
// "Foo.APP" and "x.pkg" are, "Foo" and "Foo.app.zip" are not.
bool isBundleFolderName(std::string_view name);

// Every item below `root` whose name ends in ".app" (exactly), depth first,
// each folder's entries in name order. Hidden entries are never looked at;
// bundles, packages, links and folders the skip rule refuses are never
// entered, nor folders 32 or more levels down. Nothing when the root itself
// cannot be listed. Duplicates are not removed.
std::optional<std::vector<std::string>> appBundleURLs(const std::string& root,
                                                      const SkipRule& skipsFolder = {});

// How many folders lie between the first of `roots` that holds `appPath` and
// the bundle; nothing when the walk of appBundleURLs would not reach it from
// that root (a hidden, bundle, link or skipped folder on the way, more than 32
// levels, no ".app" extension, no root holds it).
std::optional<int> folderDepth(std::string_view appPath, const std::vector<std::string>& roots,
                               const SkipRule& skipsFolder = {});

// The bundle's "Contents/Info.plist" as a dictionary; an empty dictionary when
// it is missing, unreadable or no dictionary. Never anything but an object.
nlohmann::json readInfoPlist(const std::string& bundlePath);

// The first non-empty identifier of "Contents/Info.plist",
// "WrappedBundle/Info.plist" and "Info.plist" below the bundle.
std::optional<std::string> bundleID(const std::string& bundlePath);

// The non-empty text under "CFBundleIdentifier" of an information dictionary.
std::optional<std::string> bundleIDIn(const nlohmann::json& info);

}  // namespace vorlo::AppBundleReach
