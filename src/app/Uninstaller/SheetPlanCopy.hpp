#pragma once

#include <optional>
#include <string>

namespace vorlo {

// A review sheet keeps its own copy of the plan the store publishes, so the
// user's ticks are not undone under them: the copy is made once, when a plan
// with a new id appears (through `make`), and dropped when the plan goes;
// later changes to the published plan do not reach it. True when the copy
// changed.
template <typename Sheet, typename Make>
bool adoptPlanOnce(std::optional<std::string>& copiedID, std::optional<Sheet>& sheet,
                   const std::optional<std::string>& publishedID, Make&& make) {
    if (publishedID == copiedID) {
        return false;
    }
    copiedID = publishedID;
    sheet.reset();
    if (publishedID) {
        sheet.emplace(make());
    }
    return true;
}

}  // namespace vorlo
