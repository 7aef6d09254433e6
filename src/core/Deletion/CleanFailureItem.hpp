#pragma once

#include <cstdint>
#include <string>

#include "core/Deletion/CleanFailureReason.hpp"
#include "core/Deletion/DeletionRoute.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

struct FailedDeletionItem;
struct SkippedDeletionItem;

// A failure row of the cleaning screens. Equal only when all fields are equal
// (the identity included).
struct CleanFailureItem {
    UUID id;
    std::string path;
    std::string displayName;
    CleanFailureReason reason = CleanFailureReason::unknown;
    std::int64_t sizeBytes = 0;
    DeletionRoute route;
    // The system's words for the error, when one was met (empty otherwise).
    std::string cause;

    CleanFailureItem(UUID id, std::string path, std::string displayName, CleanFailureReason reason,
                     std::int64_t sizeBytes, DeletionRoute route)
        : id(id),
          path(std::move(path)),
          displayName(std::move(displayName)),
          reason(reason),
          sizeBytes(sizeBytes),
          route(route) {}
    // Same identity, path, name, reason, size, route and cause.
    explicit CleanFailureItem(const FailedDeletionItem& failed);
    // Same identity, path, name and route; reason safetySkipped, size 0.
    explicit CleanFailureItem(const SkippedDeletionItem& skipped);

    // The same row (same identity) with another reason; the cause stays.
    CleanFailureItem replacingReason(CleanFailureReason newReason) const;
    // The same row with another reason and the cause that goes with it.
    CleanFailureItem replacingReason(CleanFailureReason newReason, std::string newCause) const;
    // A locked uninstall that only the Finder can finish: the row offers to show
    // the item in the Finder instead of a retry.
    bool offersFinderRemoval() const;
    // The failed item is an entry of the leftovers of a macOS installation.
    bool isMacOSInstallLeftover() const;

    friend bool operator==(const CleanFailureItem&, const CleanFailureItem&) = default;
};

}  // namespace vorlo
