/*
 * Runs the measurer over a small directory tree in a temporary folder and checks the events it
 * sends. The fixture lays out a home, another user and a Steam library, and its measure helper
 * collects the whole stream before handing it back. The tests then look at the order of events, at
 * which bytes end up as folders or as loose files, and at what limited access leaves out.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>

#include "core/StorageOverview/EverythingElseMeasurer.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;
using Event = EverythingElseMeasureEvent;

// Paths as the walk reports them (in the overview's one form).
std::string n(const std::string& path) {
    // Folder paths are compared through this, while root URLs are compared as they were requested.
    return OverviewSizedItem::normalized(path);
}

// A disk root with a home, another user, and a Steam library beside them.
class MeasurerTest : public ::testing::Test {
  protected:
    MeasurerTest() {
        tmp.writeFile("Users/me/Library/Caches/com.a/data", std::int64_t{10000});
        tmp.writeFile("Users/me/Library/Caches/loose.bin", std::int64_t{1});
        tmp.writeFile("Users/me/big/blob", std::int64_t{500000});
        // Points at 500,000 bytes outside Caches; following it would show up in the loose byte
        // count. The writes above have already created the folder it goes in.
        fs::create_symlink(tmp / "Users/me/big", tmp / "Users/me/Library/Caches/link");
        tmp.writeFile("Users/me/.cache/x", std::int64_t{3000});
        // Hidden like .cache, but it must not appear in the hidden-children result.
        tmp.writeFile("Users/me/.Trash/y", std::int64_t{3000});
        tmp.writeFile("Users/me/Documents/Report/file", std::int64_t{2000});
        tmp.writeFile("Users/me/Library/Mail/V10/mail", std::int64_t{7000});
        tmp.writeFile("Users/me/Library/Preferences/p.plist", std::int64_t{100});
        tmp.writeFile("Users/anna/file", std::int64_t{100});
        tmp.writeFile("Steam/steamapps/common/Game/data", std::int64_t{4000});
        // 20 and 100 sort differently as text and as numbers, which the order check on the games
        // relies on. The folder Other is never created, yet its manifest still counts.
        tmp.writeFile("Steam/steamapps/appmanifest_20.acf",
                      "\"appid\" \"20\"\n\"name\" \"Twenty\"\n\"installdir\" \"Game\"\n");
        tmp.writeFile("Steam/steamapps/appmanifest_100.acf",
                      "\"appid\" \"100\"\n\"name\" \"Hundred\"\n\"installdir\" \"Other\"\n");
    }

    std::vector<Event> measure(ScanAccess access) {
        EverythingElseMeasurer::Environment environment;
        // Both paths name the same folder once normalized, so the later check can tell that the
        // first tool wins.
        environment.pairedTools = [this](const std::string& home) {
            EXPECT_EQ(home, tmp / "Users/me");
            return std::vector<std::pair<std::string, std::string>>{{home + "/.bun/", "bun"},
                                                                    {home + "/.bun", "other"}};
        };
        EverythingElseMeasurer measurer(environment);
        EverythingElseMeasurer::Request request;
        request.access = access;
        request.home = tmp / "Users/me";
        // Libraries and the users folder are set here so that results come from the temporary tree
        // and not from the machine running the test.
        request.steamLibraries = std::vector<std::string>{tmp / "Steam"};
        request.usersFolder = tmp / "Users";
        request.readsSystemVolume = false;
        std::mutex lock;
        std::vector<Event> events;
        auto stream = measurer.measureStream(request, [&](Event event) {
            // Roots can be measured side by side, so each append takes the lock.
            std::lock_guard guard(lock);
            events.push_back(std::move(event));
        });
        // The callback holds references to lock and events, so the stream must have ended before
        // this function returns.
        stream->wait();
        return events;
    }

    // Drops progress events, which can fall between the others, so the order of the rest can be
    // compared.
    static std::vector<Event> results(const std::vector<Event>& events) {
        std::vector<Event> kept;
        for (const auto& event : events) {
            if (!std::holds_alternative<Event::Progress>(event.value)) {
                kept.push_back(event);
            }
        }
        return kept;
    }

    // Returns a pointer into events, valid as long as that vector is, or null if the root has no
    // result. It takes the first match on the URL alone: home is planned twice, and this finds the
    // hidden-children root, which comes first.
    static const EverythingElseMeasuredRoot* measured(const std::vector<Event>& events,
                                                      const std::string& url) {
        for (const auto& event : events) {
            if (auto* m = std::get_if<Event::Measured>(&event.value);
                m && m->result.root.url == url) {
                return &m->result;
            }
        }
        return nullptr;
    }

    testing::TempDir tmp;
};

TEST_F(MeasurerTest, RootsAreReportedInPlanOrderWithTheirFolders) {
    const auto events = measure(ScanAccess::full);
    ASSERT_FALSE(events.empty());
    const auto* planned = std::get_if<Event::Planned>(&events[0].value);
    ASSERT_TRUE(planned);
    // Other users: the shared users folder has no "Shared" here, so only anna.
    EXPECT_EQ(planned->roots.back().url, tmp / "Users/anna");

    const auto* tools = std::get_if<Event::CommandLineTools>(&events[1].value);
    ASSERT_TRUE(tools);
    EXPECT_EQ(tools->tools,
              (std::map<std::string, std::string>{{n(tmp / "Users/me/.bun"), "bun"}}));

    // One result (skip or measure) per planned root, in plan order.
    std::vector<std::string> order;
    for (const auto& event : results(events)) {
        if (auto* s = std::get_if<Event::Skipped>(&event.value)) {
            // With full access, a root that isn't on disk is skipped without being locked.
            EXPECT_FALSE(s->locked);
            order.push_back(s->root.url);
        } else if (auto* m = std::get_if<Event::Measured>(&event.value)) {
            order.push_back(m->result.root.url);
        }
    }
    std::vector<std::string> plan;
    for (const auto& root : planned->roots) {
        plan.push_back(root.url);
    }
    EXPECT_EQ(order, plan);

    const auto* caches = measured(events, tmp / "Users/me/Library/Caches");
    ASSERT_TRUE(caches);
    ASSERT_EQ(caches->folders.size(), 1u);
    EXPECT_EQ(caches->folders[0].path, n(tmp / "Users/me/Library/Caches/com.a"));
    EXPECT_EQ(caches->folders[0].bytes,
              FolderSizing::directoryByteSize(tmp / "Users/me/Library/Caches/com.a"));
    struct stat loose {};
    struct stat link {};
    // The link needs lstat, since stat would follow it to big. The one-byte file still takes up
    // whole blocks, counted in units of 512.
    ASSERT_EQ(::stat((tmp / "Users/me/Library/Caches/loose.bin").c_str(), &loose), 0);
    ASSERT_EQ(::lstat((tmp / "Users/me/Library/Caches/link").c_str(), &link), 0);
    // The file counts its allocated blocks; the link only itself.
    EXPECT_EQ(caches->looseFileBytes, loose.st_blocks * 512 + link.st_size);

    const auto* hidden = measured(events, tmp / "Users/me");
    ASSERT_TRUE(hidden);
    ASSERT_EQ(hidden->root.kind.value, EverythingElseMeasureRoot::Kind::Case::hiddenChildren);
    ASSERT_EQ(hidden->folders.size(), 1u);
    EXPECT_EQ(hidden->folders[0].path, n(tmp / "Users/me/.cache"));
    EXPECT_EQ(hidden->looseFileBytes, 0);

    // Mail is measured whole, so its bytes arrive as one sum with no folders.
    const auto* mail = measured(events, tmp / "Users/me/Library/Mail");
    ASSERT_TRUE(mail);
    EXPECT_TRUE(mail->folders.empty());
    EXPECT_EQ(mail->looseFileBytes, FolderSizing::directoryByteSize(tmp / "Users/me/Library/Mail"));

    const auto* library = measured(events, tmp / "Users/me/Library");
    ASSERT_TRUE(library);
    ASSERT_EQ(library->folders.size(), 1u);  // Caches and Mail are measured elsewhere
    EXPECT_EQ(library->folders[0].path, n(tmp / "Users/me/Library/Preferences"));

    // The Steam games follow their common folder's result, manifests by name.
    // Another root still being measured may report its progress in between.
    const std::string common = tmp / "Steam/steamapps/common";
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (auto* m = std::get_if<Event::Measured>(&events[i].value);
            m && m->result.root.url == common) {
            std::size_t next = i + 1;
            // Progress alone may stand between the folder and its games; any other event here
            // fails the type check below.
            while (next < events.size() &&
                   std::holds_alternative<Event::Progress>(events[next].value)) {
                ++next;
            }
            ASSERT_LT(next, events.size());
            auto* games = std::get_if<Event::SteamGames>(&events[next].value);
            ASSERT_TRUE(games);
            ASSERT_EQ(games->games.size(), 2u);
            // appmanifest_100 comes before appmanifest_20, as 1 sorts before 2.
            EXPECT_EQ(games->games[0].appID, "100");
            EXPECT_EQ(games->games[1].installPath, n(common + "/Game"));
        }
    }
}

TEST_F(MeasurerTest, LimitedAccessSkipsLockedRootsUnread) {
    const auto events = measure(ScanAccess::limited);
    // Starts false so that a missing event for Library fails the test as well as an unlocked one.
    bool sawLockedLibrary = false;
    for (const auto& event : events) {
        if (auto* s = std::get_if<Event::Skipped>(&event.value)) {
            if (s->root.url == tmp / "Users/me/Library") {
                sawLockedLibrary = s->locked;
            }
            if (s->root.url == tmp / "Users/me/Library/Mail") {
                EXPECT_TRUE(s->locked);
            }
        }
    }
    EXPECT_TRUE(sawLockedLibrary);
    // The locked Mail root gives no result, but Caches does, although the Library root around it
    // is locked.
    EXPECT_FALSE(measured(events, tmp / "Users/me/Library/Mail"));
    EXPECT_TRUE(measured(events, tmp / "Users/me/Library/Caches"));
}

TEST(EverythingElseMeasurerStatic, SystemVolumeFigureAndGamesOutsideSteamapps) {
    testing::TempDir tmp;
    // The manifest lies inside common, and the parent folder isn't called steamapps; no games come
    // from it.
    tmp.writeFile("x/common/appmanifest_1.acf",
                  "\"appid\" \"1\"\n\"name\" \"a\"\n\"installdir\" \"b\"\n");
    EXPECT_TRUE(EverythingElseMeasurer::steamGames(tmp / "x/common").empty());
    EXPECT_FALSE(EverythingElseMeasurer::parseSystemVolumeUsedBytes("not a plist"));
}

}  // namespace
}  // namespace vorlo
