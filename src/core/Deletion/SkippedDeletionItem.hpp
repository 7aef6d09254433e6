#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/Deletion/DeletionRoute.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

// One item a removal run left alone, with the sentence that says why and
// whether the user is told. Equal and hashed over all six fields.
struct SkippedDeletionItem {
    UUID id = UUID::random();
    // The path as the caller passed it.
    std::string path;
    std::string displayName;
    std::string reason;
    bool isUserVisible = true;
    DeletionRoute route;

    // A fresh identity; without a display name, the path's last component.
    SkippedDeletionItem(std::string path, std::optional<std::string> displayName,
                        std::string reason, bool isUserVisible, DeletionRoute route);

    friend bool operator==(const SkippedDeletionItem&, const SkippedDeletionItem&) = default;
};

}  // namespace vorlo

template <>
struct std::hash<vorlo::SkippedDeletionItem> {
    std::size_t operator()(const vorlo::SkippedDeletionItem& item) const noexcept;
};
