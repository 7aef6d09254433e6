// The main of every test binary: GoogleTest with a listener that makes the
// process forget what earlier tests loaded or overrode before each test, so
// that tests pass alone, together and in any order. Each test builds the core
// services it needs.

#include <gtest/gtest.h>

#include "core/Utilities/ProcessCaches.hpp"

namespace {

class ForgetProcessCaches : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { vorlo::ProcessCaches::resetAll(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetProcessCaches);
    return RUN_ALL_TESTS();
}
