#include <gtest/gtest.h>

#include "core/Screens/Shell/FindAction.hpp"
#include "platform/MainActor/ManualMainActor.hpp"

namespace vorlo {
namespace {

TEST(FindAction, SelectsTheFieldTextOnALaterTurnOnly) {
    ManualMainActor actor;
    MainActor::setShared(&actor);
    int selections = 0;
    FindAction::selectAllInFocusedTextField() = [&] {
        ++selections;
        return true;
    };
    FindAction find{[] { FindAction::selectAllInFieldEditor(); }};
    find();
    EXPECT_EQ(selections, 0);
    actor.runUntilIdle();
    EXPECT_EQ(selections, 1);

    // Without a way to reach a field, nothing happens.
    FindAction::selectAllInFocusedTextField() = nullptr;
    find();
    actor.runUntilIdle();
    EXPECT_EQ(selections, 1);
    FindAction{}();  // a value without a body does nothing
    MainActor::setShared(nullptr);
}

}  // namespace
}  // namespace vorlo
