/*
 * Wraps the catalogue's optional item in a one-element vector and passes its absence on as
 * nullopt, so a returned list is never empty.
 */
#include "core/Utilities/OnboardingSizeComparison.hpp"

#include "core/Utilities/SizeComparisonCatalog.hpp"

namespace vorlo::OnboardingSizeComparison {

std::optional<std::vector<OnboardingSizeComparisonItem>> items(std::int64_t bytes) {
    auto item = SizeComparisonCatalog::item(bytes);
    if (!item) {
        return std::nullopt;
    }
    return std::vector<OnboardingSizeComparisonItem>{*item};
}

}  // namespace vorlo::OnboardingSizeComparison
