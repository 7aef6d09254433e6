#include "core/SelfUninstall/FinderServicePart.hpp"

#include <filesystem>

#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

bool isEntryFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec));
}

}  // namespace

std::vector<std::string> FinderServicePart::liveEntryFiles() {
    const auto data = StandardFolders::applicationSupport();
    if (!data) {
        return {};
    }
    return {*data + "/kio/servicemenus/local.glimbrook.vavez.orvell.app.uninstall.desktop",
            *data + "/nautilus/scripts/Uninstall with Glimbrook",
            *data + "/nemo/actions/local.glimbrook.vavez.orvell.app.uninstall.nemo_action"};
}

FinderServicePart::FinderServicePart() : FinderServicePart(Effects{liveEntryFiles()}) {}

MainTask<bool> FinderServicePart::isOn(bool /*thorough*/) {
    for (const auto& entry : effects_.entryFiles) {
        if (isEntryFile(entry)) {
            co_return true;
        }
    }
    co_return false;
}

MainTask<void> FinderServicePart::turnOff() {
    // Only the app's own entry files go; a link or folder of that name is left.
    for (const auto& entry : effects_.entryFiles) {
        if (isEntryFile(entry)) {
            std::error_code ec;
            std::filesystem::remove(entry, ec);
        }
    }
    co_return;
}

}  // namespace vorlo
