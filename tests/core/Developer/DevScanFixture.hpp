/*
 * Gives each scanner test its own small machine and undoes it afterwards. SetUp first resets the
 * process-wide stores and caches, then points them at files inside temporary folders, and TearDown
 * removes those redirections again. By default no simulator tool is found; a test that wants one
 * installs a shell script that answers from files and logs its runs, either with its own answers
 * or with the recorded set. EventLog is independent of this and collects what a scan stream
 * delivers, under a lock, since callbacks may come from another thread.
 */
#pragma once

// A fixture home for the developer scanner's tests: HOME, the data and
// configuration folders and the user defaults point into a temporary folder,
// the disk-usage tool and the simulator tool are fakes, and the explanation
// database is a small one of the test's own.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/Developer/DeveloperScanEvent.hpp"
#include "core/Developer/ExcludedSimulatorRuntimesStore.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Safety/ExplanationDatabase.hpp"
#include "core/Safety/UserOverridesStore.hpp"
#include "core/Utilities/DeveloperDirectory.hpp"
#include "core/Utilities/Simctl.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/FakeDiskUsage.hpp"
#include "support/TempDir.hpp"

namespace vorlo::testing {

// Collects a stream's events; `finished` after the finish callback ran.
struct EventLog {
    // Guards both members below. Reading them directly takes no lock, so that should wait until
    // the stream has finished.
    std::mutex lock;
    std::vector<DeveloperScanEvent> events;
    // A count and not a flag, so that a test can notice a stream that finishes twice.
    int finishCount = 0;

    // The callback keeps a pointer to this log, so the log must outlive the stream it is given to
    // and must not be moved meanwhile.
    DeveloperScanContinuation::OnEvent onEvent() {
        return [this](DeveloperScanEvent event) {
            std::lock_guard guard(lock);
            events.push_back(std::move(event));
        };
    }
    DeveloperScanContinuation::OnFinish onFinish() {
        return [this] {
            std::lock_guard guard(lock);
            ++finishCount;
        };
    }
    // Picks the events that hold the given alternative of the variant, in order of arrival. The
    // values are copied under the lock, so the result stays valid while more events come in.
    template <typename Case>
    std::vector<Case> all() {
        std::lock_guard guard(lock);
        std::vector<Case> result;
        for (const auto& event : events) {
            if (const auto* value = std::get_if<Case>(&event)) {
                result.push_back(*value);
            }
        }
        return result;
    }
};

class DevScanFixture : public ::testing::Test {
  protected:
    // The base state for every test. Resets come first, so that nothing cached by an earlier test
    // survives into the new locations.
    void SetUp() override {
        Locations::resetForTesting();
        Simctl::resetForTesting();
        DeveloperDirectory::resetForTesting();
        ExcludedPathsStore::resetForTesting();
        ExcludedSimulatorRuntimesStore::resetForTesting();
        UserOverridesStore::resetForTesting();
        DeletionSafetyPolicy::resetForTesting();
        // Entries with a known tag for the kinds of item the tests look at. "target" and
        // "maven-target" are separate keys, so Rust and Maven output can be told apart by their
        // explanation.
        resources.writeFile("explanations.json", R"([
          {"key": "npm-cache", "display_name": "npm Cache", "tag": "safe",
           "explanation": "Downloaded packages npm keeps."},
          {"key": "cargo", "display_name": "Cargo Registry", "tag": "safe",
           "explanation": "Crates Cargo downloaded."},
          {"key": "gradle-global-cache", "display_name": "Gradle Cache", "tag": "safe",
           "explanation": "Gradle's downloads."},
          {"key": "DerivedData", "display_name": "Xcode Derived Data", "tag": "safe",
           "explanation": "Build products of Xcode."},
          {"key": "xcode-archives", "display_name": "Xcode Archives", "tag": "medium",
           "explanation": "App archives you built."},
          {"key": "old-cli-versions", "display_name": "Old Versions", "tag": "safe",
           "explanation": "Versions no longer in use."},
          {"key": "node_modules", "display_name": "Dependencies", "tag": "safe",
           "explanation": "Installed packages."},
          {"key": "target", "display_name": "Rust build", "tag": "safe",
           "explanation": "Cargo build output."},
          {"key": "maven-target", "display_name": "Maven build", "tag": "safe",
           "explanation": "Maven build output."},
          {"key": "android-ndk-version", "display_name": "Android NDK", "tag": "medium",
           "explanation": "One version of the Android NDK."},
          {"key": "terraform-plugins", "display_name": "Terraform plugins", "tag": "medium",
           "explanation": "Providers."}
        ])");
        Bundle::setResourcesDirectoryForTesting(resources.path());
        // An empty list, not a missing value: the languages are fixed to none, so the host's
        // settings have no influence on the texts.
        Bundle::setPreferredLanguagesForTesting(std::vector<std::string>{});
        // Comes after the resources folder is set, so the next use of the database loads the small
        // file written above.
        ExplanationDatabase::resetForTesting();
        defaults = std::make_shared<UserDefaults>(root / "defaults.json");
        UserDefaults::setStandardForTesting(defaults);
        // The fake tool is written into the tools folder, apart from root, so it does not turn up
        // among the scanned files.
        duLog = installFakeDiskUsage(tools);
        // No developer tools and no simulator tool unless a test installs one.
        Locations::setOverride("/usr/bin/xcode-select", root / "absent/xcode-select");
        Locations::setOverride("/usr/bin/xcrun", root / "absent/xcrun");
        // The tool gets an entry of its own although its framework folder is redirected just
        // below, so a test can swap the tool alone.
        Locations::setOverride(kFrameworkSimctl, root / "absent/simctl");
        Locations::setOverride("/Library/Developer/PrivateFrameworks/CoreSimulator.framework",
                               root / "system/CoreSimulator.framework");
        Locations::setOverride("/Library/Developer/CoreSimulator", root / "system/CoreSimulator");
        Locations::setOverride("/Library/Developer/CoreSimulator/Volumes",
                               root / "system/CoreSimulator/Volumes");
        Locations::setOverride("/System/Library/AssetsV2", root / "system/AssetsV2");
    }

