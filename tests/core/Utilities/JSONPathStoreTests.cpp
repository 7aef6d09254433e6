/*
 * Exercises a JSON file of path-keyed entries through real files in a temporary data home, along
 * with the folder lookup and the date format it relies on. Most store tests follow one path: put a
 * file in place or start without one, read or update through a store, then inspect the raw text or
 * open a second store, which knows only what reached the disk. Damaged files, failed writes,
 * links, threads and child processes are each set against that path. The environment variable must
 * be set before a store is made, since the store's location comes from it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/Utilities/AppSupportFolder.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "core/Utilities/JSONPathStore.hpp"
#include "core/Utilities/TestHost.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/UUID/UUID.hpp"
#include "support/ChildProcesses.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using vorlo::JSONPathStore;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

struct Note {
    std::string reason;
    std::chrono::system_clock::time_point addedAt;
    bool operator==(const Note&) const = default;
};

// This and from_json are found by argument-dependent lookup, so they have to stay in the same
// namespace as Note.
void to_json(nlohmann::json& json, const Note& note) {
    json = {{"reason", note.reason}, {"addedAt", vorlo::ISO8601Date::format(note.addedAt)}};
}
// at() throws when a member is missing, and that is how an entry without a date gets rejected
// instead of being read with a default one.
void from_json(const nlohmann::json& json, Note& note) {
    note.reason = json.at("reason").get<std::string>();
    note.addedAt = vorlo::ISO8601Date::fromJSON(json.at("addedAt"));
}

// A whole second, because format drops fractions: with one, a note read back from the file would
// not equal the note that was saved.
const auto kDate = *vorlo::ISO8601Date::parse("2025-01-31T08:15:00Z");

// Recognises the copies by the ".damaged-" in their names and returns full paths that can be read
// directly. Directory order is unspecified, so callers check the count before they use the first.
std::vector<std::string> damagedCopies(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// A data folder in a fixture: XDG_DATA_HOME points into a temporary folder.
struct DataFolder : ::testing::Test {
    // Declaration order matters: env and the paths are built from dir, and members are destroyed
    // in reverse, so the variable's guard ends before the folder it points to.
    TempDir dir;
    ScopedEnv env{"XDG_DATA_HOME", dir / "share"};
    std::string folder = dir / "share/local.glimbrook.vavez.orvell.app";
    std::string file = folder + "/notes.json";

    std::map<std::string, Note> readAll(JSONPathStore<Note>& store) {
        // The lambda's plain auto return type yields a copy of the map, so the result can be used
        // after read has returned, without a reference into the store.
        return store.read([](const auto& entries) { return entries; });
    }
};

}  // namespace

TEST(AppSupportFolder, IsTheAppFolderInTheDataHome) {
    TempDir home;
    ScopedEnv homeEnv("HOME", home.path());
    {
        // A relative XDG_DATA_HOME counts as unset, so the lookup falls back to .local/share under
        // HOME.
        ScopedEnv unset("XDG_DATA_HOME", "relative/is/ignored");
        EXPECT_EQ(vorlo::AppSupportFolder::url(),
                  home / ".local/share/local.glimbrook.vavez.orvell.app");
    }
    // The trailing slash must not be doubled in the result.
    ScopedEnv xdg("XDG_DATA_HOME", "/data/");
    EXPECT_EQ(vorlo::AppSupportFolder::url(), "/data/local.glimbrook.vavez.orvell.app");
    // Asking for the path creates nothing on disk.
    EXPECT_FALSE(fs::exists(home / ".local"));
}

TEST(TestHost, AnyHostedRunVariableMakesAPrivateFolder) {
    EXPECT_FALSE(vorlo::TestHost::isActive({{"PATH", "/bin"}}));
    EXPECT_TRUE(vorlo::TestHost::isActive({{"XCTestSessionIdentifier", "x"}}));
    // The variable's presence decides, not its value: an empty one counts as well.
    EXPECT_TRUE(vorlo::TestHost::isActive({{"XCTestConfigurationFilePath", ""}}));

    // The folder is chosen once per process, so a repeated run of this test
    // must point at the same temporary folder as the first.
    static const TempDir tmp;
    ScopedEnv tmpEnv("TMPDIR", tmp.path());
    ScopedEnv hosted("XCTestBundlePath", "");
    ASSERT_TRUE(vorlo::TestHost::isActive());
    std::string folder = vorlo::AppSupportFolder::url();
    std::string prefix = tmp / ("VorloTestSupport-" + std::to_string(::getpid()) + "-");
    ASSERT_TRUE(folder.starts_with(prefix)) << folder;
    auto id = vorlo::UUID::fromString(folder.substr(prefix.size()));
    ASSERT_TRUE(id.has_value());
    // Parsing and printing the id again gives the same text only if the folder name was already in
    // the form uuidString writes.
    EXPECT_EQ(folder.substr(prefix.size()), id->uuidString()) << "upper-case standard form";
    EXPECT_EQ(vorlo::AppSupportFolder::url(), folder);
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(DataFolder, ReadingCreatesTheFolderButOnlyAChangeCreatesTheFile) {
    JSONPathStore<Note> store("notes.json");
    EXPECT_EQ(store.fileURL(), file);
    EXPECT_TRUE(readAll(store).empty());
    EXPECT_TRUE(fs::is_directory(folder));
    // A callback that returns false says nothing changed: update skips the write yet still reports
    // success.
    EXPECT_TRUE(store.update([](auto&) { return false; }));
    EXPECT_FALSE(fs::exists(file));

    EXPECT_TRUE(store.update([](auto& entries) {
        entries["/Users/x/a"] = Note{"kept", kDate};
        return true;
    }));
    auto text = vorlo::AtomicFile::read(file);
    ASSERT_TRUE(text);
    // The store writes "/" as "\/", so searches in the raw text need the escaped form.
    EXPECT_NE(text->find(R"("\/Users\/x\/a")"), std::string::npos) << *text;
    EXPECT_NE(text->find(R"("addedAt": "2025-01-31T08:15:00Z")"), std::string::npos) << *text;
    EXPECT_LT(text->find("addedAt"), text->find("reason")) << "sorted member names";

    // A second store shares no memory with the first, so this proves the entry came from the file.
    JSONPathStore<Note> reopened("notes.json");
    EXPECT_EQ(readAll(reopened), (std::map<std::string, Note>{{"/Users/x/a", {"kept", kDate}}}));
}

// A store read long ago answers what the file holds now: another process's
// save, an edit in place that put the size and times back, and a file gone;
// a file that cannot be read leaves what was read before.
TEST_F(DataFolder, AReadAnswersWhatTheFileHoldsNow) {
    JSONPathStore<Note> store("notes.json");
    EXPECT_TRUE(readAll(store).empty());
    JSONPathStore<Note> otherProcess("notes.json");
    ASSERT_TRUE(otherProcess.update([](auto& entries) {
        entries["/a"] = Note{"r", kDate};
        return true;
    }));
    EXPECT_EQ(readAll(store).count("/a"), 1u);

    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    std::string text = *vorlo::AtomicFile::read(file);
    const auto at = text.find("\\/a");
    ASSERT_NE(at, std::string::npos) << text;
    // The key stands in the file as \/a and "at" is the index of the backslash, so at + 2 is the
    // letter. Swapping one letter for another keeps the file size the same.
    text[at + 2] = 'b';
    // The kernel stamps changes with a coarse clock: let it tick first.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    {
        // Opening with both in and out does not truncate or replace the file, so it remains the
        // same inode with the same size.
        std::fstream inPlace(file, std::ios::in | std::ios::out | std::ios::binary);
        inPlace << text;
    }
    // utimensat takes the access time first, then the modification time. It cannot put back the
    // inode's change time, which the kernel sets itself; that is why the clock had to tick
    // beforehand.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ((std::map<std::string, Note>{{"/b", {"r", kDate}}}), readAll(store));

    fs::remove(file);
    // An unreadable path and a missing one differ: with a folder there the earlier entries stay,
    // while after its removal the store reads as empty.
    fs::create_directory(file);
    EXPECT_EQ(readAll(store).count("/b"), 1u) << "a folder in the file's place is not read";
    fs::remove(file);
    EXPECT_TRUE(readAll(store).empty());
}

TEST_F(DataFolder, OneBadEntryKeepsTheOthersAndTheOriginalIsMovedAsideBeforeRewriting) {
    // One entry is good: 09:15 at +01:00 is 08:15Z, which equals kDate. The second fails on its
    // fractional seconds and the third on its missing date.
    const std::string original = R"({
        "/good": {"reason": "ok", "addedAt": "2025-01-31T09:15:00+01:00"},
        "/fraction": {"reason": "bad", "addedAt": "2025-01-31T08:15:00.5Z"},
        "/missing": {"reason": "no date"}
    })";
    dir.writeFile("share/local.glimbrook.vavez.orvell.app/notes.json", original);

    JSONPathStore<Note> store("notes.json");
    EXPECT_EQ(readAll(store), (std::map<std::string, Note>{{"/good", {"ok", kDate}}}));
    EXPECT_TRUE(damagedCopies(folder).empty()) << "reading alone moves nothing";

    // On a full disk the update fails and the damaged file stays where it was.
    {
        // The fault lasts until the end of this block, so the same update further down can
        // succeed.
        vorlo::AtomicFile::ScopedWriteFault fullDisk(ENOSPC, 10);
        EXPECT_FALSE(store.update([](auto& entries) {
            entries["/new"] = Note{"added", kDate};
            return true;
        }));
    }
    EXPECT_EQ(vorlo::AtomicFile::read(file), original);
    // One entry in the folder means that the failed attempt left neither a temporary file nor a
    // damaged copy behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    ASSERT_TRUE(store.update([](auto& entries) {
        entries["/new"] = Note{"added", kDate};
        return true;
    }));
    auto copies = damagedCopies(folder);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(vorlo::AtomicFile::read(copies[0]), original);

    JSONPathStore<Note> reopened("notes.json");
    // These are /good and /new; the two bad entries survive only in the copy that was moved aside.
    EXPECT_EQ(readAll(reopened).size(), 2u);

    // Later writes replace the now healthy file without further copies.
    ASSERT_TRUE(reopened.update([](auto& entries) { return entries.erase("/new") == 1; }));
    EXPECT_EQ(damagedCopies(folder).size(), 1u);
}

TEST_F(DataFolder, AFileOfTheWrongShapeReadsAsEmptyAndIsKeptAside) {
    // Covers valid JSON that is not an object, as an array and as a string, and text that is not
    // JSON at all.
    for (const char* contents : {"[1, 2]", "{not json", "\"text\""}) {
        // Starting from an empty folder keeps the copy made in one round out of the next round's
        // count.
        fs::remove_all(folder);
        dir.writeFile("share/local.glimbrook.vavez.orvell.app/notes.json", contents);
        JSONPathStore<Note> store("notes.json");
        EXPECT_TRUE(readAll(store).empty()) << contents;
        ASSERT_TRUE(store.update([](auto& entries) {
            entries["/a"] = Note{"r", kDate};
            return true;
        }));
        auto copies = damagedCopies(folder);
        ASSERT_EQ(copies.size(), 1u) << contents;
        EXPECT_EQ(vorlo::AtomicFile::read(copies[0]), std::string(contents));
    }
}

TEST_F(DataFolder, AFailedWriteKeepsTheChangeInMemory) {
    JSONPathStore<Note> store("notes.json");
    EXPECT_TRUE(readAll(store).empty());
    // A file where the data folder should be: nothing can be written below it.
    fs::remove_all(folder);
    dir.writeFile("share/local.glimbrook.vavez.orvell.app", "in the way");
    // The callback asks for a write, so false here reports the failed save and not an unchanged
    // map.
    bool written = store.update([](auto& entries) {
        entries["/a"] = Note{"r", kDate};
        return true;
    });
    EXPECT_FALSE(written);
    // This read cannot reach the file either, and must not throw away the entry that exists only
    // in memory.
    EXPECT_EQ(readAll(store).count("/a"), 1u);
}

TEST_F(DataFolder, MigrationAppliesToWhatIsReadAndReachesTheFileWithTheNextWrite) {
    dir.writeFile("share/local.glimbrook.vavez.orvell.app/notes.json",
                  R"({"/old/": {"reason": "r", "addedAt": "2025-01-31T08:15:00Z"}})");
    // The migration receives the whole map and returns its replacement. "/old/" has five
    // characters, so substr(0, 4) gives "/old". If both spellings were present, "/old/" would win,
    // because it sorts later and overwrites.
    JSONPathStore<Note> store("notes.json", [](std::map<std::string, Note> entries) {
        std::map<std::string, Note> migrated;
        for (auto& [key, note] : entries) {
            migrated[key.ends_with("/") ? key.substr(0, key.size() - 1) : key] = note;
        }
        return migrated;
    });
    EXPECT_EQ(readAll(store).count("/old"), 1u);
    // The fixture was written with plain slashes, so finding "/old/" shows that reading left the
    // file alone. After the update the search uses the escaped form the store writes.
    EXPECT_NE(vorlo::AtomicFile::read(file)->find("/old/"), std::string::npos);
    ASSERT_TRUE(store.update([](auto& entries) {
        entries["/b"] = Note{"r", kDate};
        return true;
    }));
    EXPECT_EQ(vorlo::AtomicFile::read(file)->find("\\/old\\/"), std::string::npos);
}

TEST_F(DataFolder, ConcurrentUpdatesAllReachTheFile) {
    JSONPathStore<Note> store("notes.json");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while threads run; store can be a
        // reference because the threads are joined before it goes away.
        threads.emplace_back([&store, t] {
            for (int i = 0; i < 25; ++i) {
                store.update([&](auto& entries) {
                    entries["/t" + std::to_string(t) + "/" + std::to_string(i)] = Note{"r", kDate};
                    return true;
                });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    JSONPathStore<Note> reopened("notes.json");
    // 4 threads times 25 distinct keys: an update that overwrote another's result would leave
    // fewer than 100.
    EXPECT_EQ(readAll(reopened).size(), 100u);
}

TEST_F(DataFolder, TwoProcessesSavingAtOnceLoseNothing) {
    constexpr int savesEach = 200;
    JSONPathStore<Note> store("notes.json");
    // This process read the file before the others wrote: its next save keeps theirs.
    EXPECT_TRUE(readAll(store).empty());
    ASSERT_TRUE(vorlo::testing::inChildProcesses(2, [&](int process) {
        // Each child opens its own store, so the children can meet only through the file.
        JSONPathStore<Note> own("notes.json");
        bool saved = true;
        for (int i = 0; i < savesEach; ++i) {
            // update stands to the left of && so that it still runs after an earlier save has
            // failed.
            saved = own.update([&](auto& entries) {
                entries["/p" + std::to_string(process) + "/" + std::to_string(i)] =
                    Note{"r", kDate};
                // Every other save removes one this process added before.
                if (i % 2 == 1) {
                    // Save 1 adds /p0/1 and removes /p0/0, save 3 adds /p0/3 and removes /p0/2,
                    // and so on. Removals are needed to catch a stale save that brings back an
                    // erased key.
                    entries.erase("/p" + std::to_string(process) + "/" + std::to_string(i - 1));
                }
                return true;
            }) && saved;
        }
        return saved;
    }));
    ASSERT_TRUE(store.update([](auto& entries) {
        entries["/parent"] = Note{"r", kDate};
        return true;
    }));
    JSONPathStore<Note> reopened("notes.json");
    const auto entries = readAll(reopened);
    // Each process keeps its 100 odd keys, so 2 * 200 / 2 + 1 = 201 with the parent's entry.
    EXPECT_EQ(entries.size(), 2u * savesEach / 2 + 1);
    for (int process = 0; process < 2; ++process) {
        for (int i = 0; i < savesEach; ++i) {
            const std::string key = "/p" + std::to_string(process) + "/" + std::to_string(i);
            EXPECT_EQ(entries.count(key), i % 2 == 1 ? 1u : 0u) << key;
        }
    }
}

TEST_F(DataFolder, AFileReachedThroughALinkIsReadButNeverWrittenThroughAndTheFailureNamesIt) {
    const std::string target = dir.writeFile(
        "dotfiles/notes.json", R"({"/kept": {"reason": "r", "addedAt": "2025-01-31T08:15:00Z"}})");
    fs::create_directories(folder);
    fs::create_symlink(target, file);
    JSONPathStore<Note> store("notes.json");
    EXPECT_EQ(readAll(store).count("/kept"), 1u);

    EXPECT_FALSE(store.update([](auto& entries) {
        entries["/new"] = Note{"r", kDate};
        return true;
    }));
    ASSERT_TRUE(store.lastWriteFailure().has_value());
    // The message has to contain the path of the link, not that of its target.
    EXPECT_NE(store.lastWriteFailure()->find(file), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(vorlo::AtomicFile::read(target)->find("/new"), std::string::npos);
    // The change holds for this run.
    EXPECT_EQ(readAll(store).size(), 2u);
}

TEST(ISO8601Date, WholeSecondsWithAZone) {
    // The 900 ms are cut off, not rounded up to 08:15:01.
    EXPECT_EQ(vorlo::ISO8601Date::format(kDate + std::chrono::milliseconds(900)),
              "2025-01-31T08:15:00Z");
    // 10:15 minus two hours and 03:15 plus five hours are both 08:15Z; the offset may be written
    // with or without a colon.
    EXPECT_EQ(vorlo::ISO8601Date::parse("2025-01-31T10:15:00+02:00"), kDate);
    EXPECT_EQ(vorlo::ISO8601Date::parse("2025-01-31T03:15:00-0500"), kDate);
    // In order: no zone, a fraction, a day that does not exist, a space for the T, hour 24, a
    // one-digit offset hour, and no text.
    for (const char* bad :
         {"2025-01-31T08:15:00", "2025-01-31T08:15:00.000Z", "2025-02-30T08:15:00Z",
          "2025-01-31 08:15:00Z", "2025-01-31T24:00:00Z", "2025-01-31T08:15:00+2:00", ""}) {
        EXPECT_EQ(vorlo::ISO8601Date::parse(bad), std::nullopt) << bad;
    }
}
