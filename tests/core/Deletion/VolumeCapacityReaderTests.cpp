/*
 * Tests how volume statistics become size, available and reserved bytes, and how the gain in
 * available bytes over a starting value is judged once it stops moving. For the second part,
 * ScriptedReader plays back gains in order and counts the readings, so a test sees when the
 * waiting ended as well as what it answered. Waits last zero seconds except where a stop request
 * has to cut them short.
 */
#include "core/Deletion/VolumeCapacityReader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using VolumeCapacityReader::SettledGain;
constexpr std::int64_t MiB = 1024 * 1024;
// Large enough that even the lowest gain used, -300 MiB, leaves a positive byte count.
constexpr std::int64_t since = 50'000'000'000;

// A reader that answers the given gains over `since` in turn (nothing = a
// failed reading) and counts its calls.
struct ScriptedReader {
    std::vector<std::optional<std::int64_t>> gains;
    std::size_t calls = 0;
    VolumeCapacityReader::AvailableBytesReader reader() {
        return [this]() -> std::optional<std::int64_t> {
            // at() throws when the script runs out, so one reading too many fails the test. Failed
            // readings are counted too.
            const auto& gain = gains.at(calls++);
            return gain ? std::optional<std::int64_t>(since + *gain) : std::nullopt;
        };
    }
};

TEST(VolumeCapacityReader, ReadsTheVolumeOfAPathAndNothingForAMissingOne) {
    testing::TempDir dir;
    std::optional<VolumeCapacity> capacity = VolumeCapacityReader::read(dir.path());
    ASSERT_TRUE(capacity);
    EXPECT_GT(capacity->totalBytes, 0);
    EXPECT_GE(capacity->availableBytes, 0);
    EXPECT_LE(capacity->availableBytes, capacity->totalBytes);
    EXPECT_EQ(VolumeCapacityReader::read(dir / "missing/below"), std::nullopt);

    // Available above size is held at 0 instead of giving -15. Reserved bytes come off as well: 25
    // - 10 - 5 = 10.
    EXPECT_EQ((VolumeCapacity{10, 25}).usedBytes(), 0);
    EXPECT_EQ((VolumeCapacity{25, 10}).usedBytes(), 15);
    EXPECT_EQ((VolumeCapacity{25, 10, 5}).usedBytes(), 10);
}

// As df counts: used is size minus free (f_blocks - f_bfree), available what
// the user may write (f_bavail); the free blocks kept back from the user are
// reserved, not used.
TEST(VolumeCapacityReader, UsedIsSizeMinusFreeAndTheKeptBackBlocksAreReserved) {
    struct Case {
        const char* name;
        Volumes::Statistics statistics;
        VolumeCapacity expected;
    };
    constexpr std::int64_t GB = 1'000'000'000;
    // Statistics are given as total, available, free. Reserved is free minus available, so 238 -
    // 71 = 167 GB; in the last case 8 - 10 would be -2 and is held at 0.
    const Case cases[] = {
        {"blocks reserved for root",
         {100 * GB, 20 * GB, 25 * GB},
         VolumeCapacity{100 * GB, 20 * GB, 5 * GB}},
        {"held outside by the host",
         {270 * GB, 71 * GB, 238 * GB},
         VolumeCapacity{270 * GB, 71 * GB, 167 * GB}},
        {"nothing kept back", {50 * GB, 10 * GB, 10 * GB}, VolumeCapacity{50 * GB, 10 * GB, 0}},
        {"free below available (never negative)",
         {50 * GB, 10 * GB, 8 * GB},
         VolumeCapacity{50 * GB, 10 * GB, 0}},
    };
    for (const Case& c : cases) {
        const VolumeCapacity capacity = VolumeCapacityReader::capacity(c.statistics);
        EXPECT_EQ(capacity, c.expected) << c.name;
        // The larger of the two counts: with 8 GB free but 10 GB available, used is 50 - 10 = 40
        // GB, not 42.
        EXPECT_EQ(
            capacity.usedBytes(),
            c.statistics.totalBytes - std::max(c.statistics.freeBytes, c.statistics.availableBytes))
            << c.name;
    }
    EXPECT_EQ(VolumeCapacityReader::capacity({270 * GB, 71 * GB, 238 * GB}).usedBytes(), 32 * GB);

    // The live volume agrees with itself: used + available + reserved = size.
    testing::TempDir dir;
    const std::optional<VolumeCapacity> live = VolumeCapacityReader::read(dir.path());
    ASSERT_TRUE(live);
    EXPECT_GE(live->reservedBytes, 0);
    EXPECT_LE(live->usedBytes() + live->availableBytes + live->reservedBytes, live->totalBytes);
}

