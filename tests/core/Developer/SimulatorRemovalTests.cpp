/*
 * Runs the removal of simulator runtimes and devices against a scripted command-line tool, so no
 * real simulator is touched. The fake replays queued answers and records each command with its
 * time-out, while a temporary folder stands in for the downloaded assets and a queue of numbers
 * for the free space on the volume. A runtime removal lists first, deletes, then polls the list
 * until the runtime is gone. A device removal deletes first and then confirms from the list and
 * the folder. The tests compare the whole result and often the number of runs, because a needless
 * delete or poll is an error too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <map>

#include "core/Developer/SimulatorRemoval.hpp"
#include "core/Utilities/VavezClock.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using Gain = VolumeCapacityReader::SettledGain;
constexpr std::int64_t MiB = 1024 * 1024;

// Always returns a filled optional. A tool that could not be launched is scripted as std::nullopt
// instead, which is a different case from a run with a failing exit status.
std::optional<ProcessRunner::Output> output(int status, std::string out = {}, std::string err = {},
                                            bool timedOut = false) {
    ProcessRunner::Output result;
    result.status = status;
    result.stdout_ = std::move(out);
    result.stderr_ = std::move(err);
    result.timedOut = timedOut;
    return result;
}

// A simulator tool that answers each command ("runtime list -j", ...) from a
// queue (the last answer repeats) and records every run with its time-out.
struct FakeSimctl {
    std::map<std::string, std::deque<std::optional<ProcessRunner::Output>>> answers;
    std::vector<std::pair<std::string, double>> runs;
    std::function<void(const std::string&)> onRun;

    // The returned function keeps a pointer to this object, so the fake must outlive it and stay
    // at the same address. Assigning a fresh value to the fake is fine, since that keeps the
    // address.
    SimulatorRemoval::SimctlRunner runner() {
        return [this](const std::vector<std::string>& arguments, double timeout) {
            std::string command;
            for (const std::string& argument : arguments) {
                command += (command.empty() ? "" : " ") + argument;
            }
            // The run is recorded before the hook and the answer, so a command without a scripted
            // answer is counted as well.
            runs.emplace_back(command, timeout);
            // The hook runs before the answer is picked, which lets a test change the disk at the
            // moment a given command is called.
            if (onRun) {
                onRun(command);
            }
            auto& queue = answers[command];
            // A command nobody scripted behaves like a tool that failed to launch. Indexing the
            // map above has created its empty queue.
            if (queue.empty()) {
                return std::optional<ProcessRunner::Output>();
            }
            auto answer = queue.front();
            // Keeping the last answer lets a test script any number of polls. With {A, B} the
            // first run gets A, and the second and all later ones get B.
            if (queue.size() > 1) {
                queue.pop_front();
            }
            return answer;
        };
    }
    int count(const std::string& command) const {
        return static_cast<int>(std::count_if(
            runs.begin(), runs.end(), [&](const auto& run) { return run.first == command; }));
    }
};

// Without a build the key is left out altogether, which is not the same as an empty build string.
std::string runtimeEntry(const std::string& kind, const std::optional<std::string>& build) {
    std::string entry = "{\"kind\":\"" + kind + "\"";
    if (build) {
        entry += ",\"build\":\"" + *build + "\"";
    }
    return entry + "}";
}

class RuntimeRemovalTest : public ::testing::Test {
  protected:
    testing::TempDir dir;
    std::string assets = dir.makeDir("AssetsV2");
    FakeSimctl simctl;
    // Each reading of the free space takes the next value and the last one repeats, as with the
    // tool's answers. A nullopt stands for a reading that failed.
    std::deque<std::optional<std::int64_t>> available{50'000 * MiB};

    // A downloaded runtime asset of `build` below the asset root.
    std::string addDownload(const std::string& name, const std::string& build) {
        const std::string folder = "AssetsV2/com_apple_MobileAsset_iOSSimulatorRuntime/" + name;
        // The 3 MiB payload gives the asset a size that a test can check as a lower bound.
        dir.writeFile(folder + "/payload", 3 * 1024 * 1024);
        dir.writeFile(folder + "/Info.plist",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>MobileAssetProperties</key><dict><key>Build</key><string>" +
                          build + "</string></dict></dict></plist>\n");
        return dir / folder;
    }

    // Scripts a removal that succeeds: the first list names RT, the delete exits with 0, and every
    // later list is an empty object, so the first poll finds the runtime gone.
    void listsThenForgets(const std::string& entry) {
        simctl.answers["runtime list -j"] = {output(0, "{\"RT\":" + entry + "}"), output(0, "{}")};
        simctl.answers["runtime delete RT"] = {output(0)};
    }

    // The tiny interval and the zero duration keep the polling fast. Tests that pass no limit get
    // 180 seconds, which they should never come near, because their scripts end the polling at
    // once.
    SimulatorRuntimeRemoval remove(std::stop_token stop = {},
                                   VavezDuration limit = VavezDuration::seconds(180)) {
        return SimulatorRemoval::removeSimulatorRuntime(
            "RT", simctl.runner(), assets,
            [this]() -> std::optional<std::int64_t> {
                auto value = available.front();
                if (available.size() > 1) {
                    available.pop_front();
                }
                return value;
            },
            0.001, VavezDuration::seconds(0), stop, limit);
    }
};

TEST_F(RuntimeRemovalTest, APatchableRuntimeIsRemovedAndItsFreedSpaceSettles) {
    addDownload("a.asset", "21A100");
    listsThenForgets(runtimeEntry("Patchable Bundle", "21A100x"));
    // The first value is the reading taken as the starting point. The next two agree with each
    // other, so the gain settles at 50,300 - 50,000 = 300 MiB.
    available = {50'000 * MiB, 50'000 * MiB + 300 * MiB, 50'000 * MiB + 300 * MiB};
    SimulatorRuntimeRemoval removal = remove();
    // The download on disk has build "21A100" and the runtime "21A100x". The two must match as a
    // whole and not by prefix, so no download counts as kept.
    EXPECT_EQ(removal, SimulatorRuntimeRemoval::removed(
                           Gain::gained(300 * MiB), RuntimeDownloadAfterRemoval::notKept(), false));
    ASSERT_GE(simctl.runs.size(), 3u);
    // Listing gets 30 seconds but deleting 180; swapping the two would cut off slow deletes.
    EXPECT_EQ(simctl.runs[0], std::make_pair(std::string("runtime list -j"), 30.0));
    EXPECT_EQ(simctl.runs[1], std::make_pair(std::string("runtime delete RT"), 180.0));
}

TEST_F(RuntimeRemovalTest, OlderRuntimesHeldByADownloadAreRefusedWithoutADelete) {
    // The stray space, the lower case and the newline are deliberate: this build must still match
    // the runtime's "21E213". The refusal text quotes the tidy form.
    addDownload("a.asset", " 21e213\n");
    struct Case {
        std::string entry;
        std::string text;
    };
    const Case cases[] = {
        {runtimeEntry("Disk Image", "21E213"),
         "older runtime mounted from Apple's download of build 21E213"},
        {runtimeEntry("Disk Image", std::nullopt),
         "older runtime whose Apple download could not be checked"},
    };
    for (const Case& c : cases) {
        // Starts each case with empty queues and no recorded runs. Otherwise the delete count
        // would include runs from the case before.
        simctl = {};
        listsThenForgets(c.entry);
        EXPECT_EQ(remove(), SimulatorRuntimeRemoval::refused(c.text));
        EXPECT_EQ(simctl.count("runtime delete RT"), 0);
    }
    // Downloads that cannot be read: refused as well.
    simctl = {};
    listsThenForgets(runtimeEntry("Disk Image", "20A1"));
    // The empty plist makes the set of downloads unknown, so even build 20A1, which matches no
    // download, is refused. The file is written only now because the first case above needs a
    // readable set to name its build.
    dir.writeFile("AssetsV2/com_apple_MobileAsset_iOSSimulatorRuntime/bad.asset/Info.plist", "");
    EXPECT_EQ(remove(), SimulatorRuntimeRemoval::refused(
                            "older runtime whose Apple download could not be checked"));
}

TEST_F(RuntimeRemovalTest, FailuresCarryTheirDetail) {
    struct Case {
        std::optional<ProcessRunner::Output> list;
        std::optional<ProcessRunner::Output> deleted;
        std::string text;
    };
    const std::string listed = "{\"RT\":" + runtimeEntry("Patchable", "1") + "}";
    // The rows follow the steps of a removal: reading the list, finding the runtime, launching the
    // delete, then its time-out, exit status and error text. The fifth row exits with 0 yet fails,
    // since a time-out outweighs the status. The last row shows that the tool's own text is
    // trimmed and replaces the general message.
    const Case cases[] = {
        {std::nullopt, output(0), "Could not read simctl runtime list"},
        {output(0, "not json"), output(0), "Could not read simctl runtime list"},
        {output(0, "{\"Other\":{}}"), output(0), "simctl runtime list no longer names the runtime"},
        {output(0, listed), std::nullopt, "Could not launch simctl"},
        {output(0, listed), output(0, "", "", true), "simctl runtime delete timed out after 180s"},
        {output(0, listed), output(1), "simctl runtime delete failed (exit 1)"},
        {output(0, listed), output(1, "", "  Unable to delete: busy \n"), "Unable to delete: busy"},
    };
    for (const Case& c : cases) {
        simctl = {};
        simctl.answers["runtime list -j"] = {c.list};
        simctl.answers["runtime delete RT"] = {c.deleted};
        EXPECT_EQ(remove(), SimulatorRuntimeRemoval::failed(c.text)) << c.text;
    }
}

TEST_F(RuntimeRemovalTest, ARuntimeThatStaysListedFailsAtTheDeadline) {
    // After the first list every poll gets no answer. An unreadable list must not pass for a list
    // without the runtime, so the removal goes on polling and fails.
    simctl.answers["runtime list -j"] = {
        output(0, "{\"RT\":" + runtimeEntry("Patchable", "1") + "}"), std::nullopt};
    simctl.answers["runtime delete RT"] = {output(0)};
    // The limit here is 0.05 seconds to keep the test short; the 180 in the text is fixed wording
    // and does not follow the limit passed in.
    EXPECT_EQ(remove({}, VavezDuration::seconds(0.05)),
              SimulatorRuntimeRemoval::failed("runtime still listed after 180s"));
    // One list comes before the delete, so more than two runs means that at least two polls
    // followed it.
    EXPECT_GT(simctl.count("runtime list -j"), 2);
}

TEST_F(RuntimeRemovalTest, OnceCancelledTheRemoverStopsPollingTheTool) {
    simctl.answers["runtime list -j"] = {
        output(0, "{\"RT\":" + runtimeEntry("Patchable", "1") + "}"), std::nullopt};
    simctl.answers["runtime delete RT"] = {output(0)};
    std::stop_source stop;
    // The stop is requested before the removal begins, so every wait between polls would return at
    // once. A loop that ignored the request would then call the tool without a pause until the
    // limit.
    stop.request_stop();
    const auto started = VavezClock::now();
    SimulatorRuntimeRemoval removal = remove(stop.get_token(), VavezDuration::seconds(30));
    // Five seconds lies far below the 30-second limit, so passing shows that the stop ended the
    // polling and not the deadline.
    EXPECT_LT((VavezClock::now() - started).value, 5.0);
    EXPECT_EQ(removal.kind, SimulatorRuntimeRemoval::Kind::failed);
    // The list before the delete and one poll after it; no back-to-back runs.
    EXPECT_EQ(simctl.count("runtime list -j"), 2);
}

TEST_F(RuntimeRemovalTest, TheDownloadsFateAndAnUnreadableStartingValue) {
    const std::string kept = addDownload("kept.asset", "30A1");
    const std::string goes = addDownload("goes.asset", "30B2");

    // A download that stays: kept with its measured size; free space unknown.
    listsThenForgets(runtimeEntry("Patchable", "30A1"));
    // Without a starting value there is nothing to subtract from, so the gain is unknown. The
    // removal itself still counts as a success.
    available = {std::nullopt};
    SimulatorRuntimeRemoval first = remove();
    ASSERT_EQ(first.kind, SimulatorRuntimeRemoval::Kind::removed);
    EXPECT_EQ(first.freed, Gain::unknown());
    EXPECT_EQ(first.download.kind, RuntimeDownloadAfterRemoval::Kind::kept);
    ASSERT_TRUE(first.download.bytes);
    // A lower bound and not an exact value, because the folder also holds its Info.plist and the
    // size on disk may be rounded up.
    EXPECT_GE(*first.download.bytes, 3 * MiB);

    // A download that macOS takes away during the polling: not kept.
    simctl = {};
    listsThenForgets(runtimeEntry("Patchable", "30B2"));
    // The hook runs at every list command. Once the folder is gone, remove_all finds nothing and
    // returns 0 without an error, so the repeats do no harm.
    simctl.onRun = [&goes](const std::string& command) {
        if (command == "runtime list -j") {
            std::filesystem::remove_all(goes);
        }
    };
    // Equal readings before and after give a gain below the noise floor. That is a result of its
    // own, unlike the unknown gain above, where no comparison was possible.
    available = {1000 * MiB, 1000 * MiB};
    SimulatorRuntimeRemoval second = remove();
    EXPECT_EQ(second, SimulatorRuntimeRemoval::removed(
                          Gain::belowNoiseFloor(), RuntimeDownloadAfterRemoval::notKept(), false));
    EXPECT_TRUE(std::filesystem::exists(kept));

    // A build the download list does not hold: not kept.
    simctl = {};
    simctl.onRun = {};
    // Build 99Z9 matches neither asset, and "kept.asset" is still on disk, so a download of
    // another build must not be reported as this runtime's.
    listsThenForgets(runtimeEntry("Patchable", "99Z9"));
    EXPECT_EQ(remove().download, RuntimeDownloadAfterRemoval::notKept());
}

// --- devices ---------------------------------------------------------------

const std::string udid = "0D6F0E5B-2E0C-4C39-9B0B-6A0B1C2D3E4F";

// When the device is not listed, its runtime still appears with an empty array. The text thus
// stays a valid device list that lacks the device, and is not an unreadable one.
std::optional<ProcessRunner::Output> deviceList(bool listed) {
    return output(0, std::string("{\"devices\":{\"com.apple.iOS-17\":[") +
                         (listed ? "{\"udid\":\"" + udid + "\",\"name\":\"iPhone\"}" : "") + "]}}");
}

// The last field of each case is the exact number of list runs after the delete. A delete that
// exits with 0 is checked up to four times, as "folder stays" shows, while a failed one is checked
// once. That single check turns "Invalid device" into a success when the device is already gone.
// If the tool never started, there is no check at all.
TEST(DeviceRemoval, ConfirmsFromTheListAndTheFolder) {
    struct Case {
        const char* name;
        std::optional<ProcessRunner::Output> deleted;
        std::deque<std::optional<ProcessRunner::Output>> lists;
        bool folderStays;
        SimulatorDeviceRemoval expected;
        int checks;
    };
    const Case cases[] = {
        {"gone at the second check",
         output(0),
         {deviceList(true), deviceList(false)},
         false,
         SimulatorDeviceRemoval::removed(),
         2},
        {"folder stays",
         output(0),
         {deviceList(false)},
         true,
         SimulatorDeviceRemoval::failed(
             CleanFailureReason::unknown,
             "exit 0, but the device is still listed or its folder is still there"),
         4},
        {"failed delete, no error text",
         output(164),
         {deviceList(true)},
         false,
         SimulatorDeviceRemoval::failed(CleanFailureReason::unknown, "exit 164: no error"),
         1},
        {"failed delete of a device already gone",
         output(1, "", "Invalid device"),
         {deviceList(false)},
         false,
         SimulatorDeviceRemoval::removed(),
         1},
        {"licence",
         output(69, "", " Please accept the Xcode license \n"),
         {std::nullopt},
         false,
         SimulatorDeviceRemoval::failed(CleanFailureReason::xcodeLicenseNotAccepted,
                                        "exit 69: Please accept the Xcode license"),
         1},
        {"timed out",
         output(0, "", "", true),
         {deviceList(true)},
         false,
         SimulatorDeviceRemoval::failed(CleanFailureReason::unknown, "timed out after 120s"),
         1},
        {"tool missing",
         std::nullopt,
         {},
         false,
         SimulatorDeviceRemoval::failed(CleanFailureReason::simulatorToolsMissing,
                                        "could not launch simctl"),
         0},
    };
    // Each case gets its own fake, so queues and counts do not carry over.
    for (const Case& c : cases) {
        FakeSimctl simctl;
        simctl.answers["delete " + udid] = {c.deleted};
        // For the missing tool the queue is empty and its expected count is 0, so a stray list run
        // would show up in the count.
        simctl.answers["list devices --json"] = c.lists;
        SimulatorDeviceRemoval removal = SimulatorRemoval::removeSimulatorDevice(
            udid, "/devices/" + udid, simctl.runner(),
            [&c](const std::string&) { return c.folderStays; }, 0.001);
        // The detail is printed on failure because it is the part of the result most likely to
        // differ.
        EXPECT_EQ(removal, c.expected) << c.name << ": " << removal.detail;
        EXPECT_EQ(simctl.count("list devices --json"), c.checks) << c.name;
        // The delete is the first run for a device, with no list before it, and its limit is the
        // 120 seconds named in the time-out text.
        EXPECT_EQ(simctl.runs.front().second, 120.0);
    }
}

}  // namespace
}  // namespace vorlo
