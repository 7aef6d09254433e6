#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vorlo {

// The link to the Full Disk Access settings, which the onboarding, the
// look-deeper sheet and the Settings tab all offer.
namespace FullDiskAccessSettings {

inline constexpr const char* url =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";
// Whether the desktop has Full Disk Access at all: a permission the user
// grants in its settings. Where it has none, access is always full, and the
// card, the notes and the buttons about it are not shown.
bool isOffered();
// Replaces the platform's answer; nothing: the platform's again.
void setOfferedForTesting(std::optional<bool> offered);
// Asks the desktop to open the Full Disk Access settings; a failure shows
// nothing. Where they are not offered, nothing is handed to the desktop.
void open();
// The opener `open` hands the link to (a test replaces it; an empty function
// restores the desktop's opener).
void setURLOpenerForTesting(std::function<void(const std::string&)> opener);

}  // namespace FullDiskAccessSettings

}  // namespace vorlo
