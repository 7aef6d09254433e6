/*
 * Drives the preference that switches the file managers' uninstall entry on and off, with its
 * status file and entries kept in a temporary folder. A change runs as a coroutine: it writes the
 * status dictionary, then awaits the flush that the fixture supplies, which installs or removes
 * the entry files. Nothing is finished until the manual actor has been run, so set() spawns the
 * change and drains the actor. A test must call make() before set(), since the preference doesn't
 * exist until then.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Screens/Shell/FileManagerServiceEntries.hpp"
#include "core/Screens/Shell/FinderServicePreference.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A preference over a services-status file of the test, whose flush writes
// the file managers' entries into the test's data folder (or fails).
class FinderServicePreferenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // shared() is asked for only on the main thread; elsewhere null is kept and put back at
        // the end.
        previous = MainActor::isOnMainThread() ? &MainActor::shared() : nullptr;
        MainActor::setShared(&actor);
    }
    void TearDown() override {
        // The scope goes first and the actor is drained after it, while the preference and the
        // other members are still alive. The shared pointer is restored last; left as it was, it
        // would point to a destroyed actor.
        scope.reset();
        actor.runUntilIdle();
        MainActor::setShared(previous);
    }
    FinderServicePreference& make() {
        preference = std::make_unique<FinderServicePreference>(
            status, key, [this](bool enabled) -> MainTask<bool> {
                // Counted before the suspension, so a flush is seen even if it later fails. The
                // captured this lives in the closure, not in the coroutine's frame, so the closure
                // must outlive the suspended flush that reads flushWorks afterwards.
                ++flushes;
                // The desktop answers on a later turn.
                co_await yieldToMainActor();
                // With flushWorks false the && stops here, so apply() isn't called and the flush
                // reports failure without touching the entry files.
                co_return flushWorks&& FileManagerServiceEntries::apply(enabled, executable,
                                                                        entries);
            });
        return *preference;
    }
    void set(bool enabled) {
        scope->spawn(preference->setEnabled(enabled));
        actor.runUntilIdle();
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Declared first because the paths below are built from it in their own initialisers, which
    // run in order of declaration.
    TempDir dir;
    ManualMainActor actor;
    MainActor* previous = nullptr;
    std::unique_ptr<TaskScope> scope = std::make_unique<TaskScope>();
    UserDefaults status{dir / "pbs.json"};
    std::string key = FinderServicePreference::statusKey("local.glimbrook.vavez.orvell.app");
    // The space in "My Apps" makes an unquoted path in an entry fail the checks.
    std::string executable = dir / "My Apps/Glimbrook.app/Contents/MacOS/Glimbrook";
    std::vector<std::string> entries = {
        dir / "data/kio/servicemenus/local.glimbrook.vavez.orvell.app.uninstall.desktop",
        dir / "data/nautilus/scripts/Uninstall with Glimbrook",
        dir / "data/nemo/actions/local.glimbrook.vavez.orvell.app.uninstall.nemo_action"};
    bool flushWorks = true;
    int flushes = 0;
    // Declared last and so destroyed first, before the members that its flush reads.
    std::unique_ptr<FinderServicePreference> preference;
};

TEST_F(FinderServicePreferenceTest, SwitchingOnWritesTheEntryAndInstallsTheFileManagerEntries) {
    EXPECT_EQ(key,
              "local.glimbrook.vavez.orvell.app - Uninstall with Glimbrook - uninstallWithVorlo");
    // Another service is already in the dictionary, so the write must merge its key instead of
    // replacing the whole object.
    status.set(FinderServicePreference::statusDictionaryKey,
               {{"org.other - Other - other", {{"enabled_context_menu", true}}}});
    auto& preference = make();
    EXPECT_FALSE(preference.isEnabled());

    set(true);
    EXPECT_TRUE(preference.isEnabled());
    EXPECT_FALSE(preference.isApplying());
    EXPECT_FALSE(preference.flushFailed());
    const auto written = *status.object(FinderServicePreference::statusDictionaryKey);
    EXPECT_EQ(written.at(key), FinderServicePreference::entry(true));
    EXPECT_TRUE(written.contains("org.other - Other - other")) << "other services stay";
    for (const auto& entry : entries) {
        EXPECT_TRUE(fs::is_regular_file(entry)) << entry;
    }
    // Each entry hands the selection to this executable, quoted.
    EXPECT_NE(read(entries[0]).find("Exec=\"" + executable + "\" %U"), std::string::npos);
    // The single quotes keep the path with its space as one word, and "$@" passes each selected
    // file on as one argument.
    EXPECT_NE(read(entries[1]).find("exec '" + executable + "' \"$@\""), std::string::npos);
    EXPECT_TRUE((fs::status(entries[1]).permissions() & fs::perms::owner_exec) != fs::perms::none);

    set(false);
    EXPECT_FALSE(preference.isEnabled());
    // Switching off keeps the key and turns both enabled flags to false; the presentation modes
    // stay true.
    const auto off = status.object(FinderServicePreference::statusDictionaryKey)->at(key);
    EXPECT_EQ(off.at("enabled_context_menu"), false);
    EXPECT_EQ(off.at("enabled_services_menu"), false);
    EXPECT_EQ(off.at("presentation_modes"),
              nlohmann::json({{"ContextMenu", true}, {"ServicesMenu", true}}));
    for (const auto& entry : entries) {
        EXPECT_FALSE(fs::exists(entry)) << entry;
    }
}

TEST_F(FinderServicePreferenceTest, OnlyTheContextMenuFlagIsRead) {
    // The flag must be the JSON boolean true: the number 1 and a bare string in place of the
    // object read as off, and an enabled services menu doesn't make up for it.
    const struct {
        nlohmann::json status;
        bool enabled;
    } cases[] = {
        {nlohmann::json::object(), false},
        {{{key, "on"}}, false},
        {{{key, {{"enabled_services_menu", true}}}}, false},
        {{{key, {{"enabled_context_menu", 1}, {"enabled_services_menu", true}}}}, false},
        {{{key, {{"enabled_context_menu", true}}}}, true},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(FinderServicePreference::isEnabled(item.status, key), item.enabled)
            << item.status.dump();
    }
    EXPECT_FALSE(FinderServicePreference::isEnabled(std::nullopt, key));
}

TEST_F(FinderServicePreferenceTest, AFailedFlushKeepsTheWrittenStateAndASecondChangeWaits) {
    flushWorks = false;
    auto& preference = make();
    // Both changes are spawned before the actor runs, so the second arrives while the first is
    // still waiting for its flush. The failed flush doesn't roll back the first change, so the
    // preference still reads as enabled.
    scope->spawn(preference.setEnabled(true));
    scope->spawn(preference.setEnabled(false));
    actor.runUntilIdle();
    EXPECT_EQ(flushes, 1) << "the change made while one applies is dropped";
    EXPECT_TRUE(preference.flushFailed());
    EXPECT_TRUE(preference.isEnabled());
    EXPECT_FALSE(preference.isApplying());
}

TEST_F(FinderServicePreferenceTest, SwitchingOffLeavesWhatIsNotTheAppsOwnEntry) {
    // A folder stands where the script would be. It is empty, so a plain std::filesystem::remove
    // would delete it; it must survive while the preference still ends up off.
    fs::create_directories(entries[1]);
    auto& preference = make();
    set(false);
    EXPECT_TRUE(fs::is_directory(entries[1]));
    EXPECT_FALSE(preference.isEnabled());
}

}  // namespace
}  // namespace vorlo
