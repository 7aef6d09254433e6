/*
 * Checks how the text that tmutil prints becomes a list of snapshots, how the stamps in their
 * names become time points, and how the tool is run. Parsing and dates work on literal strings
 * with a time zone of zero offset, so the zone of the machine plays no part. The last test puts
 * shell scripts in the tool's place through the Locations table, whose overrides are shared state
 * and have to be reset at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "core/StorageOverview/LocalSnapshotReader.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
namespace Reader = LocalSnapshotReader;
const Reader::TimeZone utc{std::chrono::seconds(0)};

// Dereferences without a check, so the stamp passed in must be a valid one.
std::chrono::system_clock::time_point at(std::string_view stamp) {
    return *Reader::date(stamp, utc);
}

TEST(LocalSnapshotReader, ParsesSnapshotLinesAndSkipsTheRest) {
    const auto list = Reader::parse(
        "Snapshots for disk /:\n"
        "com.apple.TimeMachine.2024-03-02-101500.local \n"
        "com.apple.TimeMachine.2024-03-01-090000.backup\r\n"
        "\tcom.apple.TimeMachine.2024-03-03-120000.local\n"
        "com.apple.TimeMachine.2024-3-04-120000.local\n",
        utc);
    // Trailing spaces, a carriage return and a leading tab are tolerated. The header line is
    // skipped, and so is the last line, whose month has one digit.
    ASSERT_EQ(list.count(), 3u);
    EXPECT_EQ(list.all[0].name, "com.apple.TimeMachine.2024-03-01-090000.backup");
    EXPECT_EQ(list.all[1].name, "com.apple.TimeMachine.2024-03-02-101500.local");
    EXPECT_EQ(list.all[1].stamp, "2024-03-02-101500");
    // The newest snapshot is kept, and so is the one ending in .backup, which leaves only March 2
    // removable.
    EXPECT_EQ(list.keptStamps(), (std::set<std::string>{"2024-03-03-120000", "2024-03-01-090000"}));
    ASSERT_EQ(list.removable().size(), 1u);
    EXPECT_EQ(list.removable()[0].stamp, "2024-03-02-101500");
    // Exactly 24 hours after the newest snapshot is not yet old; one second more is.
    EXPECT_FALSE(list.newestIsOld(at("2024-03-04-120000")));
    EXPECT_TRUE(list.newestIsOld(at("2024-03-04-120001")));

    const auto empty = Reader::parse("Snapshots for disk /:\n", utc);
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_TRUE(empty.keptStamps().empty());
    EXPECT_FALSE(empty.newestIsOld(at("2024-03-04-120001")));
}

TEST(LocalSnapshotReader, StampsMustNameARealMoment) {
    // Each stamp breaks one rule: a day, month, hour, minute or second out of range, a missing
    // digit, no time at all, or a letter among the digits.
    for (const char* bad : {"2024-02-30-120000", "2024-13-01-120000", "2024-01-00-120000",
                            "2024-01-01-240000", "2024-01-01-126000", "2024-01-01-120060",
                            "2024-1-01-120000", "2024-01-01", "2024-01-01-12000a"}) {
        EXPECT_FALSE(Reader::date(bad, utc)) << bad;
    }
    // In a zone one hour ahead, 23:59:59 is 22:59:59 UTC.
    EXPECT_EQ(Reader::date("2024-02-29-235959", Reader::TimeZone{std::chrono::seconds(3600)}),
              at("2024-02-29-225959"));
}

TEST(LocalSnapshotReader, TheToolRunsThroughTheLocationsTable) {
    testing::TempDir tmp;
    const std::string log = tmp / "calls";
    // The closing exit 0 matters: on a delete call the bracket test is false, and its status would
    // otherwise become the script's own.
    Locations::setOverride("/usr/bin/tmutil",
                           tmp.writeScript("tmutil", "echo \"$@\" >> '" + log +
                                                         "'\n"
                                                         "[ \"$1\" = listlocalsnapshots ] && "
                                                         "echo com.apple.TimeMachine.2024-01-01-"
                                                         "000000.local\nexit 0\n"));
    auto listed = Reader::read();
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->count(), 1u);
    Reader::deleteStamps({"2024-01-01-000000", "2024-01-02-000000"});
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The log gets one line per run, so this also shows that each stamp is deleted by a run of its
    // own, in the order given.
    EXPECT_EQ(text,
              "listlocalsnapshots /\ndeletelocalsnapshots 2024-01-01-000000\n"
              "deletelocalsnapshots 2024-01-02-000000\n");

    Locations::setOverride("/usr/bin/tmutil", tmp.writeScript("failing", "exit 1\n"));
    EXPECT_FALSE(Reader::read());
    Locations::setOverride("/usr/bin/tmutil", tmp / "missing");
    EXPECT_FALSE(Reader::read());
    Locations::resetForTesting();
}

}  // namespace
}  // namespace vorlo
