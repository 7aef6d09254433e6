#pragma once

#include <set>
#include <string>

namespace vorlo {

// The ticked rows of the Large Files tab, by row id (a row's standardized
// path). An id stays until something removes it, even when its row is gone.
struct LargeFileSelection {
    std::set<std::string> ids;

    friend bool operator==(const LargeFileSelection&, const LargeFileSelection&) = default;
};

}  // namespace vorlo
