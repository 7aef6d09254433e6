#pragma once

#include <optional>
#include <string>

namespace vorlo {

// The gate's verdict on one path.
enum class DeletionSafetyDecision {
    allowed,         // an allow-list admits the path and no protected test claims it
    protected_,      // the path lies in a protected location; it is never removed
    notAllowListed,  // no allow-list admits the path
};

// The sentence the deleter records when it skips a refused item.
inline std::optional<std::string> skipReason(DeletionSafetyDecision decision) {
    switch (decision) {
        case DeletionSafetyDecision::allowed:
            return std::nullopt;
        case DeletionSafetyDecision::protected_:
            return "Protected location — not eligible for deletion.";
        case DeletionSafetyDecision::notAllowListed:
            return "This file was skipped for safety";
    }
    return std::nullopt;
}

// Whether the user is told about the skip.
inline bool isUserVisibleSkip(DeletionSafetyDecision decision) {
    return decision == DeletionSafetyDecision::notAllowListed;
}

}  // namespace vorlo
