#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vorlo {

// An answer's text with at most one run shown in bold (the size it reports).
struct StyledAnswer {
    struct Run {
        std::size_t offset = 0;
        std::size_t length = 0;
        friend bool operator==(const Run&, const Run&) = default;
    };
    std::string text;
    std::optional<Run> bold;
    friend bool operator==(const StyledAnswer&, const StyledAnswer&) = default;
};

namespace IntentAnswer {

// `text` with the first occurrence of `formatBytes(bytes)` in bold; plain when
// the formatted size does not occur in it.
StyledAnswer bolding(std::int64_t bytes, const std::string& text);

}  // namespace IntentAnswer
}  // namespace vorlo
