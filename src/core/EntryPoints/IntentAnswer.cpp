/*
 * Locates the size by formatting the bytes again and searching the text, so the run's offset and
 * length count bytes, not characters.
 */
#include "core/EntryPoints/IntentAnswer.hpp"

#include "core/Utilities/ByteFormatter.hpp"

namespace vorlo::IntentAnswer {

StyledAnswer bolding(std::int64_t bytes, const std::string& text) {
    const std::string size = formatBytes(bytes);
    const auto at = text.find(size);
    // An empty size would be found at offset 0 and give a bold run of no length.
    if (size.empty() || at == std::string::npos) {
        return {text, std::nullopt};
    }
    return {text, StyledAnswer::Run{at, size.size()}};
}

}  // namespace vorlo::IntentAnswer
