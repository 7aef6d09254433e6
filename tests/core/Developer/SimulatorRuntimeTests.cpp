/*
 * Checks how simulator runtimes are judged, parsed, sorted and matched to the downloads they may
 * be mounted from. The verdict tests fix the order of the rules as well as their wording. The
 * parsing tests build the tool's JSON by hand, with broken entries beside good ones, to show which
 * are dropped and which only lose a field. A thread through all of them is that unknown, given as
 * std::nullopt, is kept apart from an empty set or a count of zero, and that unknown leads to the
 * more careful answer.
 */
#include <gtest/gtest.h>

#include "core/Developer/SimulatorRuntime.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using namespace std::chrono_literals;

namespace {

const auto kNow = *ISO8601Date::parse("2025-06-15T12:00:00Z");

// Writes one member of the runtime list, without a comma around it. The version is also the tail
// of the runtime identifier, so callers pass it with a dash, such as "17-2". The extra text goes
// inside the object and must begin with its own comma; it can add keys or repeat one, such as a
// version with a dot.
std::string entry(const std::string& id, const std::string& version, const std::string& build,
                  const std::string& extra = "") {
    return "\"" + id +
           R"(": {"deletable": true, "runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.iOS-)" +
           version + R"(", "version": ")" + version + R"(", "build": ")" + build +
           R"(", "mountPath": "/Library/Developer/CoreSimulator/Volumes/iOS_)" + build + "\"" +
           extra + "}";
}

// Checks that the text ends with the download sentence and returns what stands before it, so the
// table below need only list the part that varies. The size of 1000 must be the same in both calls
// here, as the sentence contains it.
std::string firstSentence(const std::string& state, std::optional<int> devices,
                          std::optional<bool> xcodeDefault,
                          std::optional<SimulatorRuntime::TimePoint> lastUsed) {
    const std::string recovery =
        "Xcode downloads it again (" + formatBytes(1000) + ") if a simulator needs it.";
    const std::string text =
        SimulatorRuntime::makeSafetyInfo("iOS", "17.2", state, 1000, lastUsed, devices,
                                         xcodeDefault, std::nullopt, kNow)
            .explanation;
    EXPECT_EQ(text.substr(text.size() - recovery.size()), recovery);
    return text.substr(0, text.size() - recovery.size());
}

}  // namespace

TEST(SimulatorRuntime, UsageVerdictChoosesTheFirstRuleThatApplies) {
    struct Case {
        std::string state;
        std::optional<int> devices;
        std::optional<bool> xcodeDefault;
        std::optional<SimulatorRuntime::TimePoint> lastUsed;
        std::string expected;
    };
    // The order of the rules is state, Xcode default, number of devices, then last use. The first
    // row has three devices, is the default and was used just now, yet only its state is reported.
    // An empty state is passed over, as the fourth row shows. For the age, 40 days gives 1 month,
    // and 1 December to 15 June gives 6, the extra 14 days being dropped.
    const Case cases[] = {
        {"Unusable", 3, true, kNow, "Xcode can no longer use this runtime. "},
        {"Booting", 0, false, std::nullopt, "Xcode lists it as booting. "},
        {"Ready", 2, std::nullopt, kNow,
         "Could not check whether Xcode uses it for new simulators. "},
        {"", 2, true, kNow, "Xcode creates new simulators on this runtime. "},
        {"Ready", std::nullopt, false, kNow, "Could not check which simulators use it. "},
        {"Ready", 1, false, kNow, "1 simulator uses it. "},
        {"Ready", 5, false, kNow, "5 simulators use it. "},
        {"Ready", 0, false, std::nullopt, "No simulator uses it. Last use unknown. "},
        {"Ready", 0, false, kNow - 24h * 10,
         "No simulator uses it, but it was used in the last month. "},
        {"Ready", 0, false, kNow - 24h * 40, "No simulator uses it. Last used 1 month ago. "},
        {"Ready", 0, false, *ISO8601Date::parse("2024-12-01T12:00:00Z"),
         "No simulator uses it. Last used 6 months ago. "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstSentence(c.state, c.devices, c.xcodeDefault, c.lastUsed), c.expected);
    }
    // The sentence on device reach comes first and does not replace the usage sentence after it. A
    // size of 0 is still written out in the last sentence.
    const SafetyInfo info = SimulatorRuntime::makeSafetyInfo(
        "iOS", "17.2", "Ready", 0, std::nullopt, 0, false,
        SimulatorRuntime::DeviceReach::only({"iPad Pro", "iPad Air", "iPad mini"}), kNow);
    EXPECT_EQ(info.headline, "iOS 17.2 Runtime");
    EXPECT_EQ(info.level, SafetyLevel::medium);
    EXPECT_EQ(info.explanation,
              "Only runs iPad Pro, iPad Air, and iPad mini simulators. No simulator uses it. Last "
              "use unknown. Xcode downloads it again (" +
                  formatBytes(0) + ") if a simulator needs it.");
    const SafetyInfo general =
        SimulatorRuntime::makeSafetyInfo("iOS", "17.2", "Ready", 0, std::nullopt, 0, false,
                                         SimulatorRuntime::DeviceReach::onlyGeneralRuntime(), kNow);
    // Calling rfind with position 0 can only match at the very start, so the result is 0 exactly
    // when the text begins with this sentence.
    EXPECT_EQ(general.explanation.rfind("The only iOS runtime here that runs most devices. ", 0),
              0u);
}

TEST(SimulatorRuntime, ParsesDeletableRuntimesAndSortsThem) {
    const std::string list =
        "{" +
        entry(
            "A", "17-2", "21C62",
            R"(, "platformIdentifier": "com.apple.platform.iphonesimulator", "version": "17.2", "state": "Ready", "sizeBytes": 5000, "kind": "Disk Image")") +
        "," + entry("B", "17-10", "21X10", R"(, "version": "17.10")") + "," +
        R"("C": {"deletable": true, "runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.tvOS-17-0", "version": "17.0", "build": "21J1", "path": "/p/tv"},)" +
        R"("D": {"deletable": false, "runtimeIdentifier": "x", "version": "1", "build": "b", "mountPath": "/m"},)" +
        R"("E": {"deletable": "yes", "runtimeIdentifier": "x", "version": "1", "build": "b", "mountPath": "/m"},)" +
        R"("F": {"runtimeIdentifier": "x", "version": "1", "build": "b", "mountPath": "/m"},)" +
        R"("G": {"deletable": true, "runtimeIdentifier": "x", "version": "1", "build": "b", "mountPath": "", "path": "/p"},)" +
        R"("H": {"deletable": true, "runtimeIdentifier": "x", "build": "b", "mountPath": "/m"},)" +
        R"("I": 5})";
    // The count is keyed by the full runtime identifier and the Xcode set by build. B is therefore
    // the Xcode default through "21X10", and A gets its 2 devices through "iOS-17-2". The empty
    // set after them means that downloads were checked and none was found.
    const auto runtimes = SimulatorRuntime::parseRuntimeList(
        list, SimulatorRuntime::DeviceCounts{{"com.apple.CoreSimulator.SimRuntime.iOS-17-2", 2}},
        SimulatorRuntime::BuildSet{"21X10"}, SimulatorRuntime::BuildSet{}, {}, kNow);
    ASSERT_EQ(runtimes.size(), 3u);
    // Versions are compared by number with the newest first; as plain text, 17.2 would come before
    // 17.10.
    EXPECT_EQ(runtimes[0].id, "B");  // 17.10 before 17.2
    EXPECT_EQ(runtimes[1].id, "A");
    EXPECT_EQ(runtimes[2].id, "C");  // tvOS after every iOS runtime
    EXPECT_EQ(runtimes[1].platformName, "iOS");
    EXPECT_EQ(runtimes[1].sizeBytes, 5000);
    EXPECT_EQ(runtimes[1].deviceCount, 2);
    EXPECT_EQ(runtimes[1].state, "Ready");
    EXPECT_EQ(runtimes[1].kind, "Disk Image");
    EXPECT_EQ(runtimes[1].locationURL, "/Library/Developer/CoreSimulator/Volumes/iOS_21C62");
    // A is not in the Xcode set, so the rule for the default does not apply and the number of
    // devices is reported.
    EXPECT_EQ(runtimes[1].safetyInfo.explanation.rfind("2 simulators use it. ", 0), 0u);
    EXPECT_EQ(runtimes[0].deviceCount, 0);  // counted, but no device listed under it
    EXPECT_EQ(runtimes[0].safetyInfo.explanation.rfind("Xcode creates new simulators", 0), 0u);
    // A missing size becomes 0 and does not drop the entry.
    EXPECT_EQ(runtimes[2].sizeBytes, 0);
    EXPECT_EQ(runtimes[2].locationURL, "/p/tv");
    EXPECT_EQ(runtimes[2].platformName, "tvOS");

    // Text that is no JSON gives an empty list and not an error, so the caller cannot tell it from
    // a list without runtimes.
    EXPECT_TRUE(SimulatorRuntime::parseRuntimeList("nope", {}, {}, {}, {}, kNow).empty());
    // Without counts and Xcode builds nothing could be checked.
    const auto unchecked =
        SimulatorRuntime::parseRuntimeList("{" + entry("A", "17-2", "21C62") + "}", std::nullopt,
                                           std::nullopt, SimulatorRuntime::BuildSet{}, {}, kNow);
    ASSERT_EQ(unchecked.size(), 1u);
    // The count stays unknown and must not turn into 0, which would read as "No simulator uses
    // it".
    EXPECT_EQ(unchecked[0].deviceCount, std::nullopt);
    // Both facts are unknown here, and the Xcode rule comes first, so its sentence is the one
    // shown.
    EXPECT_EQ(unchecked[0].safetyInfo.explanation.rfind("Could not check whether Xcode", 0), 0u);
}

TEST(SimulatorRuntime, DownloadHoldsAndBuildMatching) {
    EXPECT_TRUE(SimulatorRuntime::isSameBuild(" 21c62\n", "21C62"));
    EXPECT_FALSE(SimulatorRuntime::isSameBuild("21C62", "21C63"));
    // The kind decides before the build and the downloads are looked at, so even unknown downloads
    // do not hold a patchable image.
    EXPECT_FALSE(SimulatorRuntime::isHeldByAppleDownload("Patchable Image", "b", std::nullopt));
    // For other kinds, doubt counts as held: here the downloads are unknown, and in the next check
    // the runtime has no build to compare, which holds it even against an empty set.
    EXPECT_TRUE(SimulatorRuntime::isHeldByAppleDownload("Disk Image", "b", std::nullopt));
    EXPECT_TRUE(SimulatorRuntime::isHeldByAppleDownload("Disk Image", std::nullopt,
                                                        SimulatorRuntime::BuildSet{}));
    EXPECT_TRUE(
        SimulatorRuntime::isHeldByAppleDownload("", "21c62 ", SimulatorRuntime::BuildSet{"21C62"}));
    EXPECT_FALSE(
        SimulatorRuntime::isHeldByAppleDownload("", "21C63", SimulatorRuntime::BuildSet{"21C62"}));
    // A held runtime is not listed; a legacy image never is held.
    const std::string list = "{" + entry("A", "17-2", "21C62") + "," +
                             entry("P", "16-0", "20A1", R"(, "kind": "Patchable Image")") + "}";
    // Downloads are unknown here. A has no kind and so counts as held and is left out, while P is
    // patchable and stays.
    const auto runtimes = SimulatorRuntime::parseRuntimeList(list, {}, {}, std::nullopt, {}, kNow);
    ASSERT_EQ(runtimes.size(), 1u);
    EXPECT_EQ(runtimes[0].id, "P");
}

// A known platform identifier decides even when the runtime identifier says nothing. An unknown
// one is ignored, and the name then comes from the last part of the runtime identifier up to its
// first dash, with xrOS shown as visionOS. Empty parts at the end are skipped, so "a.." gives "a".
TEST(SimulatorRuntime, PlatformNames) {
    EXPECT_EQ(SimulatorRuntime::platformNameFor("com.apple.CoreSimulator.SimRuntime.iOS-17-2",
                                                std::nullopt),
              "iOS");
    EXPECT_EQ(SimulatorRuntime::platformNameFor("com.apple.CoreSimulator.SimRuntime.xrOS-1-0",
                                                std::nullopt),
              "visionOS");
    EXPECT_EQ(SimulatorRuntime::platformNameFor("anything",
                                                std::string("com.apple.platform.watchsimulator")),
              "watchOS");
    EXPECT_EQ(SimulatorRuntime::platformNameFor("a.b.tvOS-17", std::string("other.platform")),
              "tvOS");
    EXPECT_EQ(SimulatorRuntime::platformNameFor("a..", std::nullopt), "a");
}

TEST(SimulatorRuntime, MatchListAndDeviceReach) {
    EXPECT_EQ(
        SimulatorRuntime::xcodeRuntimeBuilds(
            R"({"iphoneos17.2": {"chosenRuntimeBuild": "21C62"}, "x": {"chosenRuntimeBuild": ""}, "y": 3})"),
        (SimulatorRuntime::BuildSet{"21C62"}));
    // If no entry names a build, the answer is unknown and not an empty set. An empty set would
    // claim that Xcode uses none of the runtimes.
    EXPECT_EQ(SimulatorRuntime::xcodeRuntimeBuilds(R"({"x": {}})"), std::nullopt);
    EXPECT_EQ(SimulatorRuntime::xcodeRuntimeBuilds("[]"), std::nullopt);

    // Builds a JSON array of named device types. A count of 2 gives "Device 0" and "Device 1", the
    // names expected further down.
    auto types = [](int count) {
        std::string result = "[";
        for (int i = 0; i < count; ++i) {
            result +=
                std::string(i ? "," : "") + R"({"name": "Device )" + std::to_string(i) + "\"}";
        }
        return result + "]";
    };
    // The types per runtime are chosen around the line between narrow and general. N1 with 2 and
    // W1 with 1 are narrow and get their device names. B1 with 4 and B2 with 9 are both general,
    // so neither is the only one for iOS, and the same goes for T1 and T2 on tvOS. W2 is the one
    // general runtime for watchOS. The last entry has no build and cannot be a key.
    const std::string runtimes = R"({"runtimes": [
        {"buildversion": "N1", "platform": "iOS", "supportedDeviceTypes": )" +
                                 types(2) + R"(},
        {"buildversion": "B1", "platform": "iOS", "supportedDeviceTypes": )" +
                                 types(4) + R"(},
        {"buildversion": "B2", "platform": "iOS", "supportedDeviceTypes": )" +
                                 types(9) + R"(},
        {"buildversion": "W1", "platform": "watchOS", "supportedDeviceTypes": )" +
                                 types(1) + R"(},
        {"buildversion": "W2", "platform": "watchOS", "supportedDeviceTypes": )" +
                                 types(5) + R"(},
        {"buildversion": "T1", "platform": "tvOS", "supportedDeviceTypes": )" +
                                 types(5) + R"(},
        {"buildversion": "T2", "platform": "tvOS", "supportedDeviceTypes": )" +
                                 types(6) + R"(},
        {"platform": "iOS", "supportedDeviceTypes": []}
    ]})";
    const auto reach = SimulatorRuntime::deviceReachByBuild(runtimes);
    // Just N1, W1 and W2 have something to report; general runtimes that have a peer on their
    // platform are left out of the map.
    EXPECT_EQ(reach.size(), 3u);
    EXPECT_EQ(reach.at("N1"), SimulatorRuntime::DeviceReach::only({"Device 0", "Device 1"}));
    EXPECT_EQ(reach.at("W1"), SimulatorRuntime::DeviceReach::only({"Device 0"}));
    EXPECT_EQ(reach.at("W2"), SimulatorRuntime::DeviceReach::onlyGeneralRuntime());
    EXPECT_TRUE(SimulatorRuntime::deviceReachByBuild("{}").empty());
}

