#include <gtest/gtest.h>

#include "core/Composition/Composition.hpp"

// Every test program runs with the live composition, as the app does.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    vorlo::Composition::installLive();
    return RUN_ALL_TESTS();
}
