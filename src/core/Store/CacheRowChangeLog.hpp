#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace vorlo {

// The ids of the App Caches rows that the last few publishes changed, so a
// list following the rows can look at those alone. Each entry tells what one
// revision changed: rows added, changed or gone. A publish that cannot tell
// breaks the chain; a reader from before the break, or from before the
// oldest entry kept, gets no answer and compares every row.
class CacheRowChangeLog {
  public:
    // Revision `revision` changed the rows with these ids.
    void record(std::int64_t revision, std::vector<std::string> ids);
    // The next revision changes rows it cannot name.
    void breakChain();
    // Every id changed after `revision` up to `current`; nothing when the
    // entries kept do not cover every revision in between.
    std::optional<std::unordered_set<std::string>> since(std::int64_t revision,
                                                         std::int64_t current) const;

  private:
    struct Entry {
        std::int64_t revision = 0;
        std::vector<std::string> ids;
    };
    // Enough for the flushes a busy main thread lets through between two
    // refreshes of a list; more while they name few rows, for a long list
    // that refreshes at a pace of its own while a scan publishes.
    static constexpr std::size_t kKept = 16;
    static constexpr std::size_t kKeptIDs = 8'192;

    std::deque<Entry> entries_;
    std::size_t idCount_ = 0;
};

}  // namespace vorlo