TEST(SimulatorRuntime, DownloadsOfTheAssetFolders) {
    vorlo::testing::TempDir dir;
    // A missing root means that there are no downloads, which is a known answer. It must differ
    // from nullopt, because unknown downloads would count as holding a runtime.
    EXPECT_EQ(SimulatorRuntime::downloads(dir / "missing"),
              std::vector<SimulatorRuntime::Download>{});
    auto plist = [](const std::string& build) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>MobileAssetProperties</key><dict><key>Build</key><string>" +
               build + "</string></dict></dict></plist>\n";
    };
    const std::string type = "com_apple_MobileAsset_iOSSimulatorRuntime";
    dir.writeFile("root/" + type + "/a1.asset/Info.plist", plist("21C62"));
    // A plain file beside the asset folders is skipped and does not make the answer unknown.
    dir.writeFile("root/" + type + "/notes.txt", "ignored");
    // This plist is unreadable on purpose: if folders of other asset types were read, the result
    // would be unknown and the checks below would fail.
    dir.writeFile("root/com_apple_MobileAsset_Fonts/x.asset/Info.plist", "not read");
    const auto found = SimulatorRuntime::downloads(dir / "root");
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0].build, "21C62");
    EXPECT_EQ((*found)[0].folder, dir / ("root/" + type + "/a1.asset"));

    // One asset without a build makes the whole answer unknown.
    dir.writeFile("root/" + type + "/a2.asset/Info.plist", plist(""));
    // The first asset can still be read, but a partial list could hide the very build that holds a
    // runtime, so no list is returned at all.
    EXPECT_EQ(SimulatorRuntime::downloads(dir / "root"), std::nullopt);
}
