#include "core/Utilities/FilePathDisplay.hpp"

#include <algorithm>
#include <filesystem>

#include "core/Utilities/PathText.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace vorlo {

std::string abbreviatingHome(std::string_view path, std::string_view home) {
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
        return "~" + std::string(path.substr(home.size()));
    }
    return std::string(path);
}

namespace {

// The bundle's name without its extension ("Tool.APP" -> "Tool"; ".app" stays).
std::string appNameWithoutExtension(std::string name) {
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
    if (name.empty()) {
        name = bundle.parent_path().filename().string();
    }
    return appNameWithoutExtension(std::move(name));
}

}  // namespace vorlo
