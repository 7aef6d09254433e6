#include <gtest/gtest.h>

#include "core/Protection/KeyboardListenerCheck.hpp"
#include "platform/KeyboardReaders/KeyboardReaders.hpp"

namespace vorlo {
namespace {

struct FakeReaders final : KeyboardReaders {
    Expected<std::vector<KeyboardReader>, Failure> answer = std::vector<KeyboardReader>{};
    Expected<std::vector<KeyboardReader>, Failure> readers() const override { return answer; }
};

TEST(KeyboardListenerCheckTest, ListsEachProcessOnceByProcessId) {
    FakeReaders readers;
    readers.answer =
        std::vector<KeyboardReader>{{900, "keyd"}, {412, ""}, {900, "keyd"}, {37, "Xorg"}};
    EXPECT_EQ(KeyboardListenerCheck::result(readers),
              "Active keyboard listeners. Some may be legitimate.\n"
              "Xorg (PID 37)\nProcess (PID 412)\nkeyd (PID 900)");
}

TEST(KeyboardListenerCheckTest, SaysWhenNothingListensOrTheListCannotBeRead) {
    FakeReaders readers;
    EXPECT_EQ(KeyboardListenerCheck::result(readers),
              "No active keyboard event taps reported by macOS.");
    readers.answer = unexpected(KeyboardReaders::Failure::cannotList);
    EXPECT_EQ(KeyboardListenerCheck::result(readers), "macOS could not list keyboard listeners.");
    readers.answer = unexpected(KeyboardReaders::Failure::cannotRead);
    EXPECT_EQ(KeyboardListenerCheck::result(readers), "macOS could not read keyboard listeners.");
}

}  // namespace
}  // namespace vorlo
