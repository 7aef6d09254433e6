/*
 * Builds a configuration profile as XML text, stores it on disk and works out which asset types an
 * installed profile blocks. Types are merged by typesToBlock, rendered by profileData and saved by
 * writeProfile. installedBlocks reverses the key format that profileData writes, so the two must
 * agree on overridePrefix and blockingAddress. Apart from the constant address list, the functions
 * keep nothing between calls.
 */
#include "core/AppleIntelligence/AppleIntelligenceDownloadBlock.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <set>

#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/PropertyList/PropertyList.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo::AppleIntelligenceDownloadBlock {

namespace {

// Both identifiers also seed stableUUID, so changing one changes the matching PayloadUUID as well.
constexpr const char* profileIdentifier =
    "local.glimbrook.vavez.orvell.app.apple-intelligence-models";
constexpr const char* payloadIdentifier =
    "local.glimbrook.vavez.orvell.app.apple-intelligence-models.mobileasset";

}  // namespace

std::string profileData(const std::vector<std::string>& types) {
    // The type is part of the key, so a type listed twice still yields one entry. For a type
    // "com.apple.X" the key is "DownloadServerBaseURLOverride-com.apple.X". An empty list gives a
    // profile with no overrides.
    nlohmann::json settings = nlohmann::json::object();
    for (const auto& type : types) {
        settings[overridePrefix + type] = blockingAddress;
    }
    const nlohmann::json preferences = {
        {"PayloadType", "com.apple.ManagedClient.preferences"},
        {"PayloadVersion", 1},
        {"PayloadIdentifier", payloadIdentifier},
        {"PayloadUUID", stableUUID(payloadIdentifier)},
        {"PayloadDisplayName", Bundle::localizedString("Block Apple Intelligence model downloads")},
        {"PayloadContent",
         {{"com.apple.MobileAsset",
           {{"Forced", nlohmann::json::array({{{"mcx_preference_settings", settings}}})}}}}},
    };
    // The outer profile wraps the preferences payload, and each level carries its own identifier
    // and UUID.
    const nlohmann::json profile = {
        {"PayloadType", "Configuration"},
        {"PayloadVersion", 1},
        {"PayloadIdentifier", profileIdentifier},
        {"PayloadUUID", stableUUID(profileIdentifier)},
        {"PayloadDisplayName", profileDisplayName},
        {"PayloadDescription",
         Bundle::localizedString("Stops macOS downloading the Apple Intelligence models Glimbrook "
                                 "removed. Remove this profile, or choose Download Again in "
                                 "Glimbrook, to let them come back.")},
        {"PayloadOrganization", "Glimbrook"},
        {"PayloadScope", "System"},
        {"PayloadRemovalDisallowed", false},
        {"PayloadContent", nlohmann::json::array({preferences})},
    };
    return PropertyList::xml(profile);
}

std::string stableUUID(const std::string& seed) {
    std::array<std::uint8_t, 16> bytes{};
    // Start value and multiplier are those of 64-bit FNV-1a: xor in a byte, then multiply, with
    // unsigned wraparound.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < seed.size(); ++i) {
        hash ^= static_cast<std::uint8_t>(seed[i]);
        hash *= 0x100000001b3ULL;
        // Every step leaves one byte of the running hash behind: seed position 9 changes bytes[9]
        // with the hash shifted right by 8 bits.
        bytes[i % 16] ^= static_cast<std::uint8_t>(hash >> (8 * (i % 8)));
    }
    // Mixing in the final hash fills all 16 bytes even when the seed is shorter than that.
    for (std::size_t j = 0; j < 16; ++j) {
        bytes[j] ^= static_cast<std::uint8_t>(hash >> (8 * (j % 8)));
    }
    // Sets the UUID's version digit to 5 and its variant bits to binary 10. For example, 0xAB in
    // byte 6 becomes 0x5B, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x50);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    for (std::size_t i = 0; i < 16; ++i) {
        // Two hexadecimal digits and the terminating null.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += digits;
        // Hyphens after these bytes give the usual 8-4-4-4-12 grouping.
        if (i == 3 || i == 5 || i == 7 || i == 9) {
            text += '-';
        }
    }
    return text;
}

std::vector<std::string> typesToBlock(const std::vector<std::string>& installed,
                                      const std::vector<std::string>& adding) {
    std::set<std::string> all(installed.begin(), installed.end());
    all.insert(adding.begin(), adding.end());
    return {all.begin(), all.end()};
}

Expected<std::string, std::string> writeProfile(const std::string& data,
                                                const std::string& folder) {
    const std::string path = folder + "/" + profileFileName;
    // A value from the write is the failure text, so an empty result means success.
    if (auto failure = AtomicFile::write(path, data)) {
        return unexpected(std::move(*failure));
    }
    return path;
}

std::string profileDirectory() {
    return StandardFolders::temporary() + "/local.glimbrook.vavez.orvell.app.profiles";
}

const std::vector<std::string>& profilesPaneURLs() {
    static const std::vector<std::string> urls = {
        "x-apple.systempreferences:com.apple.Profiles-Settings.extension",
        "x-apple.systempreferences:com.apple.preferences.configurationprofiles"};
    return urls;
}

std::vector<std::string> installedBlocks(const std::string& path) {
    std::vector<std::string> types;
    // An unreadable file and one without blocks both give an empty list, so a caller cannot tell
    // them apart.
    const auto preferences = PropertyList::read(path);
    if (!preferences || !preferences->is_object()) {
        return types;
    }
    const std::string prefix = overridePrefix;
    for (const auto& [key, value] : preferences->items()) {
        // The address must match too: an override that points at some other server is not counted
        // as a block.
        if (key.starts_with(prefix) && value.is_string() &&
            value.get_ref<const std::string&>() == blockingAddress) {
            types.push_back(key.substr(prefix.size()));
        }
    }
    std::sort(types.begin(), types.end());
    return types;
}

void removeProfile(const std::string& path) {
    struct stat info {};
    // lstat looks at the link itself, so a symbolic link at this path is left in place rather than
    // followed.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return;
    }
    ::unlink(path.c_str());
}

}  // namespace vorlo::AppleIntelligenceDownloadBlock
