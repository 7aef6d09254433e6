#pragma once

#include <cstdint>
#include <string>

#include "core/StorageOverview/EverythingElseBucket.hpp"
#include "core/StorageOverview/EverythingElseFolderHint.hpp"
#include "core/StorageOverview/EverythingElseGroup.hpp"

// The one wording of the everything-else screen: names, explanations and
// chart colours of its groups and buckets, and the title of a roll-up row.
namespace vorlo::EverythingElseStyle {

std::string name(EverythingElseGroup group);
std::string detail(EverythingElseGroup group);
std::string whyNotCleanable(EverythingElseGroup group);
std::string name(EverythingElseBucket bucket);
std::string explanation(EverythingElseBucket bucket);
// Chart palette names.
std::string color(EverythingElseBucket bucket);
std::string labelColor(EverythingElseBucket bucket);
// "Loose files", "1 smaller folder", "12 smaller folders".
std::string smallerTitle(std::int64_t count);
// The button title of a folder hint's action.
std::string actionTitle(const EverythingElseFolderHint::Action& action);

}  // namespace vorlo::EverythingElseStyle
