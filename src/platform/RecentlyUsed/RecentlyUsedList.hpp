#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorlo {

// A recently-used list (XBEL, as the freedesktop.org desktop writes it), read
// once and kept as what it says: each file's newest use and each application's
// newest use, so that many apps can be asked about without reading it again.
class RecentlyUsedList {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    // A list naming nothing.
    RecentlyUsedList() = default;
    // A damaged list gives what it can and never fails.
    explicit RecentlyUsedList(std::string_view xbel);

    // The desktop's list (`RecentlyUsed::read`); one naming nothing when
    // there is none.
    static RecentlyUsedList read();

    // The newest use the list records for a file in `folder` or the folder
    // itself (its "modified" or "visited" date), or for an application whose
    // program is `program` (the base name of the first word of its "exec", or
    // its name; its "modified" date). Nothing when the list names neither.
    std::optional<TimePoint> lastUse(const std::string& folder, const std::string& program) const;

  private:
    // Each file's newest use, sorted by path.
    std::vector<std::pair<std::string, TimePoint>> files_;
    // Each application's newest use, under its program and under its name.
    std::unordered_map<std::string, TimePoint> programs_;
};

}  // namespace vorlo
