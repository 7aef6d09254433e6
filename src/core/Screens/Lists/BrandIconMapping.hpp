#pragma once

#include <optional>
#include <string>

#include "core/Developer/ProjectModels.hpp"

// Which brand glyph (its slug: the base name of "BrandIcons/<slug>.png")
// stands for a cache or tool definition, a project artefact, a project type
// or a folder name, and which installed app's icon stands for a definition
// that has no glyph. The tables are built once and never change.
namespace vorlo::BrandIconMapping {

// The cache definitions' table, then the developer tools' table (each for the
// key lower-cased, then as written); then "androidstudio" for "Android NDK "
// and a dotted version.
std::optional<std::string> slug(const std::string& definitionKey);
// The app whose installed icon stands for the definition (as written, then
// lower-cased).
std::optional<std::string> applicationName(const std::string& definitionKey);
std::optional<std::string> slug(DeletableArtifactKind kind);
std::optional<std::string> slug(ProjectType type);
// A folder name, in any letter case.
std::optional<std::string> slugForPathComponent(const std::string& folderName);

}  // namespace vorlo::BrandIconMapping
