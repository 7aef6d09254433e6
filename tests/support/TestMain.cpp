// The main of every test binary: GoogleTest with the live composition, as the
// app runs, and a listener that makes the process forget what earlier tests
// loaded or overrode before each test, so that tests pass alone, together and
// in any order.

#include <gtest/gtest.h>

#include "core/Composition/Composition.hpp"
#include "core/Utilities/ProcessCaches.hpp"

namespace {

class ForgetProcessCaches : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        vorlo::ProcessCaches::resetAll();
        vorlo::Composition::installLive();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    vorlo::Composition::installLive();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetProcessCaches);
    return RUN_ALL_TESTS();
}
