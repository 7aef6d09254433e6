#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vorlo {

// Whether a row's repository has uncommitted changes.
enum class GitWorktreeStatus { unknown, clean, dirty };

std::string_view rawValue(GitWorktreeStatus status);
std::optional<GitWorktreeStatus> gitWorktreeStatusFromRawValue(std::string_view raw);
void to_json(nlohmann::json& json, GitWorktreeStatus status);
void from_json(const nlohmann::json& json, GitWorktreeStatus& status);

// How much a status warns, for keeping the most severe of several: clean,
// then unknown, then dirty.
int severityRank(GitWorktreeStatus status);

}  // namespace vorlo