TEST(VolumeCapacityReader, SettlesWhenTwoConsecutiveGainsAgreeWithinTheFloor) {
    struct Case {
        const char* name;
        std::vector<std::optional<std::int64_t>> gains;
        int attempts;
        SettledGain expected;
        std::size_t readings;
    };
    // The floor is 64 MiB, or 67'108'864 bytes. Neighbouring gains settle only when they differ by
    // less than that, so a step of exactly the floor needs a third reading: 104'857'600 +
    // 67'108'864 = 171'966'464, seen twice. The settled gain is then held against the same floor,
    // but here reaching it is enough: 67'108'864 is gained, one byte less is not.
    const Case cases[] = {
        {"no gain within the floor", {0, 67'108'863}, 10, SettledGain::belowNoiseFloor(), 2},
        {"difference equal to the floor does not settle",
         {100 * MiB, 100 * MiB + 67'108'864, 100 * MiB + 67'108'864},
         10,
         SettledGain::gained(171'966'464),
         3},
        {"negative gain", {-300 * MiB, -300 * MiB}, 10, SettledGain::belowNoiseFloor(), 2},
        {"gain exactly at the floor",
         {67'108'864, 67'108'864},
         10,
         SettledGain::gained(67'108'864),
         2},
        {"gain just below the floor",
         {67'108'863, 67'108'863},
         10,
         SettledGain::belowNoiseFloor(),
         2},
        {"keeps moving", {0, 64 * MiB, 128 * MiB, 192 * MiB}, 4, SettledGain::unknown(), 4},
        {"a failed reading", {0, std::nullopt, 0}, 10, SettledGain::unknown(), 2},
    };
    for (const Case& c : cases) {
        ScriptedReader scripted{c.gains};
        SettledGain result = VolumeCapacityReader::settle(
            since, c.attempts, VavezDuration::seconds(0), scripted.reader());
        EXPECT_EQ(result, c.expected) << c.name;
        // A failed reading ends the run at once and leaves the third gain unread, while gains that
        // keep moving use up all four attempts.
        EXPECT_EQ(scripted.calls, c.readings) << c.name;
    }
    // Both give no figure at all rather than 0.
    EXPECT_EQ(SettledGain::belowNoiseFloor().claimableBytes(), std::nullopt);
    EXPECT_EQ(SettledGain::unknown().claimableBytes(), std::nullopt);
    EXPECT_EQ(SettledGain::gained(5).claimableBytes(), 5);
}

TEST(VolumeCapacityReader, WithoutAStartingValueNothingIsRead) {
    ScriptedReader scripted{{0, 0}};
    // With nothing to subtract from, the answer is unknown before the first reading. Had the two
    // zeros been read, they would have settled as belowNoiseFloor.
    EXPECT_EQ(VolumeCapacityReader::settle(std::nullopt, 10, VavezDuration::seconds(0),
                                           scripted.reader()),
              SettledGain::unknown());
    EXPECT_EQ(scripted.calls, 0u);
}

TEST(VolumeCapacityReader, AStopRequestEndsTheWaitsButNotTheReadings) {
    // Steps of exactly 64 MiB do not settle, so it takes all four readings until the two at 128
    // MiB agree.
    ScriptedReader scripted{{0, 64 * MiB, 128 * MiB, 128 * MiB}};
    std::stop_source stop;
    stop.request_stop();
    const auto started = std::chrono::steady_clock::now();
    std::optional<std::int64_t> gain = VolumeCapacityReader::settledGain(
        since, 10, VavezDuration::seconds(30), scripted.reader(), stop.get_token());
    // Three full waits of 30 seconds between the four readings would take 90 seconds, so this
    // limit holds only if the stop cuts them short.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(gain, 128 * MiB);
    EXPECT_EQ(scripted.calls, 4u);
}

}  // namespace
}  // namespace vorlo
