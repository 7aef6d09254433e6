/*
 * Reads what the embedded signature of a bundle or program claims: identifier, team and app
 * groups. A folder is first resolved to its main executable, while any other path is read as
 * given; the entitlements found in the signature are then parsed for groups. Both public lookups
 * of the executable share one helper and differ only in whether the caller hands in the Info
 * dictionary.
 */
#include "core/Apps/CodeSignature.hpp"

#include <sys/stat.h>

#include "core/Helper/AppBundleReach.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/MachOSignature/MachOSignature.hpp"
#include "platform/PropertyList/PropertyList.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace vorlo {

namespace {

// Links are followed, so a link to a regular file passes, while a folder or a missing path does
// not.
bool isFile(const std::string& path) {
    struct stat item {};
    return ::stat(path.c_str(), &item) == 0 && S_ISREG(item.st_mode);
}

// The main executable, with the bundle's "Contents/Info.plist" as read when
// `contentsInfo` is given.
std::optional<std::string> mainExecutableOf(const std::string& bundlePath,
                                            const nlohmann::json* contentsInfo) {
    const std::string contents = bundlePath + "/Contents";
    // A "Contents" folder marks the deep layout. Without one the bundle is flat, with its Info
    // file and program directly inside it.
    const bool deep = targetIsFolder(contents);
    // The dictionary handed in stands for "Contents/Info.plist", so it is used only for the deep
    // layout; a flat bundle's own Info file is read even when one was given.
    const auto info =
        deep && contentsInfo != nullptr
            ? std::optional(*contentsInfo)
            : PropertyList::read(deep ? contents + "/Info.plist" : bundlePath + "/Info.plist");
    const std::string name = Workspace::mainExecutableName(
        bundlePath, info ? PropertyList::string(*info, "CFBundleExecutable") : std::nullopt);
    const std::string executable = deep ? contents + "/MacOS/" + name : bundlePath + "/" + name;
    if (!isFile(executable)) {
        return std::nullopt;
    }
    return executable;
}

}  // namespace

const std::vector<std::string>& CodeSignature::appGroupEntitlementKeys() {
    static const std::vector<std::string> keys = {
        "com.apple.security.application-groups",
        "com.apple.private.security.restricted-application-groups"};
    return keys;
}

std::vector<std::string> CodeSignature::appGroupsFromEntitlements(
    const nlohmann::json& entitlements) {
    std::vector<std::string> groups;
    if (!entitlements.is_object()) {
        return groups;
    }
    for (const auto& key : appGroupEntitlementKeys()) {
        const auto found = entitlements.find(key);
        if (found == entitlements.end()) {
            continue;
        }
        // One text adds one group. A list counts only if all its items are texts: a list of two
        // texts and a number adds nothing, not two groups.
        if (found->is_string()) {
            groups.push_back(found->get<std::string>());
        } else if (found->is_array() &&
                   std::all_of(found->begin(), found->end(),
                               [](const nlohmann::json& item) { return item.is_string(); })) {
            for (const auto& item : *found) {
                groups.push_back(item.get<std::string>());
            }
        }
    }
    return groups;
}

std::optional<std::string> CodeSignature::bundleExecutable(const std::string& bundlePath) {
    return mainExecutableOf(bundlePath, nullptr);
}

std::optional<std::string> CodeSignature::bundleExecutable(const std::string& bundlePath,
                                                           const nlohmann::json& contentsInfo) {
    return mainExecutableOf(bundlePath, &contentsInfo);
}

std::optional<CodeSignature> CodeSignature::read(const std::string& path) {
    std::optional<std::string> program = path;
    if (targetIsFolder(path)) {
        program = bundleExecutable(path);
    }
    if (!program) {
        return std::nullopt;
    }
    const auto reading = MachOSignature::read(*program);
    switch (reading.status) {
        case MachOSignature::Status::unsigned_:
            return CodeSignature{};
        case MachOSignature::Status::signed_: {
            CodeSignature signature{reading.identifier, reading.teamID, {}};
            if (reading.entitlements) {
                // Entitlements that are absent or do not parse leave the groups empty; the
                // identifier and team are still returned.
                if (const auto entitlements = PropertyList::parse(*reading.entitlements)) {
                    signature.appGroups = appGroupsFromEntitlements(*entitlements);
                }
            }
            return signature;
        }
        case MachOSignature::Status::notMachO:
        case MachOSignature::Status::damaged:
            break;
    }
    return std::nullopt;
}

}  // namespace vorlo
