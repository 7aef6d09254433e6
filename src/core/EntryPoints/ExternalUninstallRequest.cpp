/*
 * Reduces the handed-in URLs to one Outcome and words the alert for each outcome that is not an
 * uninstall. resolve first narrows the list to a single app bundle, then tests it in a fixed
 * order: its bundle ID, the protected apps, the app folders, and last the offer of a new folder.
 * The first test that applies decides. The two refusal methods work from the stored outcome alone
 * and read nothing from disk themselves.
 */
#include "core/EntryPoints/ExternalUninstallRequest.hpp"

#include <filesystem>

#include "core/Apps/AppFolders.hpp"
#include "core/Apps/AppUninstallScanPolicy.hpp"
#include "core/Helper/AppBundleReach.hpp"
#include "core/Utilities/FileURL.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::ExternalUninstallRequest {

namespace {

using Kind = Outcome::Kind;

// The path a file URL (or an absolute path, as the command line gives them)
// names; nothing for anything else.
std::optional<std::string> filePath(const std::string& url) {
    // The empty test must come first, since front() on an empty string is undefined. A path with a
    // leading slash is returned as it stands, without going through the URL parser.
    if (!url.empty() && url.front() == '/') {
        return url;
    }
    return FileURL::path(url);
}

// A missing key or a value that is not a string reads as empty text. An empty string in the plist
// comes back empty too, so the caller has to test the result.
std::string nonEmptyText(const nlohmann::json& info, const char* key) {
    const auto found = info.find(key);
    if (found == info.end() || !found->is_string()) {
        return {};
    }
    return found->get<std::string>();
}

// An empty entry counts as missing: with an empty CFBundleDisplayName and a CFBundleName of "Foo"
// the result is "Foo". With neither, the bundle's file name without its extension is used.
std::string displayName(const std::string& bundlePath, const nlohmann::json& info) {
    for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
        if (auto name = nonEmptyText(info, key); !name.empty()) {
            return name;
        }
    }
    return PathText::deletingExtension(PathText::lastComponent(bundlePath));
}

// Both outside refusals append their own sentence to this one and pass the whole as a format. A
// placeholder added here would take the first argument and shift the names in both.
std::string outsideDetailStart() {
    return "Glimbrook lists apps in Applications, on drives you plug in, and in folders you add.";
}

}  // namespace

Outcome resolve(const std::vector<std::string>& urls, const std::vector<std::string>& roots,
                const std::set<std::string>& vorloBundleIDs, const std::string& home,
                const InfoReader& readInfo) {
    std::vector<std::string> bundles;
    for (const auto& url : urls) {
        auto path = filePath(url);
        // Items that are not app bundles are dropped silently, so an app and a text file resolve
        // as that one app, while two apps give severalApps with a count of 2. Trailing slashes are
        // ignored because folder URLs often end in one.
        if (path && PathText::pathExtension(
                        PathText::lastComponentIgnoringTrailingSlashes(*path)) == "app") {
            bundles.push_back(PathContainment::standardized(*path));
        }
    }
    if (bundles.empty()) {
        return {Kind::noApp};
    }
    if (bundles.size() > 1) {
        Outcome several{Kind::severalApps};
        several.count = static_cast<int>(bundles.size());
        return several;
    }
    const std::string& path = bundles.front();
    // A supplied reader replaces the read from disk. Info that is not an object does not end the
    // resolution: the app then has no bundle ID, takes its name from the file, and is still judged
    // by its path.
    const nlohmann::json info = readInfo ? readInfo(path) : AppBundleReach::readInfoPlist(path);
    const auto bundleID = info.is_object() ? AppBundleReach::bundleIDIn(info) : std::nullopt;
    const std::string name = displayName(path, info.is_object() ? info : nlohmann::json::object());
    // Tested before the protected apps, so that a bundle ID in this set gets its own message even
    // if the policy protects that app as well.
    if (bundleID && vorloBundleIDs.contains(*bundleID)) {
        return {Kind::vorloItself};
    }
    if (AppUninstallScanPolicy::isProtectedApp(path, bundleID)) {
        return {Kind::appleApp, {}, name};
    }
    std::vector<std::string> rootPaths;
    for (const auto& root : roots) {
        rootPaths.push_back(PathContainment::standardized(root));
    }
    for (const auto& root : rootPaths) {
        // The closing slash keeps the match to whole folder names: "/Applications" becomes
        // "/Applications/", which does not match "/Applications Old/Foo.app". A root of "/"
        // already ends in one and is left alone.
        const std::string prefix = PathText::endsWith(root, "/") ? root : root + "/";
        if (PathText::beginsWith(path, prefix)) {
            // An app below a root but without a folder depth is not reported as outside, so the
            // handler never offers to add its folder. The depth is judged against all roots, not
            // just the one that matched.
            if (!AppFolders::folderDepth(path, rootPaths, home)) {
                return {Kind::insideAnotherApp, {}, name};
            }
            return {Kind::uninstall, path, name};
        }
    }
    Outcome outside{Kind::outsideApplications, {}, name};
    // For "/Tools/Foo.app" this is "/Tools", the folder that the alert names and the handler may
    // add.
    outside.folder =
        PathContainment::standardized(std::filesystem::path(path).parent_path().string());
    return outside;
}