    // Clears the redirections while the temporary folders still exist, since the members are
    // destroyed only after this returns. The database is reset after the resources folder is given
    // back, so none of the test's entries linger.
    void TearDown() override {
        UserDefaults::setStandardForTesting(nullptr);
        Bundle::setPreferredLanguagesForTesting(std::nullopt);
        Bundle::setResourcesDirectoryForTesting(std::nullopt);
        ExplanationDatabase::resetForTesting();
        Locations::resetForTesting();
        Simctl::resetForTesting();
        DeveloperDirectory::resetForTesting();
    }

  public:
    // The simulator tool's recorded answer `name` (tests/fixtures/simctl) with
    // its placeholders filled in: the devices folder, another device set, the
    // runtime volumes and the home folder.
    static std::string recordedSimctl(const std::string& name, const std::string& devices,
                                      const std::string& other, const std::string& volumes,
                                      const std::string& home) {
        // If the recording cannot be opened, the text stays empty and no error is raised here. The
        // failure then shows up where the answer is parsed.
        std::ifstream in(std::string(GLIMBROOK_FIXTURES_DIR) + "/simctl/" + name + ".json");
        std::stringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        const std::pair<const char*, const std::string*> fills[] = {{"__DEVICES__", &devices},
                                                                    {"__OTHER__", &other},
                                                                    {"__VOLUMES__", &volumes},
                                                                    {"__HOME__", &home}};
        // The pairs are applied one after another to the whole text, so a later placeholder is
        // also replaced inside a value put in earlier.
        for (const auto& [placeholder, value] : fills) {
            const std::string from = placeholder;
            // The search goes on behind the inserted value. With "/h" for "__HOME__" found at 0 it
            // resumes at 2, so a value that contained its own placeholder would not loop forever.
            for (auto at = json.find(from); at != std::string::npos;
                 at = json.find(from, at + value->size())) {
                json.replace(at, from.size(), *value);
            }
        }
        return json;
    }

