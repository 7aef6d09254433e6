/*
 * Converts the status to and from its text form, which JSON also uses, and ranks it for
 * comparison. Both directions must list the same cases, or a written status could not be read
 * back.
 */
#include "core/Scanning/GitWorktreeStatus.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "core/Utilities/RawValue.hpp"
#include "core/Utilities/StrictJSON.hpp"

namespace vorlo {

std::string_view rawValue(GitWorktreeStatus status) {
    switch (status) {
        case GitWorktreeStatus::unknown:
            return "unknown";
        case GitWorktreeStatus::clean:
            return "clean";
        case GitWorktreeStatus::dirty:
            return "dirty";
    }
    // Reached only when the value is none of the enumerators, for example after a cast from a
    // number.
    return "unknown";
}

std::optional<GitWorktreeStatus> gitWorktreeStatusFromRawValue(std::string_view raw) {
    return caseWithRawValue(
        {GitWorktreeStatus::unknown, GitWorktreeStatus::clean, GitWorktreeStatus::dirty}, raw);
}

void to_json(nlohmann::json& json, GitWorktreeStatus status) {
    json = std::string(rawValue(status));
}

void from_json(const nlohmann::json& json, GitWorktreeStatus& status) {
    status = StrictJSON::parsedText(json, "git worktree status", gitWorktreeStatusFromRawValue);
}

// Unknown ranks above clean, so merging clean (0) with unknown (1) by the higher rank does not
// report clean.
int severityRank(GitWorktreeStatus status) {
    switch (status) {
        case GitWorktreeStatus::clean:
            return 0;
        case GitWorktreeStatus::unknown:
            return 1;
        case GitWorktreeStatus::dirty:
            return 2;
    }
    return 1;
}

}  // namespace vorlo