// True when AppFolders has no refusal for the folder, judged against the roots and volumes as they
// are at the time of the call.
bool canOfferToAdd(const std::string& folder, const std::string& home) {
    return !AppFolders::refusal(folder, home, AppFolders::roots(home), AppFolders::volumes());
}

// Nothing for uninstall; every other kind has a refusal, and both the handler and
// refusalWithoutAddingFolder dereference the result on that basis. A new kind needs its own case
// here, or it falls through to nothing.
std::optional<Refusal> Outcome::refusal() const {
    switch (kind) {
        case Kind::uninstall:
            return std::nullopt;
        case Kind::severalApps:
            return Refusal{Bundle::localizedString("Choose one app"),
                           Bundle::localizedString(
                               "Glimbrook uninstalls one app at a time from Finder. To remove "
                               "several at once, tick them in Glimbrook's App Uninstaller.")};
        case Kind::outsideApplications:
            return Refusal{
                Bundle::localizedFormat("%@ isn't in a folder Glimbrook lists apps from", {name}),
                Bundle::localizedFormat(
                    outsideDetailStart() +
                        " Add “%@” to uninstall %@ here, or drag it to the Trash yourself.",
                    {PathText::lastComponent(folder), name})};
        case Kind::insideAnotherApp:
            return Refusal{
                Bundle::localizedFormat("%@ is part of another app", {name}),
                Bundle::localizedFormat(
                    "%@ is inside another app or package, so Glimbrook does not list it on its "
                    "own. To remove it, uninstall the app it belongs to.",
                    {name})};
        case Kind::appleApp:
            return Refusal{
                Bundle::localizedFormat("%@ is part of macOS", {name}),
                Bundle::localizedString("Glimbrook never removes Apple's built-in apps.")};
        case Kind::noApp:
            return Refusal{
                Bundle::localizedString("Choose an app to uninstall"),
                Bundle::localizedString(
                    "Glimbrook uninstalls apps. Select an app in Finder and try again.")};
        case Kind::vorloItself:
            return Refusal{Bundle::localizedString("Glimbrook cannot uninstall itself"),
                           Bundle::localizedString("To remove Glimbrook, drag it from the "
                                                   "Applications folder to the Trash.")};
    }
    return std::nullopt;
}

// Used when the app's present folder cannot be added. The title stays the same, but the advice is
// to put the app in another folder first; other kinds keep their usual refusal.
std::optional<Refusal> Outcome::refusalWithoutAddingFolder() const {
    if (kind != Kind::outsideApplications) {
        return refusal();
    }
    return Refusal{refusal()->title,
                   Bundle::localizedFormat(outsideDetailStart() +
                                               " Put %@ in a folder, then add that folder, or "
                                               "drag it to the Trash yourself.",
                                           {name})};
}

}  // namespace vorlo::ExternalUninstallRequest
