/*
 * Looks up the fixed title and subtitle through Bundle::localizedString on each call, keeping no
 * copy.
 */
#include "core/Screens/Lists/EmptyFilterPlaceholder.hpp"

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::pair<std::string, std::string> EmptyFilterPlaceholder::texts() {
    return {Bundle::localizedString("Nothing here."),
            Bundle::localizedString("No items match this filter.")};
}

}  // namespace vorlo
