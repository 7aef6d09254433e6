/*
 * Checks how DevScanner turns the simulator tool's answers into devices, sizes and runtimes. The
 * fixture below puts device folders under a temporary home and scripts the tool with recorded
 * answers, while simctlRuns() tells which commands were really run. A DeviceListingOnce holds one
 * answer of the tool, and device and runtime discovery both read from it, so a shared listing
 * means one run. Folders, answers and exclusions have to be in place before a discovery starts,
 * because it reads them as it goes. Some tests skip the tool and hand an output straight to the
 * parsing functions.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/Developer/DevScanFixture.hpp"
#include "core/Developer/DevScanner.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/ISO8601Date.hpp"

using namespace vorlo;
namespace fs = std::filesystem;

namespace {

// These identifiers also occur in the recorded listing, so a change here has to be made in the
// recording as well.
const char* const kPhone = "11111111-1111-4111-8111-111111111111";
const char* const kPhonePro = "22222222-2222-4222-8222-222222222222";
const char* const kPad = "33333333-3333-4333-8333-333333333333";
// Gets a folder under OtherSet only, outside the devices folder, so a discovery must not report
// it.
const char* const kOther = "44444444-4444-4444-8444-444444444444";
const char* const kWatch = "55555555-5555-4555-8555-555555555555";
const char* const kTV = "66666666-6666-4666-8666-666666666666";

// Keeps making the folders apart from installing the tool's answers, because one test needs a tool
// that would list devices while the devices folder is absent.
class DevScannerSimulators : public vorlo::testing::DevScanFixture {
  protected:
    // Asks the scanner for the folder instead of spelling it out, so expected paths follow the
    // same rule as the discovered ones.
    std::string devices() const { return DevScanner::devicesRoot(home); }

    // The recorded answer of the simulator tool with this fixture's folders.
    std::string recorded(const std::string& name) const {
        // The recording needs this run's temporary paths filled in: a device counts as ours when
        // its folder lies inside devices(), and a fixed path from the recording would fail that
        // check.
        return recordedSimctl(name, devices(), root / "OtherSet",
                              root / "system/CoreSimulator/Volumes", home);
    }

    // Gives each device a single small file, which the size tests see as 1024 bytes. A second file
    // here would change their expected numbers.
    void makeDeviceFolders() {
        for (const char* udid : {kPhone, kPhonePro, kPad, kWatch, kTV}) {
            root.writeFile(
                "home/Library/Developer/CoreSimulator/Devices/" + std::string(udid) + "/data/file",
                "x");
        }
        // Stands outside devices(), so the device of the other set has a real folder and is still
        // left out because of where it lies.
        root.makeDir(std::string("OtherSet/") + kOther + "/data");
    }

    // The name picks both the recording and the command it answers. A test may call simctlAnswers
    // afterwards to replace one answer, as the tests with failing commands do.
    void installRecordedSimctl() {
        installSimctl();
        for (const char* name :
             {"list-devices", "runtime-list", "runtime-match-list", "list-runtimes"}) {
            // recorded() fills in the paths at this moment, so the installed answer belongs to
            // this test's own folders.
            simctlAnswers(name, recorded(name));
        }
    }

    // Takes the state as a whole key and value fragment, not as a bare value, because a device
    // list may hold it as an integer or as a string and both forms are tested.
    std::string devicePlist(const std::string& state, const std::string& extra = "") {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + state +
               extra + "</dict></plist>\n";
    }
};

// The text has upper-case hex digits, which is why it can be compared with folder names such as
// AAAAAAAA-1111-4111-8111-111111111111.
std::string udidOf(const SimulatorDevice& device) {
    return device.id.uuidString();
}

}  // namespace

// With the known prefix, the first dash after it becomes a space and later ones become dots:
// iOS-17-2-1 gives "iOS 17.2.1". Without the prefix all dashes become spaces, so iOS-17-2 gives
// "iOS 17 2". An empty identifier still needs a label that can be shown.
TEST_F(DevScannerSimulators, RuntimeVersionLabels) {
    const std::pair<const char*, const char*> cases[] = {
        {"com.apple.CoreSimulator.SimRuntime.iOS-17-2", "iOS 17.2"},
        {"com.apple.CoreSimulator.SimRuntime.watchOS-10-2", "watchOS 10.2"},
        {"com.apple.CoreSimulator.SimRuntime.iOS-17-2-1", "iOS 17.2.1"},
        {"com.apple.CoreSimulator.SimRuntime.xrOS", "xrOS"},
        {"iOS-17-2", "iOS 17 2"},
        {"", "Unknown runtime"},
    };
    for (const auto& [identifier, label] : cases) {
        EXPECT_EQ(DevScanner::runtimeVersionLabel(identifier), label) << identifier;
    }
}

TEST_F(DevScannerSimulators, TheListingSortsDevicesAndLeavesOutWhatItCannotPlace) {
    // The folders must come first: with no devices folder the discovery returns before it asks the
    // tool.
    makeDeviceFolders();
    installRecordedSimctl();
    auto listing = DevScanner::DeviceListingOnce::live();
    const auto found = DevScanner::discoverSimulatorsWithoutSizes(ScanAccess::full, *listing);

    // Five devices have folders here. The phone and the watch are shut down, two more are running
    // or busy, and the TV is dropped.
    ASSERT_EQ(found.shutdown.size(), 2u);
    const SimulatorDevice& phone = found.shutdown[0];
    EXPECT_EQ(udidOf(phone), kPhone);
    EXPECT_EQ(phone.deviceName, "iPhone 15");  // the first of the two listings
    EXPECT_EQ(phone.runtimeVersion, "iOS 17.2");
    EXPECT_EQ(phone.folderURL, devices() + "/" + kPhone);
    EXPECT_EQ(phone.lastBootedAt, ISO8601Date::parse("2024-01-10T10:00:00Z"));
    // Discovery leaves the size unset rather than zero, so "not measured yet" differs from
    // "measured as nothing". The size jobs fill it in later.
    EXPECT_EQ(phone.sizeOnDisk, std::nullopt);
    EXPECT_FALSE(phone.isSelected);
    EXPECT_EQ(phone.safetyInfo.headline, "iPhone 15 \u00B7 iOS 17.2");
    // rfind with position 0 can match at the very start only, so a result of 0 means "begins
    // with". The rest of the text is left open.
    EXPECT_EQ(phone.safetyInfo.explanation.rfind("Last used ", 0), 0u);

    const SimulatorDevice& watch = found.shutdown[1];
    EXPECT_EQ(udidOf(watch), kWatch);
    EXPECT_EQ(watch.folderURL, devices() + "/" + kWatch);  // no data path: the UDID's folder
    EXPECT_EQ(watch.safetyInfo.explanation,
              "Xcode can no longer run this device. Deletes its apps and data.");

    // The Apple TV's runtime lists a non-device, so its devices are left out;
    // the device of another device set and the broken entries never come.
    ASSERT_EQ(found.running.size(), 2u);
    // Running and busy devices share this list, which keeps both out of the shut-down ones. Their
    // explanations tell them apart.
    EXPECT_EQ(udidOf(found.running[0]), kPhonePro);
    EXPECT_EQ(found.running[0].safetyInfo.explanation.rfind("Running now", 0), 0u);
    EXPECT_EQ(udidOf(found.running[1]), kPad);
    EXPECT_EQ(found.running[1].safetyInfo.explanation.rfind("Busy right now", 0), 0u);

    // One listing run served the discovery; asking again runs nothing.
    EXPECT_EQ(simctlRuns(), std::vector<std::string>{"list devices -j"});
    listing->output();
    EXPECT_EQ(simctlRuns().size(), 1u);

    // A device folder excluded from scans is not offered next time.
    ASSERT_TRUE(ExcludedPathsStore::write(devices() + "/" + kPhone, "iPhone",
                                          std::chrono::system_clock::now()));
    // A new DeviceListingOnce asks the tool again and gets the same answer, so the missing phone
    // can only come from the exclusion written above.
    const auto again = DevScanner::discoverSimulatorsWithoutSizes(
        ScanAccess::full, *DevScanner::DeviceListingOnce::live());
    ASSERT_EQ(again.shutdown.size(), 1u);
    EXPECT_EQ(udidOf(again.shutdown[0]), kWatch);
}

// The tool is installed and would list devices, so the empty run log shows that the folder check
// comes before the command.
TEST_F(DevScannerSimulators, WithoutADevicesFolderTheToolIsNotAsked) {
    installRecordedSimctl();
    const auto found = DevScanner::discoverSimulatorsWithoutSizes(
        ScanAccess::full, *DevScanner::DeviceListingOnce::live());
    EXPECT_TRUE(found.shutdown.empty());
    EXPECT_TRUE(found.running.empty());
    EXPECT_TRUE(simctlRuns().empty());
}

// Covers the fallback that reads device.plist files when the tool gave no answer in time. Integer
// 1 and the string "Shutdown" count as shut down, integer 3 as running, and "Creating" as busy.
TEST_F(DevScannerSimulators, OnlyATimedOutListingFallsBackToThePropertyLists) {
    // This local path hides the fixture member of the same name, hence this->root wherever files
    // are written.
    const std::string root = devices();
    const std::string a = "AAAAAAAA-1111-4111-8111-111111111111";
    const std::string b = "BBBBBBBB-2222-4222-8222-222222222222";
    const std::string c = "CCCCCCCC-3333-4333-8333-333333333333";
    const std::string d = "DDDDDDDD-4444-4444-8444-444444444444";
    const std::string e = "EEEEEEEE-5555-4555-8555-555555555555";
    const std::string base = "home/Library/Developer/CoreSimulator/Devices/";
    this->root.writeFile(base + a + "/device.plist",
                         devicePlist("<key>state</key><integer>1</integer>",
                                     "<key>name</key><string>Old Phone</string>"
                                     "<key>runtime</key><string>com.apple.CoreSimulator."
                                     "SimRuntime.iOS-16-4</string>"
                                     "<key>lastBootedAt</key><date>2024-05-01T10:20:30Z</date>"));
    // Has neither name nor runtime, so the listing must fill in "Simulator" as the device name.
    this->root.writeFile(base + b + "/device.plist",
                         devicePlist("<key>state</key><integer>3</integer>"));
    this->root.writeFile(base + c + "/device.plist",
                         devicePlist("<key>state</key><string>Creating</string>"));
    // Lying in the "unavailable" subfolder is what marks this device as not available. Its date is
    // a bare number of seconds counted from 2001-01-01 UTC: 978307200 + 700000000 = 1678307200 in
    // Unix time, which is 2023-03-08T20:26:40Z.
    this->root.writeFile(base + "unavailable/" + d + "/device.plist",
                         devicePlist("<key>state</key><string>Shutdown</string>",
                                     "<key>lastBootedAt</key><real>700000000</real>"));
    this->root.makeDir(base + e);  // no device.plist
    // The list itself is readable and says shut down, so the folder name, which is no UUID, is the
    // reason it is left out.
    this->root.writeFile(base + "not-a-device/device.plist",
                         devicePlist("<key>state</key><integer>1</integer>"));

    // The output goes straight to simulatorListing, so a timeout is tested without waiting for
    // one.
    ProcessRunner::Output timedOut;
    timedOut.timedOut = true;
    const auto found = DevScanner::simulatorListing(timedOut, root);
    ASSERT_EQ(found.shutdown.size(), 2u);
    EXPECT_EQ(udidOf(found.shutdown[0]), a);
    EXPECT_EQ(found.shutdown[0].deviceName, "Old Phone");
    EXPECT_EQ(found.shutdown[0].runtimeVersion, "iOS 16.4");
    EXPECT_EQ(found.shutdown[0].lastBootedAt, ISO8601Date::parse("2024-05-01T10:20:30Z"));
    EXPECT_TRUE(found.shutdown[0].isAvailable);
    EXPECT_EQ(udidOf(found.shutdown[1]), d);
    EXPECT_FALSE(found.shutdown[1].isAvailable);
    EXPECT_EQ(found.shutdown[1].runtimeVersion, "Unknown runtime");
    EXPECT_EQ(found.shutdown[1].lastBootedAt, ISO8601Date::parse("2023-03-08T20:26:40Z"));
    EXPECT_EQ(found.shutdown[1].safetyInfo.explanation.rfind("Xcode can no longer run", 0), 0u);
    ASSERT_EQ(found.running.size(), 2u);
    EXPECT_EQ(found.running[0].deviceName, "Simulator");
    EXPECT_EQ(found.running[0].safetyInfo.explanation.rfind("Running now", 0), 0u);
    EXPECT_EQ(found.running[1].safetyInfo.explanation.rfind("Busy right now", 0), 0u);

    // A failing tool or garbage gives no devices, even with the lists there.
    ProcessRunner::Output failed;
    // Three ways to have no usable listing: a failing exit status, text that is not JSON, and no
    // output at all. The property lists written above are still there, so empty results show that
    // these cases do not use the fallback.
    failed.status = 1;
    ProcessRunner::Output garbage;
    garbage.stdout_ = "not json";
    for (const auto& output :
         {std::optional<ProcessRunner::Output>(failed),
          std::optional<ProcessRunner::Output>(garbage), std::optional<ProcessRunner::Output>()}) {
        const auto none = DevScanner::simulatorListing(output, root);
        EXPECT_TRUE(none.shutdown.empty());
        EXPECT_TRUE(none.running.empty());
    }
}

// A bad date must cost the device its date and nothing more, while an unreadable file must cost
// the list that one device and no others.
TEST_F(DevScannerSimulators, DevicePropertyListsWithHostileValuesNeverCrashTheListing) {
    const std::string root = devices();
    const std::string base = "home/Library/Developer/CoreSimulator/Devices/";
    // 1e300 seconds, and -1e300 for the next device, lie far beyond what a clock's time point can
    // hold. Converting such a double to an integer is undefined in C++, so the range has to be
    // checked first, on both sides.
    const std::string far = "AAAAAAAA-1111-4111-8111-111111111111";
    const std::string early = "BBBBBBBB-2222-4222-8222-222222222222";
    // The file for this device is built with an explicit length of 35 bytes, NUL included. Without
    // the length the string would end at the NUL and the parser would just see a cut-off file.
    const std::string hostile = "CCCCCCCC-3333-4333-8333-333333333333";
    this->root.writeFile(base + far + "/device.plist",
                         devicePlist("<key>state</key><integer>1</integer>",
                                     "<key>lastBootedAt</key><real>1e300</real>"));
    this->root.writeFile(base + early + "/device.plist",
                         devicePlist("<key>state</key><integer>1</integer>",
                                     "<key>lastBootedAt</key><real>-1e300</real>"));
    // A NUL inside a string makes the parser abort: the file reads as unreadable.
    this->root.writeFile(base + hostile + "/device.plist",
                         std::string("<plist><string>a\0b</string></plist>", 35));
    ProcessRunner::Output timedOut;
    timedOut.timedOut = true;
    const auto found = DevScanner::simulatorListing(timedOut, root);
    // Both devices with impossible dates are still offered. The one with the unreadable list
    // appears in neither result.
    ASSERT_EQ(found.shutdown.size(), 2u);
    for (const auto& device : found.shutdown) {
        EXPECT_FALSE(device.lastBootedAt.has_value()) << udidOf(device);
    }
    EXPECT_TRUE(found.running.empty());
}

// Feeds the parser the same listing twice. If the slash were simply joined on again, the prefix
// would end in two slashes and no device folder would match it.
TEST_F(DevScannerSimulators, ContainmentIgnoresATrailingSlashOfTheDevicesFolder) {
    makeDeviceFolders();
    const std::string json = recorded("list-devices");
    const auto plain = DevScanner::parseSimulatorList(json, devices());
    const auto slashed = DevScanner::parseSimulatorList(json, devices() + "/");
    // Both results are optional, and this guards the dereferences below.
    ASSERT_TRUE(plain && slashed);
    EXPECT_EQ(plain->shutdown, slashed->shutdown);
    EXPECT_EQ(plain->running, slashed->running);
    // Valid JSON of the wrong shape gives no result at all, which callers can tell from a listing
    // without devices.
    EXPECT_EQ(DevScanner::parseSimulatorList("[]", devices()), std::nullopt);
}

// Eight threads ask at nearly the same time. One of them must trigger the run and the others must
// wait for its answer, not start their own.
TEST_F(DevScannerSimulators, TheDeviceListingRunsOnceForEveryAsker) {
    std::atomic<int> runs{0};
    DevScanner::DeviceListingOnce once([&runs] {
        ++runs;
        // Keeps the first run going long enough for other threads to ask meanwhile. Without the
        // pause they might all find a finished answer and the waiting would go untested.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ProcessRunner::Output output;
        output.stdout_ = "listing";
        return std::optional<ProcessRunner::Output>(output);
    });
    std::vector<std::jthread> askers;
    std::atomic<int> answers{0};
    for (int i = 0; i < 8; ++i) {
        askers.emplace_back([&] {
            if (once.output()->stdout_ == "listing") {
                ++answers;
            }
        });
    }
    // Destroying a jthread joins it, so both counters are final below. It also has to happen
    // before the end of the scope: answers is declared after askers and would be destroyed first,
    // while threads could still be using it.
    askers.clear();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(answers, 8);
}

// Tries both ways to get sizes: runSimulatorSizeJobs reports them as events, and sized() returns
// the devices with sizeOnDisk filled in.
TEST_F(DevScannerSimulators, DevicesAreSizedAndAMissingSizeIsZero) {
    makeDeviceFolders();
    SimulatorDevice measured{
        *UUID::fromString(kPhone), "A",   "iOS 17.2",  true, std::nullopt, std::nullopt,
        devices() + "/" + kPhone,  false, SafetyInfo{}};
    SimulatorDevice unmeasurable = measured;
    // A copy needs its own id, since a size event names its device by id alone.
    unmeasurable.id = *UUID::fromString(kPad);
    unmeasurable.folderURL = root.makeDir("unmeasurable");
    vorlo::testing::EventLog events;
    DeveloperScanContinuation continuation(events.onEvent());
    DevScanner::runSimulatorSizeJobs({measured, unmeasurable}, continuation, {});
    const auto sizes = events.all<DeveloperScanEvents::SimulatorSizeResolved>();
    // The device without a measurable size gets an event too. Were it left out, a receiver could
    // not tell it from one still being measured.
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].id, measured.id);
    EXPECT_EQ(sizes[0].sizeBytes, 1024);
    EXPECT_EQ(sizes[1].sizeBytes, 0);

    const auto running = DevScanner::sized({measured, unmeasurable});
    EXPECT_EQ(running[0].sizeOnDisk, 1024);
    EXPECT_EQ(running[1].sizeOnDisk, 0);
}

TEST_F(DevScannerSimulators, RuntimesAreJudgedAndExclusionsApplied) {
    makeDeviceFolders();
    installRecordedSimctl();
    // The system keeps the tvOS runtime through an asset download.
    root.writeFile(
        "system/AssetsV2/com_apple_MobileAsset_appleTVOSSimulatorRuntime/a.asset/Info.plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>MobileAssetProperties"
        "</key><dict><key>Build</key><string>21J353</string></dict></dict></plist>");
    // A fixed time keeps texts that depend on the age of a runtime the same on any day.
    const auto now = *ISO8601Date::parse("2025-06-15T12:00:00Z");
    auto listing = DevScanner::DeviceListingOnce::live();
    const auto runtimes = DevScanner::discoverSimulatorRuntimes(now, true, *listing);
    // The tvOS runtime is missing because the asset written above carries its build. The stream
    // test writes no such asset and gets four runtimes.
    ASSERT_EQ(runtimes.size(), 3u);
    EXPECT_EQ(runtimes[0].version, "17.2");
    EXPECT_EQ(runtimes[0].deviceCount, 7);
    // 16.4 is an iOS runtime too, but it runs just two models, so 17.2 still counts as the only
    // one for most devices. The size goes through formatBytes so that the test does not depend on
    // its format.
    EXPECT_EQ(runtimes[0].safetyInfo.explanation,
              "The only iOS runtime here that runs most devices. Xcode creates new simulators on "
              "this runtime. Xcode downloads it again (" +
                  formatBytes(7340032000) + ") if a simulator needs it.");
    EXPECT_EQ(runtimes[1].version, "16.4");
    EXPECT_EQ(runtimes[1].deviceCount, 0);
    EXPECT_EQ(runtimes[1].safetyInfo.explanation.rfind(
                  "Only runs iPhone 8 and iPhone SE (2nd generation) simulators. No simulator uses "
                  "it. Last use unknown. ",
                  0),
              0u);
    EXPECT_EQ(runtimes[2].platformName, "watchOS");
    EXPECT_EQ(runtimes[2].safetyInfo.explanation.rfind("1 simulator uses it. ", 0), 0u);
    // The device listing was run once for both discoveries' sake.
    const auto runs = simctlRuns();
    EXPECT_EQ(std::count(runs.begin(), runs.end(), "list devices -j"), 1);

    // Exclusions: one by the same build under another identifier, one by a
    // path from before runtimes had a list of their own.
    SimulatorRuntime watch = runtimes[2];
    watch.id = "ANOTHER-IMAGE";
    // With a different id, the build alone can exclude this runtime. Lower case and the
    // surrounding blanks show that builds are matched regardless of both.
    watch.build = " 21s364\n";
    ASSERT_TRUE(ExcludedSimulatorRuntimesStore::write(watch, now));
    const std::string legacy = root / "system/CoreSimulator/Volumes/iOS_20E247";
    ASSERT_TRUE(ExcludedPathsStore::write(legacy, "iOS 16.4", now));
    // This discovery also writes: it moves the old path entry to the runtime list, which the two
    // checks further down look for.
    const auto remaining = DevScanner::discoverSimulatorRuntimes(now, true, *listing);
    ASSERT_EQ(remaining.size(), 1u);
    EXPECT_EQ(remaining[0].version, "17.2");
    EXPECT_TRUE(
        ExcludedSimulatorRuntimesStore::isExcluded("AAAAAAAA-0000-4000-8000-000000000002", "x"));
    // The path entry is gone after the move, so the exclusion lives in one place and can be undone
    // there.
    EXPECT_FALSE(ExcludedPathsStore::contains(legacy));

    // A location inside an excluded folder that is no mount folder of its
    // build is dropped, and nothing is migrated.
    ASSERT_TRUE(ExcludedPathsStore::write(root / "system/CoreSimulator", "All", now));
    EXPECT_TRUE(DevScanner::discoverSimulatorRuntimes(now, true, *listing).empty());
    // The build passed here is a dummy, so a true answer could only come from a stored id.
    EXPECT_FALSE(
        ExcludedSimulatorRuntimesStore::isExcluded("AAAAAAAA-0000-4000-8000-000000000001", "none"));
}

TEST_F(DevScannerSimulators, RuntimeDiscoveryStopsEarlyWhenItCannotGoOn) {
    installRecordedSimctl();
    // A listing without output, so nothing in this test depends on devices.
    DevScanner::DeviceListingOnce listing([] { return std::optional<ProcessRunner::Output>(); });
    const auto now = std::chrono::system_clock::now();
    // With false as the second argument the discovery must return before any command, which the
    // empty run log confirms.
    EXPECT_TRUE(DevScanner::discoverSimulatorRuntimes(now, false, listing).empty());
    EXPECT_TRUE(simctlRuns().empty());

    // The body is valid JSON, so it is the exit status of 1 that stops the discovery. One logged
    // command means that the match list was not asked for afterwards.
    simctlAnswers("runtime-list", "{}", 1);
    EXPECT_TRUE(DevScanner::discoverSimulatorRuntimes(now, true, listing).empty());
    EXPECT_EQ(simctlRuns(), std::vector<std::string>{"runtime list -j"});
}

TEST_F(DevScannerSimulators, WithoutXcodeNoRuntimeIsXcodesDefault) {
    installRecordedSimctl();
    // Replaces one of the recorded answers with a failure. The runtime list still works, so
    // runtimes must be found all the same.
    simctlAnswers("runtime-match-list", "", 1);
    DevScanner::DeviceListingOnce listing([] { return std::optional<ProcessRunner::Output>(); });
    const auto runtimes =
        DevScanner::discoverSimulatorRuntimes(std::chrono::system_clock::now(), true, listing);
    // Without this check an empty result would let the loop below pass without testing anything.
    ASSERT_FALSE(runtimes.empty());
    for (const auto& runtime : runtimes) {
        // Not Xcode's default, and (no device list) the device count is unknown.
        EXPECT_NE(runtime.safetyInfo.explanation.find("Could not check which simulators use it. "),
                  std::string::npos)
            << runtime.safetyInfo.explanation;
    }
}
