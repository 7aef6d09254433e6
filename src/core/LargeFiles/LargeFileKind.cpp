/*
 * Recognises special large files by their extension and words the badge and explanation for each
 * kind. The facts about each virtual-machine app sit in one table, read by the VirtualMachineApps
 * functions and by virtualMachineApp(), which kind() uses in turn. An extension can't tell whether
 * the app is installed, so kind() leaves that flag false, and explanation() words its advice by
 * it. AI model explanations come from AIModelScanPolicy.
 */
#include "core/LargeFiles/LargeFileKind.hpp"

#include <array>

#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

struct AppEntry {
    VirtualMachineApp app;
    std::string_view raw;
    std::string_view extension;
    std::string_view displayName;
    std::string_view bundleID;
};

// Rows must stand in the enum's order, because appEntry() uses the enum value as the index: utm is
// 1 and must be the second row. Extensions must be lower-case and without a dot, as
// virtualMachineApp() lower-cases only its argument.
constexpr std::array<AppEntry, 3> apps = {{
    {VirtualMachineApp::parallels, "parallels", "pvm", "Parallels Desktop",
     "com.parallels.desktop.console"},
    {VirtualMachineApp::utm, "utm", "utm", "UTM", "com.utmapp.UTM"},
    {VirtualMachineApp::vmwareFusion, "vmwareFusion", "vmwarevm", "VMware Fusion",
     "com.vmware.fusion"},
}};

const AppEntry& appEntry(VirtualMachineApp app) {
    return apps[static_cast<std::size_t>(app)];
}

std::string tr(const char* text) {
    return Bundle::localizedString(text);
}

}  // namespace

namespace VirtualMachineApps {

const std::vector<VirtualMachineApp>& allCases() {
    static const std::vector<VirtualMachineApp> all = {
        VirtualMachineApp::parallels, VirtualMachineApp::utm, VirtualMachineApp::vmwareFusion};
    return all;
}
std::string_view rawValue(VirtualMachineApp app) {
    return appEntry(app).raw;
}
std::optional<VirtualMachineApp> fromRawValue(std::string_view raw) {
    for (const auto& e : apps) {
        if (e.raw == raw) {
            return e.app;
        }
    }
    return std::nullopt;
}
std::string_view bundleExtension(VirtualMachineApp app) {
    return appEntry(app).extension;
}
std::string_view displayName(VirtualMachineApp app) {
    return appEntry(app).displayName;
}
std::string_view bundleID(VirtualMachineApp app) {
    return appEntry(app).bundleID;
}

}  // namespace VirtualMachineApps

// "PVM" and "pvm" both give parallels. An empty extension matches no row and gives nothing.
std::optional<VirtualMachineApp> virtualMachineApp(std::string_view bundleExtension) {
    const std::string lower = PathText::asciiLowercased(bundleExtension);
    for (const auto& e : apps) {
        if (e.extension == lower) {
            return e.app;
        }
    }
    return std::nullopt;
}

bool operator==(const LargeFileKind& a, const LargeFileKind& b) {
    if (a.tag != b.tag) {
        return false;
    }
    switch (a.tag) {
        case LargeFileKind::Case::virtualMachine:
            return a.app == b.app && a.appInstalled == b.appInstalled;
        case LargeFileKind::Case::aiModel:
            return a.store == b.store;
        // These kinds carry no payload, so equal tags are enough. A new case with a payload needs
        // its own branch, or two different values would compare equal.
        default:
            return true;
    }
}

std::string LargeFileKind::badgeText() const {
    switch (tag) {
        case Case::restoreImage:
            return tr("Restore image");
        case Case::virtualMachine:
            // Only the first part is translated; the app's name is added as it stands in the
            // table.
            return tr("Virtual machine · ") + std::string(VirtualMachineApps::displayName(app));
        case Case::unfinishedDownload:
            return tr("Unfinished download");
        case Case::aiModel:
            return tr("AI model");
    }
    return {};
}

std::string LargeFileKind::explanation() const {
    switch (tag) {
        case Case::restoreImage:
            return tr(
                "macOS restore image. Only needed to set up a Mac, device or virtual machine. "
                "Safe to remove once setup is done.");
        case Case::virtualMachine:
            // Without the app there is nowhere to remove the machine from within, so the text
            // leaves that advice out.
            if (!appInstalled) {
                return tr("Virtual machine. Everything inside it goes with it.");
            }
            // Each app has a complete text of its own to translate. An app without a case here
            // would end at the empty string below.
            switch (app) {
                case VirtualMachineApp::parallels:
                    return tr(
                        "Virtual machine. Everything inside it goes with it. Remove it in "
                        "Parallels Desktop so the app's list of virtual machines stays right.");
                case VirtualMachineApp::utm:
                    return tr(
                        "Virtual machine. Everything inside it goes with it. Remove it in UTM "
                        "so the app's list of virtual machines stays right.");
                case VirtualMachineApp::vmwareFusion:
                    return tr(
                        "Virtual machine. Everything inside it goes with it. Remove it in VMware "
                        "Fusion so the app's list of virtual machines stays right.");
            }
            return {};
        case Case::unfinishedDownload:
            return tr(
                "Unfinished download. It can't be opened as it is. Remove it unless the download "
                "is still running.");
        case Case::aiModel:
            return AIModelScanPolicy::explanation(store);
    }
    return {};
}

// Must hold the same extensions as the table above. The scan policy uses this set to rule out what
// lies inside a bundle, while kind() goes by the table, so an extension added to only one of them
// would be treated two ways.
const std::set<std::string, std::less<>>& LargeFileKind::virtualMachineExtensions() {
    static const std::set<std::string, std::less<>> all = {"pvm", "utm", "vmwarevm"};
    return all;
}

// The extension is lower-cased once for all three tests, and the first match wins: "IPSW" gives a
// restore image before the other lists are consulted.
std::optional<LargeFileKind> LargeFileKind::kind(std::string_view pathExtension) {
    const std::string lower = PathText::asciiLowercased(pathExtension);
    if (lower == "ipsw") {
        return restoreImage();
    }
    if (auto app = virtualMachineApp(lower)) {
        // The flag starts false, so explanation() gives the shorter text unless a caller sets it.
        return virtualMachine(*app, false);
    }
    if (DeletionSafetyPolicy::unfinishedDownloadExtensions().count(lower) > 0) {
        return unfinishedDownload();
    }
    return std::nullopt;
}

}  // namespace vorlo
