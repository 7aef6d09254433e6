#include "platform/Sha256/Sha256.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace vorlo;

// A copy taken part-way goes on from the bytes fed so far, and the two
// computations no longer touch each other.
TEST(Sha256, ACopyGoesOnFromTheBytesFedSoFar) {
    const std::string head(100'000, 'h');
    Sha256 original;
    original.update(head.data(), head.size());
    Sha256 copy(original);
    original.update("one", 3);
    copy.update("other", 5);
    EXPECT_EQ(Sha256::hex(original.finish()), Sha256::hex(Sha256::of(head + "one")));
    EXPECT_EQ(Sha256::hex(copy.finish()), Sha256::hex(Sha256::of(head + "other")));
}
