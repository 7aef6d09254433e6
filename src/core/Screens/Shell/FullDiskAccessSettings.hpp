#pragma once

#include <functional>
#include <string>

namespace vorlo {

// The link to the Full Disk Access settings, which the onboarding, the
// look-deeper sheet and the Settings tab all offer.
namespace FullDiskAccessSettings {

inline constexpr const char* url =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";
// Asks the desktop to open the Full Disk Access settings; a failure shows nothing.
void open();
// The opener `open` hands the link to (a test replaces it; an empty function
// restores the desktop's opener).
void setURLOpenerForTesting(std::function<void(const std::string&)> opener);

}  // namespace FullDiskAccessSettings

}  // namespace vorlo
