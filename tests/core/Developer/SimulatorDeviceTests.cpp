/*
 * Checks the wording of verdicts on simulator devices and the reading of the tool's JSON device
 * list. Every age is measured against one fixed time, so the expected texts do not depend on the
 * day the tests run. The verdict tests compare whole sentences. The list tests feed raw text to
 * the parser and look at both the devices that could be read and the record of what could not.
 */
#include <gtest/gtest.h>

#include "core/Developer/SimulatorDevice.hpp"
#include "core/Developer/SimulatorDeviceList.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/ISO8601Date.hpp"

using namespace vorlo;
using namespace std::chrono_literals;

namespace {

const auto kDeviceNow = *ISO8601Date::parse("2025-06-15T12:00:00Z");

std::string explanationFor(bool available, std::optional<SimulatorDevice::TimePoint> booted) {
    return SimulatorDevice::makeSafetyInfo(available, booted, "iPhone 15", "iOS 17.2", kDeviceNow)
        .explanation;
}

}  // namespace

TEST(SimulatorDevice, ShutDownVerdictTellsLastUse) {
    const std::string base = "Deletes its apps and data.";
    // The age only changes the first sentence: 20 days falls within the last month, while 40 days
    // makes 1 month.
    EXPECT_EQ(explanationFor(true, kDeviceNow - 24h * 20), "Used in the last month. " + base);
    EXPECT_EQ(explanationFor(true, kDeviceNow - 24h * 40), "Last used 1 month ago. " + base);
    // From 10 April 2024 to 15 June 2025 is 14 full months and 5 days, and the days left over are
    // dropped.
    EXPECT_EQ(explanationFor(true, *ISO8601Date::parse("2024-04-10T12:00:00Z")),
              "Last used 14 months ago. " + base);
    EXPECT_EQ(explanationFor(true, std::nullopt), "Last use unknown. " + base);
    // A last boot three days in the future, as a wrong clock could give, reads as recent use and
    // not as a negative age.
    EXPECT_EQ(explanationFor(true, kDeviceNow + 24h * 3), "Used in the last month. " + base);
    // Availability comes before age: the device was booted a day ago, yet the text does not
    // mention it.
    EXPECT_EQ(explanationFor(false, kDeviceNow - 24h),
              "Xcode can no longer run this device. " + base);

    // Even 900 days without use leaves the level at medium; age never raises or lowers it in these
    // cases.
    const SafetyInfo info = SimulatorDevice::makeSafetyInfo(true, kDeviceNow - 24h * 900,
                                                            "iPhone 15", "iOS 17.2", kDeviceNow);
    EXPECT_EQ(info.level, SafetyLevel::medium);
    EXPECT_EQ(info.headline, "iPhone 15 \u00B7 iOS 17.2");
    EXPECT_EQ(info.recoverySteps, "");
    EXPECT_EQ(info.reinstallCommand, std::nullopt);
}

TEST(SimulatorDevice, RunningVerdictAndFormattedSize) {
    EXPECT_EQ(SimulatorDevice::runningSafetyInfo("A", "iOS 17.2", true).explanation,
              "Running now, so it can't be removed. Shut it down in Simulator, then scan again.");
    const SafetyInfo busy = SimulatorDevice::runningSafetyInfo("A", "iOS 17.2", false);
    EXPECT_EQ(busy.explanation, "Busy right now, so it can't be removed. Scan again in a moment.");
    EXPECT_EQ(busy.level, SafetyLevel::medium);

    SimulatorDevice device{*UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
                           "A",
                           "iOS 17.2",
                           true,
                           std::nullopt,
                           std::nullopt,
                           "/d",
                           false,
                           busy};
    EXPECT_EQ(device.formattedSize(), "Calculating\u2026");
    // An absent size and a size of 0 differ: the first is still being calculated, the second is a
    // result and is formatted like any other.
    device.sizeOnDisk = 0;
    EXPECT_EQ(device.formattedSize(), formatBytes(0));
}

TEST(SimulatorDeviceList, RejectsWhatIsNoDeviceList) {
    // Valid JSON is not enough: the root must be an object, and its "devices" must be an object
    // too, so an array there is refused.
    for (const char* text : {"not json", "[1,2]", "{\"other\":{}}", "{\"devices\":[]}", ""}) {
        EXPECT_EQ(SimulatorDeviceList::parse(text), std::nullopt) << text;
    }
}

TEST(SimulatorDeviceList, ReadsDevicesCountsAndUnreadableRuntimes) {
    const auto list = SimulatorDeviceList::parse(R"({"devices": {
        "rt.obj": {"udid": "x"},
        "rt.mixed": [{"udid": "AAAA-1", "state": "Shutdown", "name": "One",
                      "lastBootedAt": "2024-05-01T10:20:30Z", "dataPath": "/d/1/data"},
                     7,
                     {"udid": 12, "isAvailable": false,
                      "lastBootedAt": "2024-05-01T10:20:30.123Z"}],
        "rt.empty": []
    }, "extra": true})");
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->countsByRuntime.at("rt.obj"), 0);
    // The count covers all three elements, the bare 7 included, though only two become devices
    // below. The gap between 3 and 2 is why the runtime is also marked unreadable.
    EXPECT_EQ(list->countsByRuntime.at("rt.mixed"), 3);
    EXPECT_EQ(list->countsByRuntime.at("rt.empty"), 0);
    EXPECT_EQ(list->unreadableRuntimes, (std::set<std::string>{"rt.obj", "rt.mixed"}));
    EXPECT_TRUE(list->devicesByRuntime.at("rt.obj").empty());

    const auto& devices = list->devicesByRuntime.at("rt.mixed");
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].udid, "AAAA-1");
    EXPECT_EQ(devices[0].state, "Shutdown");
    EXPECT_TRUE(devices[0].isAvailable);
    EXPECT_EQ(devices[0].lastBootedAt, ISO8601Date::parse("2024-05-01T10:20:30Z"));
    EXPECT_EQ(devices[0].dataPath, "/d/1/data");
    EXPECT_EQ(devices[1].udid, std::nullopt);  // a number is no UDID
    EXPECT_EQ(devices[1].state, "");
    EXPECT_FALSE(devices[1].isAvailable);
    EXPECT_EQ(devices[1].lastBootedAt, std::nullopt);  // fractions of a second are refused

    // The lookup ignores letter case: the list holds "AAAA-1".
    EXPECT_TRUE(list->contains("aaaa-1"));
    EXPECT_FALSE(list->contains("aaaa-2"));
}
