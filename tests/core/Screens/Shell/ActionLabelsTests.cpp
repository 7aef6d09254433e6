#include <gtest/gtest.h>

#include "core/Screens/Shell/ActionLabels.hpp"

namespace vorlo {
namespace {

TEST(AnimatedDeleteActionLabel, TitleSuffixAndSpokenLabelFollowTheSelection) {
    namespace Label = AnimatedDeleteActionLabel;
    const std::string inactive = "Keep Only in iCloud";
    const std::string active = "Remove Download";
    struct Case {
        std::int64_t count;
        std::optional<std::int64_t> bytes;
        std::string title;
        std::optional<std::string> suffix;
        std::string spoken;
    };
    const std::vector<Case> cases = {
        {0, std::nullopt, inactive, std::nullopt, inactive},
        // A size left over from an earlier selection is not shown.
        {0, 5'000'000, inactive, std::nullopt, inactive},
        // Selected, size unknown: the title alone, spoken with the count.
        {2, std::nullopt, active, std::nullopt, active + ", 2 selected"},
        {2, 1'500'000'000, active, " (1.5 GB)", active + ", 1.5 GB selected"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Label::title(inactive, active, c.count), c.title) << c.count;
        EXPECT_EQ(Label::selectionSuffix(c.count, c.bytes), c.suffix) << c.count;
        EXPECT_EQ(Label::accessibilityTitle(inactive, active, c.count, c.bytes), c.spoken)
            << c.count;
    }
}

}  // namespace
}  // namespace vorlo
