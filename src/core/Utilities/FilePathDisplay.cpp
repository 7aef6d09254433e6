/*
 * Turns paths and bundle identifiers into short texts for display. `displayDirectoryPath`
 * standardises both the path and the home folder before they are compared, so that differences in
 * spelling don't hide a match. `shortLocationLabel` then works on that abbreviated text and tests
 * it for "~" forms, so changing the abbreviation changes the labels too.
 */
#include "core/Utilities/FilePathDisplay.hpp"

#include <algorithm>
#include <filesystem>

#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace vorlo {

std::string abbreviatingHome(std::string_view path, std::string_view home) {
    // A home of "/Users/ann/" works like "/Users/ann", while "/" becomes empty and abbreviates
    // nothing.
    if (!home.empty() && home.back() == '/') {
        home.remove_suffix(1);
    }
    if (home.empty()) {
        return std::string(path);
    }
    if (path == home) {
        return "~";
    }
    const std::string prefix = home.back() == '/' ? std::string(home) : std::string(home) + "/";
    if (path.starts_with(prefix)) {
        // Cuts by the home's length, not the prefix's, so the slash stays after "~".
        return "~" + std::string(path.substr(home.size()));
    }
    return std::string(path);
}

std::string displayDirectoryPath(std::string_view path) {
    return abbreviatingHome(PathContainment::standardized(path),
                            PathContainment::standardized(StandardFolders::home()));
}

std::string shortLocationLabel(std::string_view path) {
    std::string parent = PathContainment::standardized(path);
    const auto slash = parent.rfind('/');
    // For "/tmp" the last slash is at 0, and cutting there would leave an empty parent instead of
    // "/".
    parent = slash == 0 || slash == std::string::npos ? std::string("/") : parent.substr(0, slash);
    const std::string shown = displayDirectoryPath(parent);
    if (shown == "~") {
        return Bundle::localizedString("Home folder");
    }
    if (shown == "~/Library") {
        return Bundle::localizedString("Library");
    }
    constexpr std::string_view library = "~/Library/";
    if (!shown.starts_with(library)) {
        return shown;
    }
    std::string label;
    for (const auto& piece : PathText::components(std::string_view(shown).substr(library.size()))) {
        label += (label.empty() ? "" : " \u203A ") + piece;
    }
    return label;
}

namespace {

// The bundle's name without its extension ("Tool.APP" -> "Tool"; ".app" stays).
std::string appNameWithoutExtension(std::string name) {
    // A name that is just ".app" is kept, since removing the extension would leave nothing.
    if (name.size() > 4) {
        if (PathText::asciiLowercased(std::string_view(name).substr(name.size() - 4)) == ".app") {
            name.resize(name.size() - 4);
        }
    }
    return name;
}

}  // namespace

std::optional<std::string> appDisplayName(const std::string& bundleID) {
    std::vector<std::string> bundles = Workspace::shared().urlsForApplications(bundleID);
    if (bundles.empty()) {
        return std::nullopt;
    }
    std::filesystem::path bundle(bundles.front());
    std::string name = bundle.filename().string();
    // A path with a trailing slash has an empty filename: for "/Applications/Tool.app/" the parent
    // path supplies "Tool.app".
    if (name.empty()) {
        name = bundle.parent_path().filename().string();
    }
    return appNameWithoutExtension(std::move(name));
}

}  // namespace vorlo
