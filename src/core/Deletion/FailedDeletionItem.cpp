/*
 * Builds the record of an item that could not be removed, deriving its name from the path when
 * none is given.
 */
#include "core/Deletion/FailedDeletionItem.hpp"

namespace vorlo {

std::string FailedDeletionItem::defaultDisplayName(const std::string& path) {
    std::string trimmed = path;
    // "/a/b//" becomes "/a/b" and then "b"; the size test keeps "/" from becoming empty.
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    const auto slash = trimmed.rfind('/');
    if (slash == std::string::npos || trimmed == "/") {
        return trimmed;
    }
    return trimmed.substr(slash + 1);
}

FailedDeletionItem::FailedDeletionItem(std::string path, std::optional<std::string> displayName,
                                       CleanFailureReason reason, std::int64_t sizeBytes,
                                       DeletionRoute route)
    : path(std::move(path)), reason(reason), sizeBytes(sizeBytes), route(route) {
    // Reads the member, as the parameter of the same name has already been moved from.
    this->displayName = displayName ? std::move(*displayName) : defaultDisplayName(this->path);
}

FailedDeletionItem FailedDeletionItem::withReason(CleanFailureReason newReason) const {
    FailedDeletionItem item(path, displayName, newReason, sizeBytes, route);
    // The constructor takes no cause, so it is carried over by hand.
    item.cause = cause;
    return item;
}

}  // namespace vorlo
