#include "core/StorageOverview/OverviewSizedItem.hpp"

#include <array>
#include <filesystem>

#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

namespace {

constexpr std::array<std::string_view, 3> aliasedRoots = {"/var", "/tmp", "/etc"};

// Which of the roots are aliases of the same folder under "/private" on this
// system (all three on a Mac; none where "/private" does not exist). Read
// once: the system's own layout does not change while the app runs.
const std::array<bool, 3>& rootsUnderPrivate() {
    static const std::array<bool, 3> folded = [] {
        std::array<bool, 3> result{};
        for (std::size_t i = 0; i < aliasedRoots.size(); ++i) {
            std::error_code error;
            const std::string root(aliasedRoots[i]);
            result[i] = std::filesystem::equivalent(root, "/private" + root, error) && !error;
        }
        return result;
    }();
    return folded;
}

}  // namespace

OverviewSizedItem::OverviewSizedItem(std::string_view path, std::int64_t bytes)
    : path(normalized(path)), bytes(bytes) {}

std::string OverviewSizedItem::normalized(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    std::string result(path);
    for (std::size_t i = 0; i < aliasedRoots.size(); ++i) {
        if (rootsUnderPrivate()[i] &&
            PathContainment::isSameOrInside(result, std::string(aliasedRoots[i]))) {
            return "/private" + result;
        }
    }
    return result;
}

}  // namespace vorlo
