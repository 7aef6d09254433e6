#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Deletion/CleanFailureReason.hpp"
#include "core/Deletion/DeletionRoute.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

// One item a removal run could not take away, with the reason and the road it
// came by. Equal only when all fields are equal (the identity included).
struct FailedDeletionItem {
    UUID id = UUID::random();
    // The path as the caller passed it.
    std::string path;
    std::string displayName;
    CleanFailureReason reason = CleanFailureReason::unknown;
    std::int64_t sizeBytes = 0;
    DeletionRoute route;
    // The system's words for the error the move met ("Not a directory"), so a
    // row whose reason explains nothing can still say what stood in the way.
    std::string cause;

    // A fresh identity; without a display name, the path's last component.
    FailedDeletionItem(std::string path, std::optional<std::string> displayName,
                       CleanFailureReason reason, std::int64_t sizeBytes, DeletionRoute route);

    // The name a record gets without one: the last component of the path read
    // as a file path ("/a/Caches/x.db" -> "x.db"; trailing slashes ignored; "/"
    // stays "/").
    // A fresh item for the same path, name, size, route and cause with another
    // reason.
    FailedDeletionItem withReason(CleanFailureReason newReason) const;

    static std::string defaultDisplayName(const std::string& path);

    friend bool operator==(const FailedDeletionItem&, const FailedDeletionItem&) = default;
};

}  // namespace vorlo
