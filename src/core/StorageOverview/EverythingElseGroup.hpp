#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace vorlo {

enum class EverythingElseBucket;

// The eleven groups of the disk space outside the cleanable categories. The
// first eight are measured by walking folders; the Trash, macOS and System
// Data are figures taken from elsewhere. Raw value = case name.
enum class EverythingElseGroup {
    otherApps,
    mediaLibraries,
    mailAndMessages,
    protectedCaches,
    developer,
    appData,
    documents,
    otherUsers,
    trash,
    macOS,
    systemData,
};

inline constexpr std::array<EverythingElseGroup, 11> allEverythingElseGroups = {
    EverythingElseGroup::otherApps,       EverythingElseGroup::mediaLibraries,
    EverythingElseGroup::mailAndMessages, EverythingElseGroup::protectedCaches,
    EverythingElseGroup::developer,       EverythingElseGroup::appData,
    EverythingElseGroup::documents,       EverythingElseGroup::otherUsers,
    EverythingElseGroup::trash,           EverythingElseGroup::macOS,
    EverythingElseGroup::systemData};

std::string_view rawValue(EverythingElseGroup group);
// Exact and case-sensitive.
std::optional<EverythingElseGroup> everythingElseGroupFromRawValue(std::string_view raw);
EverythingElseBucket bucket(EverythingElseGroup group);
// True for the eight walked groups.
bool isMeasured(EverythingElseGroup group);
// The walked groups in case order: the order the breakdown claims bytes in.
const std::vector<EverythingElseGroup>& measuredEverythingElseGroups();

}  // namespace vorlo
