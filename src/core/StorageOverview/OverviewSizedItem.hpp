#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlo {

// One sized path, its path in the one form every scanner's reports compare
// in: trailing slashes removed (a lone "/" kept) and "/var", "/tmp" and "/etc"
// written under "/private" where the system keeps them there (a Mac; on a
// system without "/private" they stay as they are, so the paths still exist).
// Nothing else is rewritten.
struct OverviewSizedItem {
    OverviewSizedItem(std::string_view path, std::int64_t bytes);

    static std::string normalized(std::string_view path);

    std::string path;
    std::int64_t bytes = 0;

    friend bool operator==(const OverviewSizedItem&, const OverviewSizedItem&) = default;
};

}  // namespace vorlo
