#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vorlo {

// With which identifier, team and app groups a bundle or a program is
// signed, as the code claims it (read from the program's embedded signature;
// the signature is not verified cryptographically here).
struct CodeSignature {
    std::optional<std::string> identifier;
    std::optional<std::string> teamID;
    std::vector<std::string> appGroups;

    friend bool operator==(const CodeSignature&, const CodeSignature&) = default;

    // The entitlement keys that hold app groups, in reading order.
    static const std::vector<std::string>& appGroupEntitlementKeys();

    // The signature of a bundle (its main executable) or of a program file.
    // Unsigned code reads as the empty signature; nothing when the code
    // cannot be read (missing, no executable, not a Mach-O program, damaged).
    static std::optional<CodeSignature> read(const std::string& path);

    // The app groups of an entitlements dictionary: a list of texts or one
    // text under each key, in key order, nothing removed or changed.
    static std::vector<std::string> appGroupsFromEntitlements(const nlohmann::json& entitlements);

    // The main executable of a bundle: "Contents/MacOS/<CFBundleExecutable>"
    // (or the bundle's name), or "<CFBundleExecutable>" of a flat bundle.
    static std::optional<std::string> bundleExecutable(const std::string& bundlePath);
    // The same with the bundle's "Contents/Info.plist" as already read (an
    // empty dictionary when it could not be), so it is not read again.
    static std::optional<std::string> bundleExecutable(const std::string& bundlePath,
                                                       const nlohmann::json& contentsInfo);
};

}  // namespace vorlo
