#include "core/StorageOverview/OverviewSizedItem.hpp"

#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

OverviewSizedItem::OverviewSizedItem(std::string_view path, std::int64_t bytes)
    : path(normalized(path)), bytes(bytes) {}

std::string OverviewSizedItem::normalized(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    std::string result(path);
    for (std::string_view root : {"/var", "/tmp", "/etc"}) {
        if (PathContainment::isSameOrInside(result, std::string(root))) {
            return "/private" + result;
        }
    }
    return result;
}

}  // namespace vorlo
