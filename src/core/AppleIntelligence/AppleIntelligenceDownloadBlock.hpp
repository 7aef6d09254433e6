#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Expected/Expected.hpp"

// The configuration profile that stops the system downloading removed model
// asset sets again: it points each blocked asset type's download server at an
// address where nothing answers. The user installs it; the app only writes it,
// reads back what an installed one blocks, and deletes the written file.
namespace vorlo::AppleIntelligenceDownloadBlock {

inline constexpr const char* managedPreferencesPath =
    "/Library/Managed Preferences/com.apple.MobileAsset.plist";
inline constexpr const char* overridePrefix = "DownloadServerBaseURLOverride-";
// Where every blocked type's downloads are sent (the loopback address, port 9).
inline constexpr const char* blockingAddress = "https://127.0.0.1:9/vorlo-blocked/";
inline constexpr const char* profileFileName = "Glimbrook Apple Intelligence Models.mobileconfig";
inline constexpr const char* profileDisplayName = "Glimbrook: Apple Intelligence models removed";

// The profile blocking `types`, as XML property-list bytes.
std::string profileData(const std::vector<std::string>& types);
// A UUID text derived from `seed` alone (the same seed, the same UUID).
std::string stableUUID(const std::string& seed);
// The union of both lists, without repeats, in ascending order.
std::vector<std::string> typesToBlock(const std::vector<std::string>& installed,
                                      const std::vector<std::string>& adding);
// Writes the profile into `folder` (created when missing), replacing an
// earlier one; answers the file's path, or why it could not be written.
Expected<std::string, std::string> writeProfile(const std::string& data, const std::string& folder);
// "local.glimbrook.vavez.orvell.app.profiles" in the user's temporary folder.
std::string profileDirectory();
// The Profiles pane's addresses, tried in order.
const std::vector<std::string>& profilesPaneURLs();
// The asset types an installed profile blocks, read from the managed
// preferences at `path`, in ascending order; empty when it cannot be read.
std::vector<std::string> installedBlocks(const std::string& path);
// Deletes the written profile when `path` is a plain file; anything else, and
// every error, is left alone.
void removeProfile(const std::string& path);

}  // namespace vorlo::AppleIntelligenceDownloadBlock
