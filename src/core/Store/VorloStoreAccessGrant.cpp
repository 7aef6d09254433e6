#include "core/Store/VorloStore.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

bool VorloStore::consumeFullDiskAccessGrant(UserDefaults& defaults) const {
    static constexpr const char* key = "access.lastKnownFullDiskAccess";
    // Only a stored Bool counts; a missing value or one of another type is none.
    const auto stored = defaults.object(key);
    const std::optional<bool> known =
        stored && stored->is_boolean() ? std::optional<bool>(stored->get<bool>()) : std::nullopt;
    const bool granted = hasFullDiskAccess();
    defaults.setBool(key, granted);
    return known.has_value() && !*known && granted;
}

}  // namespace vorlo
