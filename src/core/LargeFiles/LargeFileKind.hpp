#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/LargeFiles/AIModelScanPolicy.hpp"

namespace vorlo {

// The three virtual-machine apps whose bundles the scan recognises. Raw value
// = case name.
enum class VirtualMachineApp { parallels, utm, vmwareFusion };

namespace VirtualMachineApps {
const std::vector<VirtualMachineApp>& allCases();
std::string_view rawValue(VirtualMachineApp app);
std::optional<VirtualMachineApp> fromRawValue(std::string_view raw);
std::string_view bundleExtension(VirtualMachineApp app);
// Fixed, not translated.
std::string_view displayName(VirtualMachineApp app);
// The identifier tested to know whether the app runs or is installed.
std::string_view bundleID(VirtualMachineApp app);
}  // namespace VirtualMachineApps

// The app whose bundles carry this extension (compared lower-cased).
std::optional<VirtualMachineApp> virtualMachineApp(std::string_view bundleExtension);

// The special kinds of a large file that get a badge and an explanation.
struct LargeFileKind {
    enum class Case { restoreImage, virtualMachine, unfinishedDownload, aiModel };

    Case tag = Case::restoreImage;
    // virtualMachine only.
    VirtualMachineApp app = VirtualMachineApp::parallels;
    bool appInstalled = false;
    // aiModel only.
    AIModelScanPolicy::Store store = AIModelScanPolicy::Store::ollama;

    static LargeFileKind restoreImage() { return {Case::restoreImage}; }
    static LargeFileKind virtualMachine(VirtualMachineApp app, bool appInstalled) {
        return {Case::virtualMachine, app, appInstalled};
    }
    static LargeFileKind unfinishedDownload() { return {Case::unfinishedDownload}; }
    static LargeFileKind aiModel(AIModelScanPolicy::Store store) {
        LargeFileKind k{Case::aiModel};
        k.store = store;
        return k;
    }

    // The translated badge ("Restore image", "Virtual machine · UTM", ...).
    std::string badgeText() const;
    // The translated explanation shown under the row.
    std::string explanation() const;

    // Equal cases with equal payloads; fields a case does not carry are ignored.
    friend bool operator==(const LargeFileKind& a, const LargeFileKind& b);

    // The bundle extensions of every virtual-machine app ("pvm", "utm", "vmwarevm").
    static const std::set<std::string, std::less<>>& virtualMachineExtensions();
    // The kind an extension alone gives: restore image, virtual machine (app not
    // installed) or unfinished download; nothing otherwise. AI model kinds are
    // never derived from an extension.
    static std::optional<LargeFileKind> kind(std::string_view pathExtension);
};

}  // namespace vorlo
