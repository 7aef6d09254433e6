#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorlo {

// The privileged helper's verdict on a whole move (its raw values travel in the
// helper's messages; an unknown value counts as `accepted`).
enum class HelperMoveRefusal {
    accepted = 0,
    notAdministrator = 1,
    invalidTrash = 2,
    invalidPeer = 3,
    approvalUnavailable = 4,
    // An earlier request of the same user still waits for an administrator.
    approvalPending = 5,
};

// The raw value's refusal; `accepted` for an unknown value.
inline HelperMoveRefusal helperMoveRefusalFromRawValue(std::int64_t raw) {
    return raw >= 0 && raw <= static_cast<std::int64_t>(HelperMoveRefusal::approvalPending)
               ? static_cast<HelperMoveRefusal>(raw)
               : HelperMoveRefusal::accepted;
}

// What the privileged helper did with a list of items.
//  - helper answered: requested paths split into `moved` and `failed`;
//    `ownershipIncomplete` the moved ones it could not fully hand to the user;
//    `failureCodes` the POSIX error numbers of failed ones, in the helper's order;
//    `leftInTrash` the Trash entry of what was moved in a failed one's place
//    (its name was swapped during the move) and could not go back;
//  - connection lost or deadline passed: every path `indeterminate`,
//    `helperAvailable` true;
//  - no helper usable: every path `failed`, `helperAvailable` false;
//  - empty request: empty lists, `helperAvailable` true.
struct PrivilegedMoveResult {
    std::vector<std::string> moved;
    std::vector<std::string> failed;
    std::vector<std::string> indeterminate;
    std::vector<std::string> ownershipIncomplete;
    bool helperAvailable = true;
    HelperMoveRefusal refusal = HelperMoveRefusal::accepted;
    std::vector<std::pair<std::string, int>> failureCodes;
    std::vector<std::pair<std::string, std::string>> leftInTrash;

    friend bool operator==(const PrivilegedMoveResult&, const PrivilegedMoveResult&) = default;
};

}  // namespace vorlo
