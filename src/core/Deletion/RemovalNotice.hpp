#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

// One item handed over for removal, named as the records of the clean name it.
struct RemovedPath {
    std::string path;
    std::int64_t bytes = 0;
    std::optional<std::string> displayName;
    // False for an item the simulator tool removes for good.
    bool movedToTrash = true;
    // An entry of a folder the clean empties and keeps: that folder.
    std::optional<std::string> folder;

    friend bool operator==(const RemovedPath&, const RemovedPath&) = default;
};

// What the deleter says about each removal as it happens, so that a record of
// the clean can be kept while it runs: `moving` names the items of one hand-over
// (one item, or all the items one request to the privileged helper carries)
// before anything moves; `moved` names one item after it went. A new `moving`
// means the hand-over before it has ended, whether its items moved or not.
struct RemovalNotice {
    enum class Kind { moving, moved };

    Kind kind = Kind::moving;
    std::vector<RemovedPath> items;

    friend bool operator==(const RemovalNotice&, const RemovalNotice&) = default;
};

// Called on the thread the removal runs on; empty for none.
using RemovalNoticeCallback = std::function<void(const RemovalNotice&)>;

}  // namespace vorlo
