#pragma once

#include <string_view>

// What a name found on disk says about the app it belongs to.
namespace vorlo::OrphanLeftoverScanPolicy {

// The shape of a bundle identifier: no UUID, no white space, two or more
// non-empty pieces between full stops, beginning with a letter of any script.
bool looksLikeBundleID(std::string_view text);

// Ten characters, each an upper-case letter or a digit.
bool isTeamIdentifier(std::string_view text);

// A lower-cased identifier of Apple's own code ("com.apple." or ".com.apple.").
bool isAppleIdentifier(std::string_view text);

}  // namespace vorlo::OrphanLeftoverScanPolicy
