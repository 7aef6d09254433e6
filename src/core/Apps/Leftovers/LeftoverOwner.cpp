/*
 * Cuts the team and the one character after it from a group's name, so
 * ABCDE12345.com.example.shared gives com.example.shared; identifiers pass unchanged.
 */
#include "core/Apps/Leftovers/LeftoverOwner.hpp"

namespace vorlo::OrphanLeftoverScanPolicy {

std::string LeftoverOwner::displayName() const {
    if (kind == Kind::bundleID) {
        return name;
    }
    const std::size_t prefix = teamID.size() + 1;
    // Without this test, substr would throw for a name shorter than the prefix.
    return prefix >= name.size() ? std::string() : name.substr(prefix);
}

}  // namespace vorlo::OrphanLeftoverScanPolicy
