#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorlo {

// A simulator runtime whose downloaded image macOS kept after the runtime
// itself was removed.
struct KeptRuntimeDownload {
    std::string displayName;
    std::optional<std::int64_t> bytes;

    // The sentence shown with the outcome, localised.
    std::string note() const;

    friend bool operator==(const KeptRuntimeDownload&, const KeptRuntimeDownload&) = default;
};

}  // namespace vorlo
