#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/StorageOverview/EverythingElseGroup.hpp"

namespace vorlo {

// Who can free a group's space: the app that keeps it, the user, nobody (the
// system leaves it alone), or macOS itself. Raw value = case name.
enum class EverythingElseBucket { managedInApps, yourFiles, leftAlone, managedByMacOS };

inline constexpr std::array<EverythingElseBucket, 4> allEverythingElseBuckets = {
    EverythingElseBucket::managedInApps, EverythingElseBucket::yourFiles,
    EverythingElseBucket::leftAlone, EverythingElseBucket::managedByMacOS};

std::string_view rawValue(EverythingElseBucket bucket);
std::optional<EverythingElseBucket> everythingElseBucketFromRawValue(std::string_view raw);
// The bucket's groups in group case order.
std::vector<EverythingElseGroup> groups(EverythingElseBucket bucket);

}  // namespace vorlo