  protected:
    // The devices of the recorded answers in this home's devices folder, and
    // the simulator tool answering with the recordings.
    void installRecordedSimctl(const std::string& other, const std::string& volumes) {
        const std::string devices = home + "/Library/Developer/CoreSimulator/Devices";
        for (const char* udid :
             {"11111111-1111-4111-8111-111111111111", "22222222-2222-4222-8222-222222222222",
              "33333333-3333-4333-8333-333333333333", "55555555-5555-4555-8555-555555555555"}) {
            // The path is relative to root and therefore starts with "home/". It names the same
            // folder as the variable above, which the recorded answers refer to by its full path.
            root.writeFile(
                "home/Library/Developer/CoreSimulator/Devices/" + std::string(udid) + "/data/f",
                "x");
        }
        installSimctl();
        for (const char* name :
             {"list-devices", "runtime-list", "runtime-match-list", "list-runtimes"}) {
            // The recordings are named like the arguments joined by "-", which is how the script
            // looks them up: "runtime match list -j" is answered from "runtime-match-list.json".
            simctlAnswers(name, recordedSimctl(name, devices, other, volumes, home));
        }
    }

    // A fake simulator tool answering from files in `simctl/`: for arguments
    // "a b -j" it prints simctl/a-b.json and exits with simctl/a-b.status
    // (0 when missing). Every run is appended to simctl/runs.log.
    void installSimctl() {
        const std::string dir = tools.makeDir("simctl");
        // The arguments are logged before any answer is looked up, so failing and unknown calls
        // are recorded too. A call without an answer file prints nothing and still succeeds, so a
        // forgotten answer looks like empty output and not like an error.
        const std::string script = tools.writeScript("simctl-tool", R"(
dir=')" + dir + R"('
echo "$*" >> "$dir/runs.log"
name=$(echo "$*" | sed 's/ -j$//; s/ /-/g')
[ -f "$dir/$name.json" ] && cat "$dir/$name.json"
if [ -f "$dir/$name.status" ]; then exit $(cat "$dir/$name.status"); fi
exit 0
)");
        // Takes the place of the absent path that SetUp registered.
        Locations::setOverride(kFrameworkSimctl, script);
    }
    // Takes the arguments already joined by "-" and without "-j", for example "list-devices". A
    // status of 0 needs no file, because the script exits with 0 when it finds none.
    void simctlAnswers(const std::string& arguments, const std::string& json, int status = 0) {
        tools.writeFile("simctl/" + arguments + ".json", json);
        if (status != 0) {
            tools.writeFile("simctl/" + arguments + ".status", std::to_string(status));
        }
    }
    // One entry per run in call order, with the arguments as they were passed, "-j" included. The
    // list is empty if the tool never ran.
    std::vector<std::string> simctlRuns() const {
        std::vector<std::string> runs;
        std::ifstream in(tools / "simctl/runs.log");
        for (std::string line; std::getline(in, line);) {
            runs.push_back(line);
        }
        return runs;
    }

    static constexpr const char* kFrameworkSimctl =
        "/Library/Developer/PrivateFrameworks/CoreSimulator.framework/Resources/bin/simctl";

    // The order of these members matters. The home folder is made inside root, and the environment
    // values are built from both. Destruction runs backwards, so the variables are restored before
    // the folders are removed.
    TempDir root;
    TempDir tools;
    TempDir resources;
    std::string home = root.makeDir("home");
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv dataEnv{"XDG_DATA_HOME", root / "data"};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", root / "config"};
    // Shared with the global standard defaults during a test, so a test can inspect or change the
    // very object the code under test uses.
    std::shared_ptr<UserDefaults> defaults;
    std::string duLog;
};

}  // namespace vorlo::testing
