/*
 * Feeds KeyboardListenerCheck::result with a fake reader source and compares the complete text it
 * returns. The answer is either a list of processes or a failure, and each failure has its own
 * sentence.
 */
#include <gtest/gtest.h>

#include "core/Protection/KeyboardListenerCheck.hpp"
#include "platform/KeyboardReaders/KeyboardReaders.hpp"

namespace vorlo {
namespace {

// Returns whatever the test last put into answer; left alone, that is a successful empty list.
struct FakeReaders final : KeyboardReaders {
    Expected<std::vector<KeyboardReader>, Failure> answer = std::vector<KeyboardReader>{};
    Expected<std::vector<KeyboardReader>, Failure> readers() const override { return answer; }
};

TEST(KeyboardListenerCheckTest, ListsEachProcessOnceByProcessId) {
    FakeReaders readers;
    // PID 900 appears twice and is listed once, the order becomes 37, 412, 900, and the empty name
    // is shown as Process.
    readers.answer =
        std::vector<KeyboardReader>{{900, "keyd"}, {412, ""}, {900, "keyd"}, {37, "Xorg"}};
    EXPECT_EQ(KeyboardListenerCheck::result(readers),
              "Active keyboard listeners. Some may be legitimate.\n"
              "Xorg (PID 37)\nProcess (PID 412)\nkeyd (PID 900)");
}

TEST(KeyboardListenerCheckTest, SaysWhenNothingListensOrWhyTheListCannotBeRead) {
    FakeReaders readers;
    EXPECT_EQ(KeyboardListenerCheck::result(readers),
              "No active keyboard event taps reported by macOS.");
    using Failure = KeyboardReaders::Failure;
    const std::pair<Failure, const char*> failures[] = {
        {Failure::noInputDevices,
         "macOS could not list keyboard listeners: no input devices are readable."},
        {Failure::accessDenied,
         "macOS could not list keyboard listeners: access to the input devices was denied."},
        {Failure::cannotList, "macOS could not list keyboard listeners."},
        {Failure::cannotRead, "macOS could not read keyboard listeners."},
    };
    for (const auto& [failure, text] : failures) {
        // Replaces the list with an error, so a failure cannot be mistaken for "nothing listens".
        readers.answer = unexpected(failure);
        EXPECT_EQ(KeyboardListenerCheck::result(readers), text);
    }
}

}  // namespace
}  // namespace vorlo
