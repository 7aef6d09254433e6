/*
 * Checks which old tool versions and leftovers in a home folder may be offered for deletion. The
 * tests start with rules on names and path text, go on to isOffered and refusesDeletion over small
 * home folders built on disk, and end with the rows that definitions assembles from them. File
 * ages are set relative to testStart, which is also passed in as the current time. An
 * AndroidContext supplies the AVD homes, NDK variables and emulator probe, so the real environment
 * has no influence. Where the use of an item cannot be established, the tests expect it to be
 * kept.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/Developer/OldToolVersionScanPolicy.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace ToolVersionPolicy = vorlo::OldToolVersionScanPolicy;
using Clock = std::chrono::system_clock;
using ToolVersionPolicy::Kind;
using vorlo::FakeProcessTable;
using vorlo::testing::TempDir;

namespace {

// One fixed instant for both the ages and the "now" argument, so a file aged 23 hours stays on its
// side of the one-day limit however long the run takes. Files written without ageing are newer
// than this.
const auto testStart = Clock::now();

void setModified(const std::string& path, Clock::time_point when) {
    timespec times[2];
    // Sets access and modification time alike, in whole seconds. The no-follow flag below changes
    // a link itself and not its target.
    times[0].tv_sec = times[1].tv_sec = Clock::to_time_t(when);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

void ageBy(const std::string& path, std::chrono::hours hours) {
    setModified(path, testStart - hours);
}

// Everything below `path` and the path itself, two days old.
void ageWholeTree(const std::string& path) {
    // symlink_status does not follow links, so a link to a folder is not walked and its target
    // keeps its times.
    if (fs::is_directory(fs::symlink_status(path))) {
        for (auto& entry : fs::recursive_directory_iterator(path)) {
            ageBy(entry.path().string(), std::chrono::hours(48));
        }
    }
    // Call this after the last file is written: creating an entry renews its folder's modification
    // time, while setting a file's times does not.
    ageBy(path, std::chrono::hours(48));
}

// A context in which nothing blocks an offer: no emulator runs and no NDK is pinned by a variable.
// The AVD home need not exist.
ToolVersionPolicy::AndroidContext quietAndroid(const std::string& home) {
    ToolVersionPolicy::AndroidContext android;
    android.avdHomes = {home + "/.android/avd"};
    android.emulatorIsRunning = [] { return false; };
    return android;
}

// Relative to the home folder, so it works both with TempDir's writeFile and makeDir and after a
// home path and "/".
const std::string sdk = "Library/Android/sdk";

}  // namespace

TEST(OldToolVersionScanPolicy, NameAndVersionTests) {
    // The prefix takes 13 characters and ".tar.gz" takes 7, so the whole name is used up with
    // nothing between them; the next name has the one character that is required.
    EXPECT_FALSE(ToolVersionPolicy::isCursorDownloadName("cursor-agent-.tar.gz"));  // 20 characters
    EXPECT_TRUE(ToolVersionPolicy::isCursorDownloadName("cursor-agent-x.tar.gz"));
    EXPECT_EQ(ToolVersionPolicy::claudeDownloadVersion("claude-2.0.14-darwin-arm64"), "2.0.14");
    // A version alone is not enough: a dash and a platform part without spaces must follow, and
    // "claude-2.0-" fails because that part is empty.
    EXPECT_EQ(ToolVersionPolicy::claudeDownloadVersion("claude-2.0.14"), std::nullopt);
    EXPECT_EQ(ToolVersionPolicy::claudeDownloadVersion("claude-2.0.14-darwin arm64"), std::nullopt);
    EXPECT_EQ(ToolVersionPolicy::claudeDownloadVersion("claude-2.0-"), std::nullopt);
    EXPECT_EQ(ToolVersionPolicy::ndkVersion("Android NDK 26.1.10909125"), "26.1.10909125");
    EXPECT_EQ(ToolVersionPolicy::ndkVersion("Android NDK 26"), std::nullopt);
    EXPECT_EQ(ToolVersionPolicy::ndkVersion("Android NDK 26..1"), std::nullopt);

    for (const char* good : {"26.1.10909125", "2.0.14", "1.0"}) {
        EXPECT_TRUE(ToolVersionPolicy::isDottedVersion(good)) << good;
    }
    // A version needs at least two parts, each of them digits and not empty.
    for (const char* bad : {"26", ".1", "1.", "1..2", "1.2a", ""}) {
        EXPECT_FALSE(ToolVersionPolicy::isDottedVersion(bad)) << bad;
    }

    EXPECT_EQ(ToolVersionPolicy::figmaProfileNumber("v12"), 12);
    // Leading zeros are dropped, so "v007" and "v7" mean the same number. Seven digits are too
    // many, and a capital "V" does not count.
    EXPECT_EQ(ToolVersionPolicy::figmaProfileNumber("v007"), 7);
    for (const char* bad : {"v", "v1234567", "V12", "v1a"}) {
        EXPECT_EQ(ToolVersionPolicy::figmaProfileNumber(bad), std::nullopt) << bad;
    }

    EXPECT_EQ(ToolVersionPolicy::onlyChild("/a/b/c", "/a/b"), "c");
    // A trailing "/" on the folder changes nothing. Only a direct child has a name here: a
    // grandchild and the folder itself give nullopt.
    EXPECT_EQ(ToolVersionPolicy::onlyChild("/a/b/c", "/a/b/"), "c");
    EXPECT_EQ(ToolVersionPolicy::onlyChild("/a/b/c", "/a"), std::nullopt);
    EXPECT_EQ(ToolVersionPolicy::onlyChild("/a/b", "/a/b"), std::nullopt);

    // Traced line by line: "a = b" is trimmed to a and b, the "#" line is skipped, "=x" has no
    // key, "k=v=w" splits at its first "=" and loses the carriage return, the section header is
    // ignored, and the last line replaces the earlier value of "a" with "c".
    auto ini = ToolVersionPolicy::iniValues("a = b\n# c=d\n=x\nk=v=w\r\n[section]\n\ta=c \n");
    EXPECT_EQ(ini, (std::map<std::string, std::string>{{"a", "c"}, {"k", "v=w"}}));
}

TEST(OldToolVersionScanPolicy, Classification) {
    // None of these paths is created, so the kind has to follow from the text alone.
    const std::string h = "/Users/u";
    struct Case {
        std::string relative;
        std::optional<Kind> kind;
    };
    const Case cases[] = {
        {".local/share/cursor-agent/versions/.tmp-x", Kind::cursorAgentInstallLeftover},
        {".local/share/cursor-agent/versions/.tmp-", std::nullopt},
        {".local/share/cursor-agent/versions/2025.1.1", std::nullopt},
        {"Library/Application Support/Cursor/User/globalStorage/anysphere.cursor-agent-worker/"
         "agent-cli/cursor-agent-x.tar.gz",
         Kind::cursorAgentInstallLeftover},
        {".claude/downloads/claude-2.0.14-darwin-arm64", Kind::claudeCodeDownload},
        {".claude/downloads/claude-2.0.14", std::nullopt},
        {sdk + "/ndk/26.1.10909125", Kind::androidNDK},
        {sdk + "/ndk/26", std::nullopt},
        {sdk + "/system-images/android-34/google_apis/arm64-v8a", Kind::androidSystemImage},
        {sdk + "/system-images/android-34/google_apis", std::nullopt},
        {sdk + "/system-images/android-34/.hidden/arm64-v8a", std::nullopt},
        {"Library/Application Support/Figma/DesktopProfile/v3", Kind::figmaProfile},
        {"Library/Application Support/Figma/DesktopProfile/V3", std::nullopt},
        {"Library/Caches/x", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolVersionPolicy::kind(h + "/" + c.relative, h), c.kind) << c.relative;
        // The whitelist must agree with the classification: a path is on it exactly when it has a
        // kind.
        EXPECT_EQ(ToolVersionPolicy::isWhitelistedPath(h + "/" + c.relative, h),
                  c.kind.has_value());
    }
    // A system image is described by its path below system-images, while an NDK gets no subtitle.
    EXPECT_EQ(ToolVersionPolicy::deletionSubtitle(
                  h + "/" + sdk + "/system-images/android-34/google_apis/x", h),
              "android-34/google_apis/x");
    EXPECT_EQ(ToolVersionPolicy::deletionSubtitle(h + "/" + sdk + "/ndk/26.1.10909125", h),
              std::nullopt);
}

TEST(OldToolVersionScanPolicy, CursorLeftoversMustBeUntouchedForADay) {
    TempDir home;
    const std::string h = home.path();
    const std::string versions = h + "/.local/share/cursor-agent/versions";
    home.writeFile(".local/share/cursor-agent/versions/.tmp-old/file", "x");
    ageWholeTree(versions + "/.tmp-old");
    home.writeFile(".local/share/cursor-agent/versions/.tmp-fresh/file", "x");
    ageWholeTree(versions + "/.tmp-fresh");
    // The folder stays two days old and only the file inside is 23 hours old, so this fails if
    // just the folder's own time is checked.
    ageBy(versions + "/.tmp-fresh/file", std::chrono::hours(23));
    home.makeDir("elsewhere/tmp");
    // Ageing reaches the link but not its target, so an old link must not be enough for an offer.
    fs::create_directory_symlink(h + "/elsewhere/tmp", versions + "/.tmp-link");
    ageWholeTree(versions + "/.tmp-link");

    auto android = quietAndroid(h);
    EXPECT_TRUE(ToolVersionPolicy::isOffered(
        versions + "/.tmp-old", Kind::cursorAgentInstallLeftover, h, testStart, android));
    EXPECT_FALSE(ToolVersionPolicy::isOffered(
        versions + "/.tmp-fresh", Kind::cursorAgentInstallLeftover, h, testStart, android));
    EXPECT_FALSE(ToolVersionPolicy::isOffered(
        versions + "/.tmp-link", Kind::cursorAgentInstallLeftover, h, testStart, android));
    // Deletion is checked again by path alone: the kind is derived from the path, and what would
    // not be offered is refused.
    EXPECT_TRUE(
        ToolVersionPolicy::refusesDeletion(versions + "/.tmp-fresh", h, testStart, android));
    EXPECT_FALSE(ToolVersionPolicy::refusesDeletion(versions + "/.tmp-old", h, testStart, android));
    // This path has no kind, so the policy raises no objection; it refuses only what falls under
    // its own rules.
    EXPECT_FALSE(
        ToolVersionPolicy::refusesDeletion(h + "/Library/Caches/other", h, testStart, android));
}

TEST(OldToolVersionScanPolicy, ClaudeDownloadsOlderThanTheVersionInUse) {
    TempDir home;
    const std::string h = home.path();
    const std::string download =
        home.writeFile(".claude/downloads/claude-2.0.14-darwin-arm64", "x");
    ageBy(download, std::chrono::hours(48));
    home.makeDir(".local/share/claude/versions/2.0.9");
    home.makeDir(".local/share/claude/versions/2.0.15");
    home.makeDir(".local/bin");
    auto android = quietAndroid(h);
    // Captures by reference, so each call sees the current links and file times.
    auto offered = [&] {
        return ToolVersionPolicy::isOffered(download, Kind::claudeCodeDownload, h, testStart,
                                            android);
    };

    EXPECT_FALSE(offered());  // no command: the version in use is unknown
    // The target counts from .local/bin and so leads to .local/share/claude/versions/2.0.9.
    // Version parts compare as numbers: 14 is above 9, whereas as text "2.0.14" would sort before
    // "2.0.9" and be offered while newer than the version in use.
    fs::create_symlink("../share/claude/versions/2.0.9", h + "/.local/bin/claude");
    EXPECT_FALSE(offered());  // 2.0.14 is newer than 2.0.9
    // create_symlink fails if the name exists, so the old link has to go first.
    fs::remove(h + "/.local/bin/claude");
    fs::create_symlink("../share/claude/versions/2.0.15", h + "/.local/bin/claude");
    EXPECT_TRUE(offered());
    // The version is still older than the one in use, so the age alone turns the answer.
    ageBy(download, std::chrono::hours(2));
    EXPECT_FALSE(offered());  // touched within the day
}

TEST(OldToolVersionScanPolicy, AndroidNDKs) {
    TempDir home;
    const std::string h = home.path();
    const std::string ndk = h + "/" + sdk + "/ndk";
    for (const char* version : {"25.2.9519653", "26.1.10909125", "27.0.12077973"}) {
        home.writeFile(sdk + "/ndk/" + version + "/source.properties", "Pkg.Revision");
    }
    home.writeFile(sdk + "/ndk/27.0.12077973/.installer", "");  // still installing
    home.makeDir(sdk + "/ndk/28.0.1");                          // no source.properties
    EXPECT_FALSE(ToolVersionPolicy::isCompleteNDK(ndk + "/27.0.12077973"));
    EXPECT_FALSE(ToolVersionPolicy::isCompleteNDK(ndk + "/28.0.1"));
    // 28.0.1 and 27.0.12077973 are higher but incomplete. If either counted as newest,
    // 26.1.10909125 would be offered although nothing usable replaces it.
    EXPECT_EQ(ToolVersionPolicy::newestCompleteNDK(ndk), "26.1.10909125");

    auto android = quietAndroid(h);
    auto offered = [&](const char* version) {
        return ToolVersionPolicy::isOffered(ndk + "/" + version, Kind::androidNDK, h, testStart,
                                            android);
    };
    // The files were written moments ago, so the one-day rule for downloads does not apply to
    // NDKs; being older than the newest complete one and not pinned is enough.
    EXPECT_TRUE(offered("25.2.9519653"));
    EXPECT_FALSE(offered("26.1.10909125"));  // the newest complete one
    EXPECT_FALSE(offered("27.0.12077973"));

    // Pinned by the environment (a trailing "/" too) or by the legacy link.
    android.ndkEnvironmentPaths = {ndk + "/25.2.9519653/"};
    EXPECT_EQ(ToolVersionPolicy::pinnedNDKVersions(h + "/" + sdk, android.ndkEnvironmentPaths),
              std::set<std::string>{"25.2.9519653"});
    EXPECT_FALSE(offered("25.2.9519653"));
    // Cleared so that the link alone has to pin the version in the checks that follow.
    android.ndkEnvironmentPaths.clear();
    // The relative target counts from the SDK folder, where the link lies, and so leads to
    // ndk/25.2.9519653.
    fs::create_directory_symlink("ndk/25.2.9519653", h + "/" + sdk + "/ndk-bundle");
    EXPECT_EQ(ToolVersionPolicy::pinnedNDKVersions(h + "/" + sdk, {}),
              std::set<std::string>{"25.2.9519653"});
    EXPECT_FALSE(offered("25.2.9519653"));
}

TEST(OldToolVersionScanPolicy, SystemImagesReferencedByVirtualDevices) {
    TempDir home;
    const std::string h = home.path();
    const std::string images = h + "/" + sdk + "/system-images";
    home.makeDir(sdk + "/system-images/android-34/google_apis/arm64-v8a");
    home.makeDir(sdk + "/system-images/android-33/default/arm64-v8a");
    const std::string used = images + "/android-34/google_apis/arm64-v8a";
    const std::string unused = images + "/android-33/default/arm64-v8a";
    auto android = quietAndroid(h);
    auto offered = [&](const std::string& image) {
        return ToolVersionPolicy::isOffered(image, Kind::androidSystemImage, h, testStart, android);
    };

    // No AVD home at all inside the home folder: nothing is referenced.
    EXPECT_EQ(ToolVersionPolicy::avdImageFolders(android.avdHomes, h + "/" + sdk, h),
              std::set<std::string>{});
    EXPECT_TRUE(offered(used));

    // A device found through its pointer file (path.rel counts from ~/.android),
    // its reference written in capitals and with a trailing "/".
    home.writeFile(".android/avd/Pixel.ini", "path.rel=avd/Pixel.avd\n");
    home.writeFile(".android/avd/Pixel.avd/config.ini",
                   "image.sysdir.1=SYSTEM-IMAGES/android-34/Google_APIs/arm64-v8a/\n");
    // A case-sensitive comparison would miss this reference and offer an image that a device
    // needs.
    EXPECT_FALSE(offered(used));
    EXPECT_TRUE(offered(unused));
    EXPECT_TRUE(ToolVersionPolicy::refusesDeletion(used, h, testStart, android));

    // A running emulator blocks every image offer, even for one that no device references.
    android.emulatorIsRunning = [] { return true; };
    EXPECT_FALSE(offered(unused));
    android = quietAndroid(h);

    // A device whose configuration names no system image: unknown, nothing offered.
    home.writeFile(".android/avd/Other.avd/config.ini", "hw.ramSize=2048\n");
    EXPECT_EQ(ToolVersionPolicy::avdImageFolders(android.avdHomes, h + "/" + sdk, h), std::nullopt);
    EXPECT_FALSE(offered(unused));
    // Removed so that the next check can fail only because of the missing AVD home.
    fs::remove_all(h + "/.android/avd/Other.avd");

    // An AVD home outside the home folder that is missing: unknown.
    android.avdHomes.push_back("/nonexistent-avd-home");
    EXPECT_FALSE(offered(unused));
}

TEST(OldToolVersionScanPolicy, EmulatorProbeAndAVDHomes) {
    struct Case {
        std::string executable;
        bool running;
    };
    // The last name merely begins with "emulator", so matching by prefix would report a running
    // emulator and block the images for no reason.
    const Case cases[] = {
        {"/opt/sdk/emulator/qemu/darwin-aarch64/qemu-system-aarch64", true},
        {"/opt/sdk/emulator/emulator", true},
        {"/opt/sdk/emulator/emulator-check", false},
    };
    for (const auto& c : cases) {
        FakeProcessTable table({{.pid = 5, .executablePath = c.executable}});
        EXPECT_EQ(ToolVersionPolicy::isEmulatorRunning(table), c.running) << c.executable;
    }
    EXPECT_TRUE(
        ToolVersionPolicy::isEmulatorRunning(FakeProcessTable()));  // unreadable: assume one runs

    const std::string h = "/Users/u";
    // The relative folder is dropped, ANDROID_SDK_HOME set to the home folder adds no second entry
    // for .android/avd, and "/x/./y" is normalised before "/avd" is appended.
    EXPECT_EQ(ToolVersionPolicy::defaultAVDHomes(h, {{"ANDROID_AVD_HOME", "relative/avd"},
                                                     {"ANDROID_SDK_HOME", h},
                                                     {"ANDROID_EMULATOR_HOME", "/x/./y"}}),
              (std::vector<std::string>{h + "/.android/avd", "/x/y/avd"}));
    // The relative value is dropped, since it names no fixed folder; the absolute ones keep their
    // order.
    auto context = ToolVersionPolicy::AndroidContext::current(
        h,
        {{"ANDROID_NDK_HOME", "/ndk/a"}, {"ANDROID_NDK_ROOT", "rel"}, {"ANDROID_NDK", "/ndk/b"}});
    EXPECT_EQ(context.ndkEnvironmentPaths, (std::vector<std::string>{"/ndk/a", "/ndk/b"}));
}

TEST(OldToolVersionScanPolicy, FigmaProfiles) {
    TempDir home;
    const std::string folder = home.makeDir("Library/Application Support/Figma/DesktopProfile");
    home.writeFile("Library/Application Support/Figma/DesktopProfile/v1/state", "");
    home.writeFile("Library/Application Support/Figma/DesktopProfile/v2/state", "");
    ageBy(folder + "/v2/state", std::chrono::hours(24 * 7));
    EXPECT_EQ(ToolVersionPolicy::currentFigmaProfile(folder), std::nullopt);  // no migration marker
    // The marker is aged like the state file, otherwise this write would itself make profile 2 the
    // one written last.
    home.writeFile("Library/Application Support/Figma/DesktopProfile/v2/FigmaProfileMigrated", "");
    ageBy(folder + "/v2/FigmaProfileMigrated", std::chrono::hours(24 * 7));
    EXPECT_EQ(ToolVersionPolicy::currentFigmaProfile(folder), 1);  // profile 1 was written last

    // Profile 1 is now 30 days old and profile 2 seven, so 2 becomes current and 1 can be offered.
    ageBy(folder + "/v1/state", std::chrono::hours(24 * 30));
    EXPECT_EQ(ToolVersionPolicy::currentFigmaProfile(folder), 2);
    auto android = quietAndroid(home.path());
    EXPECT_TRUE(ToolVersionPolicy::isOffered(folder + "/v1", Kind::figmaProfile, home.path(),
                                             testStart, android));
    EXPECT_FALSE(ToolVersionPolicy::isOffered(folder + "/v2", Kind::figmaProfile, home.path(),
                                              testStart, android));
    // The folder was just made, yet the result is the distant past: only what lies inside counts,
    // not the folder's own time.
    EXPECT_EQ(ToolVersionPolicy::lastWrite(home.makeDir("empty")),
              vorlo::FolderSizing::distantPast);
}

TEST(OldToolVersionScanPolicy, RowsInTheirFixedOrder) {
    TempDir home;
    const std::string h = home.path();
    home.writeFile(
        "Library/Application Support/Cursor/User/globalStorage/"
        "anysphere.cursor-agent-worker/agent-cli/cursor-agent-1.2.tar.gz",
        "x");
    home.makeDir(".local/share/cursor-agent/versions/.tmp-abc");
    // Chosen so that text order fails: "10.0.1" sorts before "9.0.1" as text, but the rows must
    // come in numeric order. 11.0.1 is the newest complete one and gets no row.
    for (const char* version : {"9.0.1", "10.0.1", "11.0.1"}) {
        home.writeFile(sdk + "/ndk/" + std::string(version) + "/source.properties", "");
    }
    const std::string figma = "Library/Application Support/Figma/DesktopProfile/";
    for (const char* profile : {"v9", "v10", "v11"}) {
        home.writeFile(figma + profile + "/state", "");
    }
    home.writeFile(figma + "v11/FigmaProfileMigrated", "");
    // Must follow all the writes above. Ageing v11/state to one hour afterwards makes v11 the
    // profile written last and so the current one, which leaves v9 and v10 to offer.
    ageWholeTree(h);
    ageBy(h + "/" + figma + "v11/state", std::chrono::hours(1));

    auto rows = ToolVersionPolicy::definitions(h, testStart, quietAndroid(h));
    std::vector<std::string> labels;
    for (const auto& row : rows) {
        labels.push_back(row.label);
    }
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Cursor Agent Install Leftovers", "Android NDK 9.0.1",
                                        "Android NDK 10.0.1", "Old Figma Profiles"}));
    // ASSERT stops the test here if the count is wrong, since the lines below index up to rows[3].
    ASSERT_EQ(rows.size(), 4u);
    // Both Cursor leftovers, the version folder and the downloaded archive, share one row, as the
    // Figma profiles do; each NDK has its own.
    EXPECT_EQ(rows[0].paths.size(), 2u);
    EXPECT_NE(rows[0].paths[0].find(".tmp-abc"), std::string::npos);  // versions folders first
    EXPECT_EQ(rows[3].paths,
              (std::vector<std::string>{h + "/" + figma + "v9", h + "/" + figma + "v10"}));

    // Through a link below the home folder, nothing is offered.
    TempDir linked;
    // The files behind the link are those that gave rows above, so the link alone accounts for the
    // empty result.
    fs::create_directory_symlink(h + "/Library", linked / "Library");
    EXPECT_TRUE(
        ToolVersionPolicy::definitions(linked.path(), testStart, quietAndroid(linked.path()))
            .empty());
}
