#pragma once

#include <string>
#include <utility>

namespace vorlo {

// What a result list shows when it holds rows but the chosen safety filter
// hides them all.
struct EmptyFilterPlaceholder {
    // Title and subtitle.
    static std::pair<std::string, std::string> texts();
};

}  // namespace vorlo
