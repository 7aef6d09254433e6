/*
 * Chooses a localised format by count, which is not inserted itself: a number to show must be
 * among the arguments.
 */
#include "core/Utilities/CountedText.hpp"

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::string countedText(std::int64_t count, const char* one, const char* many,
                        const std::vector<std::string>& arguments) {
    return Bundle::localizedFormat(count == 1 ? one : many, arguments);
}

}  // namespace vorlo
