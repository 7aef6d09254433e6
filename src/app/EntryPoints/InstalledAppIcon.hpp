#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An installed app's icon as the outside actions hand it on.
namespace vorlo::InstalledAppIcon {

// The icon the bundle at `bundlePath` names in its Info.plist, drawn into a
// transparent square of `side` by `side` pixels (kept in proportion, centred)
// and encoded as PNG; nothing when the bundle names no icon or its file
// cannot be read as an image. Reads files: call it off the main thread.
std::optional<std::vector<std::uint8_t>> png(const std::string& bundlePath, int side);

}  // namespace vorlo::InstalledAppIcon
