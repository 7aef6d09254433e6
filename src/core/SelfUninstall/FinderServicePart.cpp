#include "core/SelfUninstall/FinderServicePart.hpp"

#include <filesystem>

#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Trash/Trash.hpp"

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

std::optional<std::string> FinderServicePart::liveDesktopEntry() {
    const auto data = StandardFolders::applicationSupport();
    if (!data) {
        return std::nullopt;
    }
    return *data + "/applications/local.glimbrook.vavez.orvell.app.desktop";
}

FinderServicePart::FinderServicePart()
    : FinderServicePart(Effects{liveEntryFiles(), liveDesktopEntry().value_or(""), nullptr}) {}

FinderServicePart::FinderServicePart(Effects effects) : effects_(std::move(effects)) {
    if (effects_.trash == nullptr) {
        effects_.trash = &Trash::live();
    }
}

MainTask<bool> FinderServicePart::isOn(bool /*thorough*/) {
    for (const auto& entry : effects_.entryFiles) {
        if (isEntryFile(entry)) {
            co_return true;
        }
    }
    co_return !effects_.desktopEntry.empty() && isEntryFile(effects_.desktopEntry);
}

MainTask<void> FinderServicePart::turnOff() {
    // Only the app's own entry files go; a link or folder of that name is left.
    for (const auto& entry : effects_.entryFiles) {
        if (isEntryFile(entry)) {
            std::error_code ec;
            std::filesystem::remove(entry, ec);
        }
    }
    // The desktop entry goes to the Trash with the rest of the app. When the
    // move fails it stays, and the check that follows reports the part on.
    if (!effects_.desktopEntry.empty() && isEntryFile(effects_.desktopEntry)) {
        (void)effects_.trash->moveToTrash(effects_.desktopEntry);
    }
    co_return;
}

}  // namespace vorlo
