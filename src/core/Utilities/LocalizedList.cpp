/*
 * Builds the phrase by nesting two-slot patterns, so a list of three or more items needs no
 * pattern of its own length.
 */
#include "core/Utilities/LocalizedList.hpp"

#include "platform/Bundle/Bundle.hpp"

namespace vorlo::LocalizedList {

std::string joined(const std::vector<std::string>& items) {
    if (items.empty()) {
        return "";
    }
    if (items.size() == 1) {
        return items.front();
    }
    if (items.size() == 2) {
        return Bundle::localizedFormat("%@ and %@", {items[0], items[1]});
    }
    std::string head = items.front();
    // Stops before the last item, which takes the closing pattern: for A, B, C, D the head grows
    // to "A, B, C".
    for (std::size_t i = 1; i + 1 < items.size(); ++i) {
        head = Bundle::localizedFormat("%@, %@", {head, items[i]});
    }
    return Bundle::localizedFormat("%@, and %@", {head, items.back()});
}

}  // namespace vorlo::LocalizedList
