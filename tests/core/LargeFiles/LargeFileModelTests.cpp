#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/LargeFiles/DuplicateGroup.hpp"
#include "core/LargeFiles/DuplicateKeeper.hpp"
#include "core/LargeFiles/LargeFile.hpp"
#include "core/LargeFiles/LargeFileCategoryFilter.hpp"
#include "core/LargeFiles/LargeFileFilterSnapshot.hpp"
#include "core/LargeFiles/LargeFileFilters.hpp"
#include "core/LargeFiles/LargeFileScanSummary.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;

namespace {

// No test creates this folder. It is the prefix that labels shorten, so a file in
// /Users/ann/Movies is labelled "~/Movies".
const std::string kHome = "/Users/ann";

// Builds a row from a path as text, with no file behind it. Path, size and category in `extra` are
// overwritten here, so a case passes only the other fields it is about.
LargeFile row(const std::string& path, std::int64_t size = 1000, LargeFile::Fields extra = {}) {
    extra.path = path;
    extra.sizeBytes = size;
    // The extension is what follows the last dot of the whole path: "setup.dmg.part" gives "part".
    // A path without a dot starts the substring at its very end, which is valid and yields "", the
    // category `other`.
    extra.category = LargeFileCategories::category(
        path.substr(path.rfind('.') == std::string::npos ? path.size() : path.rfind('.') + 1));
    return LargeFile(extra, kHome);
}

}  // namespace

// Category and kind are looked up separately, so one may be set without the other: "ipsw" is an
// archive and has a kind, "part" has a kind but no category of its own, and "gz" has only a
// category.
TEST(LargeFileRecords, CategoriesAndKindsByExtension) {
    struct Case {
        const char* extension;
        LargeFileCategory category;
        std::optional<LargeFileKind> kind;
    };
    const Case cases[] = {
        {"MOV", LargeFileCategory::video, std::nullopt},
        {"Mov", LargeFileCategory::video, std::nullopt},
        {"", LargeFileCategory::other, std::nullopt},
        {"ipsw", LargeFileCategory::archive, LargeFileKind::restoreImage()},
        {"PVM", LargeFileCategory::virtualMachine,
         LargeFileKind::virtualMachine(VirtualMachineApp::parallels, false)},
        {"utm", LargeFileCategory::virtualMachine,
         LargeFileKind::virtualMachine(VirtualMachineApp::utm, false)},
        {"vmwarevm", LargeFileCategory::virtualMachine,
         LargeFileKind::virtualMachine(VirtualMachineApp::vmwareFusion, false)},
        {"part", LargeFileCategory::other, LargeFileKind::unfinishedDownload()},
        {"crdownload", LargeFileCategory::other, LargeFileKind::unfinishedDownload()},
        {"download", LargeFileCategory::other, LargeFileKind::unfinishedDownload()},
        {"safetensors", LargeFileCategory::aiModel, std::nullopt},
        {"mlpackage", LargeFileCategory::aiModel, std::nullopt},
        {"gz", LargeFileCategory::archive, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(LargeFileCategories::category(c.extension), c.category);
        EXPECT_EQ(LargeFileKind::kind(c.extension), c.kind);
    }
    EXPECT_EQ(LargeFileKind::virtualMachine(VirtualMachineApp::utm, true).badgeText(),
              "Virtual machine · UTM");
    // Whether the app is installed must show in the explanation, since that flag is the sole
    // difference between these two kinds.
    EXPECT_NE(LargeFileKind::virtualMachine(VirtualMachineApp::utm, true).explanation(),
              LargeFileKind::virtualMachine(VirtualMachineApp::utm, false).explanation());
    // Raw values are matched by exact case, unlike the extensions above, and an unknown one gives
    // no category instead of `other`.
    EXPECT_EQ(LargeFileCategories::fromRawValue("aiModel"), LargeFileCategory::aiModel);
    EXPECT_EQ(LargeFileCategories::fromRawValue("AIModel"), std::nullopt);
}

TEST(LargeFileRecords, DerivedFieldsAndRemoval) {
    // The id is the path with "." and ".." resolved: "./" drops out and "x/.." cancels itself.
    // Removal compares ids, so two spellings of one file must end up equal.
    const LargeFile film = row("/Users/ann/Movies/./x/../setup.dmg.part");
    EXPECT_EQ(film.id, "/Users/ann/Movies/setup.dmg.part");
    EXPECT_EQ(film.id, row("/Users/ann/Movies/setup.dmg.part").id);
    EXPECT_EQ(film.category, LargeFileCategory::other);
    EXPECT_EQ(film.kind, LargeFileKind::unfinishedDownload());
    // A row given no component paths has itself as its one component, so removing its own id is
    // enough to count it as gone.
    EXPECT_EQ(film.componentPaths, std::vector<std::string>{film.id});
    EXPECT_EQ(film.locationLabel, "~/Movies");
    EXPECT_TRUE(film.isFullyRemoved({film.id}));
    EXPECT_FALSE(film.isFullyRemoved({}));

    // A row can stand for several files. Its source label replaces the folder label, and its
    // component paths are resolved like ids, so "/a/./blob2" is found as "/a/blob2". The row is
    // gone only once both blobs are.
    const LargeFile model =
        row("/Users/ann/.ollama/m/manifest", 10,
            {.displayNameOverride = "llama3:8b",
             .sourceLabel = "Ollama",
             .componentPaths = std::vector<std::string>{"/a/blob1", "/a/./blob2"}});
    EXPECT_EQ(model.locationLabel, "Ollama");
    EXPECT_EQ(model.displayName(), "llama3:8b");
    EXPECT_FALSE(model.isFullyRemoved({"/a/blob1"}));
    EXPECT_TRUE(model.isFullyRemoved({"/a/blob1", "/a/blob2"}));
}

// The query is split at white space and every term must be found, in whatever order: "menu café"
// matches, while "cafe pizza" fails on its second term. A query of nothing but white space has no
// terms and matches. Folders are searched too, so "ann/doc" is found across a separator.
TEST(LargeFileRecords, SearchIsCaseAndAccentBlindWithAndedTerms) {
    const LargeFile file = row("/Users/ann/Documents/Café Menu.pdf");
    struct Case {
        const char* query;
        bool matches;
    };
    const Case cases[] = {
        {"", true},          {"   \n\t ", true},    {"  cafe   MENU ", true}, {"menu café", true},
        {"documents", true}, {"cafe pizza", false}, {"ann/doc", true},        {"restore", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file.matchesSearchQuery(c.query), c.matches) << "'" << c.query << "'";
    }
    // Neither word occurs in the path, so the match has to come from other text of the row. The
    // PDF above fails on "restore" because it has no such text.
    EXPECT_TRUE(row("/Users/ann/Downloads/x.ipsw").matchesSearchQuery("restore IMAGE"));
}

TEST(LargeFileRecords, ICloudDriveLocationAndWarnings) {
    const std::string root = kHome + "/Library/Mobile Documents/com~apple~CloudDocs";
    EXPECT_EQ(LargeFile::iCloudDriveLocation(root, kHome), "iCloud Drive");
    EXPECT_EQ(LargeFile::iCloudDriveLocation(root + "/Docs/2024", kHome), "iCloud Drive/Docs/2024");
    // "com~apple~CloudDocsOld" begins with the root's name but is another folder. The root must
    // match as whole path components, not as a bare prefix.
    EXPECT_EQ(LargeFile::iCloudDriveLocation(root + "Old/Docs", kHome), std::nullopt);
    // The label names the folder that holds the file, so "a.mov" itself does not appear in it.
    EXPECT_EQ(row(root + "/Docs/a.mov").locationLabel, "iCloud Drive/Docs");

    // The arguments are the number of syncing files and the number of files in all. With none
    // syncing there is no warning; otherwise the wording depends on whether one or more sync and
    // whether that is all of them.
    EXPECT_EQ(LargeFile::iCloudDeletionWarning(0, 5), std::nullopt);
    EXPECT_EQ(LargeFile::iCloudDeletionWarning(1, 1),
              "This file syncs with iCloud, so it also leaves your other devices.");
    EXPECT_EQ(LargeFile::iCloudDeletionWarning(3, 3),
              "All 3 files sync with iCloud, so they also leave your other devices.");
    EXPECT_EQ(LargeFile::iCloudDeletionWarning(1, 4),
              "1 of these files syncs with iCloud, so it also leaves your other devices.");
    EXPECT_EQ(LargeFile::iCloudDeletionWarning(2, 4),
              "2 of these files sync with iCloud, so they also leave your other devices.");
}

// Each case writes its settings first and calls `registerDefaults` afterwards, because that is the
// step that takes over a legacy size. It does so only when no size is stored and the legacy number
// is a known threshold.
TEST(LargeFileFilters, StoredThresholdsMigrationAndSnapshot) {
    TempDir dir;
    struct Case {
        const char* what;
        std::optional<int> stored;
        std::optional<int> legacy;
        int sizeMB;
    };
    const Case cases[] = {
        {"legacy 250 is taken over", std::nullopt, 250, 250},
        {"legacy 30 is not a threshold", std::nullopt, 30, 100},
        {"a stored size wins", 500, 250, 500},
        {"an unknown stored size reads as 100", 70, std::nullopt, 100},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file of its own for each case keeps the settings of one from reaching the next.
        UserDefaults defaults(dir / ("d" + std::to_string(n++) + ".json"));
        if (c.stored) {
            defaults.setInteger("filter.largeFiles.size", *c.stored);
        }
        if (c.legacy) {
            defaults.setInteger("largeFiles.minSizeMB", *c.legacy);
        }
        // 45 days is not one of the age thresholds, so each case reads the age back as 0.
        defaults.setInteger("filter.largeFiles.lastUsed", 45);
        LargeFileFilterDefaults::registerDefaults(defaults);
        const auto snapshot = LargeFileFilterSnapshot::current(defaults);
        EXPECT_EQ(snapshot.sizeMB, c.sizeMB);
        EXPECT_EQ(snapshot.ageDays, 0);
    }

    const nlohmann::json json =
        LargeFileFilterSnapshot(LargeFileSizeThreshold::gb1, LargeFileAgeThreshold::year1);
    EXPECT_EQ(json, (nlohmann::json{{"sizeMB", 1024}, {"ageDays", 365}}));
    // An object without "ageDays" is refused with an exception, not filled in with a default.
    EXPECT_THROW(nlohmann::json({{"sizeMB", 5}}).get<LargeFileFilterSnapshot>(),
                 nlohmann::json::exception);
    // A stored number is kept whole, never cut down to a small threshold.
    const auto large = nlohmann::json({{"sizeMB", 4'294'967'396LL}, {"ageDays", 0}})
                           .get<LargeFileFilterSnapshot>();
    // The number is 2^32 + 100, so cutting it to 32 bits would leave 100, a real threshold.
    // `size()` finds no threshold for the whole number and falls back to `mb100`, which is why
    // `sizeMB` has to be checked as well.
    EXPECT_EQ(large.sizeMB, 4'294'967'396LL);
    EXPECT_EQ(large.size(), LargeFileSizeThreshold::mb100);
    // A megabyte here is 1,048,576 bytes: 250 times that is 262,144,000.
    EXPECT_EQ(LargeFileSizeThresholds::bytes(LargeFileSizeThreshold::mb250), 262'144'000);
    EXPECT_EQ(LargeFileAgeThresholds::menuButtonLabel(LargeFileAgeThreshold::months3),
              "Last used: Over 3 months ago");
}

TEST(LargeFileCategoryFilter, ValueInForceVisibleRowsAndSections) {
    using namespace LargeFileCategoryFilter;
    // The order matters, as the expectations below are positions in this list: a.mov is 0, b.mp3
    // 1, c.mov 2, Holiday.mov 3 and cloud.pdf 4.
    std::vector<LargeFile> files = {
        row("/Users/ann/Movies/a.mov", 2'000'000), row("/Users/ann/Music/b.mp3"),
        row("/Users/ann/Movies/c.mov", 2'000'000), row("/Users/ann/Docs/Holiday.mov", 2'000'000),
        row("/Users/ann/Docs/cloud.pdf", 5, {.canRemoveDownload = false})};
    const DuplicateIndex none;
    // A chosen filter is in force only while some row belongs to it; otherwise it reads as "all".
    // The one row that mentions downloads says its download cannot be removed, so "icloud" is not
    // available yet.
    EXPECT_EQ(activeRawValue("icloud", files, none), "all");
    EXPECT_EQ(activeRawValue("duplicates", files, none), "all");
    EXPECT_EQ(activeRawValue("virtualMachine", files, none), "all");
    EXPECT_EQ(activeRawValue("audio", files, none), "audio");
    // The same fallback applies to the rows shown: "duplicates" without any set lists all five
    // rows, not an empty page.
    EXPECT_EQ(visibleIndices(files, "duplicates", "", none).size(), files.size());
    EXPECT_EQ(visibleIndices(files, "video", "holiday", none), (std::vector<std::size_t>{3}));

    // This row lands at position 5 and is the first with a removable download, which makes the
    // "icloud" filter available.
    files.push_back(row("/Users/ann/iCloud/x.mov", 1, {.canRemoveDownload = true}));
    EXPECT_EQ(activeRawValue("icloud", files, none), "icloud");
    EXPECT_EQ(visibleIndices(files, "icloud", "", none), (std::vector<std::size_t>{5}));

    // One set of three with only three rows present, one set with one row left.
    const DuplicateIndex index(
        {{"aa",
          {"/Users/ann/Docs/Holiday.mov", "/Users/ann/Movies/a.mov", "/Users/ann/Movies/c.mov"},
          2'000'000},
         {"bb", {"/gone/1", "/Users/ann/Music/b.mp3"}, 1000}});
    // In set "bb" only b.mp3 still has a row, and a single copy is no duplicate, so the set gets
    // no section.
    const auto sections = duplicateSections(files, "", index);
    ASSERT_EQ(sections.size(), 1u);
    // Members follow the order of paths within the set, not that of the rows: Holiday.mov is 3,
    // a.mov 0 and c.mov 2.
    EXPECT_EQ(sections[0].memberIndices, (std::vector<std::size_t>{3, 0, 2}));
    // One copy of the three has to stay, so two can go: 2 × 2,000,000 = 4,000,000 bytes.
    EXPECT_EQ(sections[0].displayedReclaimableCount(), 2u);
    EXPECT_EQ(sections[0].displayedReclaimableBytes(), 4'000'000);
    // A search that matches one copy shows the whole set, in set order.
    EXPECT_EQ(visibleIndices(files, "duplicates", "holiday", index),
              (std::vector<std::size_t>{3, 0, 2}));
    EXPECT_TRUE(duplicateSections(files, "nothing", index).empty());
}

TEST(LargeFileScanSummary, CloudGroupsAndProviders) {
    using Provider = LargeFileScanSummary::CloudProvider;
    LargeFileScanSummary summary(5);
    // The number given to the constructor is not counted among the cloud-only files.
    EXPECT_EQ(summary.cloudOnlyCount(), 0);
    // The files are added out of order on purpose. iCloud Drive and OneDrive come out first, then
    // the other names in the order they arrived (Foo before Bar), and the unknown provider last,
    // although it was added first. The two OneDrive files merge into one group with 2 files and 10
    // + 20 = 30 bytes.
    summary.addCloudOnly(Provider::of(Provider::Case::unknown), 7);
    summary.addCloudOnly(Provider::other("Foo"), 1);
    summary.addCloudOnly(Provider::of(Provider::Case::oneDrive), 10);
    summary.addCloudOnly(Provider::other("Bar"), 1);
    summary.addCloudOnly(Provider::of(Provider::Case::oneDrive), 20);
    summary.addCloudOnly(Provider::of(Provider::Case::iCloudDrive), 3);
    std::vector<std::string> names;
    for (const auto& group : summary.cloudOnly) {
        names.push_back(group.provider.displayName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"iCloud Drive", "OneDrive", "Foo", "Bar", "Cloud"}));
    EXPECT_EQ(summary.cloudOnly[1].count, 2);
    EXPECT_EQ(summary.cloudOnly[1].bytes, 30);
    // This counts files, not groups: 1 + 2 + 1 + 1 + 1 = 6 over five groups.
    EXPECT_EQ(summary.cloudOnlyCount(), 6);

    TempDir home;
    const std::string storage = home.makeDir("Library/CloudStorage");
    struct Case {
        std::string path;
        bool ubiquitous;
        Provider expected;
    };
    // Below CloudStorage the folder name up to its first dash decides, with exact case:
    // "Dropbox-Work" is Dropbox, but "dropbox-Work" is another provider named "dropbox". Elsewhere
    // the ubiquitous flag decides between iCloud Drive and unknown. None of these files exists, so
    // the answer must not depend on reading them.
    const Case cases[] = {
        {storage + "/Dropbox/a.mov", false, Provider::of(Provider::Case::dropbox)},
        {storage + "/Dropbox-Work/x/a.mov", false, Provider::of(Provider::Case::dropbox)},
        {storage + "/dropbox-Work/a.mov", false, Provider::other("dropbox")},
        {storage + "/GoogleDrive-me@x/a", false, Provider::of(Provider::Case::googleDrive)},
        {home / "Documents/a.mov", true, Provider::of(Provider::Case::iCloudDrive)},
        {home / "Documents/a.mov", false, Provider::of(Provider::Case::unknown)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Provider::provider(c.path, c.ubiquitous, home.path()), c.expected) << c.path;
    }
    EXPECT_EQ(
        LargeFileScanSummary::rootName(kHome + "/Library/Mobile Documents/com~apple~CloudDocs"),
        "iCloud Drive");
    EXPECT_EQ(LargeFileScanSummary::rootName(kHome + "/Downloads"), "Downloads");
}

TEST(DuplicateIndex, OrderMapsDisplaySizesAndRemoval) {
    EXPECT_EQ(DuplicateIndex(std::vector<DuplicateGroup>{}), DuplicateIndex::empty());
    EXPECT_EQ(DuplicateIndex::empty().copyCount("x"), std::nullopt);

    // Sets are ordered by the bytes that removing all but one copy would free, then by id. Here
    // "a" frees 30, "b" frees 2 × 10 = 20, and "c" and "0" free 20 each, so the three that tie
    // follow as "0", "b", "c".
    const DuplicateIndex index({{"b", {"/1", "/2", "/3"}, 10},
                                {"a", {"/4", "/5"}, 30},
                                {"c", {"/6", "/7"}, 20},
                                {"0", {"/8", "/9"}, 20}});
    std::vector<std::string> order;
    for (const auto& group : index.groups) {
        order.push_back(group.id);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a", "0", "b", "c"}));
    // A file's rank is the position of its set in that order, so "/2" in set "b" has rank 2.
    EXPECT_EQ(index.rankByFileID.at("/4"), 0u);
    EXPECT_EQ(index.rankByFileID.at("/2"), 2u);
    EXPECT_EQ(index.copyCount("/3"), 3u);

    // Taking away "/4" leaves "a" with one copy, so the whole set goes. Taking away "/1" leaves
    // "b" with two copies that free only 10 bytes, which moves it behind "0" and "c".
    const auto narrowed = index.removing({"/4", "/1"});
    EXPECT_EQ(narrowed.groups.size(), 3u);
    EXPECT_EQ(narrowed.rankByFileID.at("/8"), 0u);
    EXPECT_EQ(narrowed.copyCount("/2"), 2u);
    EXPECT_EQ(index.removing({}), index);

    // By the sizes given, "h" would come first (7 over 5). The rows raise "g" to 1000, so the sets
    // must be ordered again. "h" has no rows here and keeps its 7.
    const auto resized =
        DuplicateIndex({{"g", {"/Users/ann/a.mov", "/Users/ann/b.mov"}, 5}, {"h", {"/x", "/y"}, 7}})
            .withDisplaySizes({row("/Users/ann/a.mov", 1000), row("/Users/ann/b.mov", 1200)});
    EXPECT_EQ(resized.groups[0].id, "g");
    EXPECT_EQ(resized.groups[0].sizeBytes, 1000);
    EXPECT_EQ(resized.groups[1].sizeBytes, 7);
}

TEST(DuplicateKeeper, LocationThenCopyNameThenDepth) {
    struct Case {
        std::vector<std::string> paths;
        std::string keeper;
    };
    // The rules apply in turn: location, then copy name, then depth, and at last the path, by
    // which a.mov beats b.mov. In the DownloadsOld case the path alone would favour Downloads,
    // since "/" sorts before "O". Keeping the other copy shows that a folder is matched by its
    // whole name.
    const Case cases[] = {
        {{"/Users/a/Downloads/Film.mov", "/Users/a/Movies/Film.mov"}, "/Users/a/Movies/Film.mov"},
        {{"/Users/a/Movies/Film copy.mov", "/Users/a/Movies/Film.mov"}, "/Users/a/Movies/Film.mov"},
        {{"/Users/a/Movies/Film.mov", "/Users/a/Film.mov"}, "/Users/a/Film.mov"},
        {{"/Users/a/Library/Caches/x.bin", "/Users/a/Desktop/x.bin"}, "/Users/a/Desktop/x.bin"},
        {{"/Users/a/DownloadsOld/x.mov", "/Users/a/Downloads/x.mov"},
         "/Users/a/DownloadsOld/x.mov"},
        {{"/Users/a/M/b.mov", "/Users/a/M/a.mov"}, "/Users/a/M/a.mov"},
    };
    for (const auto& c : cases) {
        std::vector<LargeFile> copies;
        for (const auto& path : c.paths) {
            copies.push_back(row(path));
        }
        EXPECT_EQ(DuplicateKeeper::suggestedKeeperID(copies), c.keeper);
    }
    EXPECT_EQ(DuplicateKeeper::suggestedKeeperID({}), std::nullopt);
    // Pins the size of the name table, so an entry lost or added by accident is noticed here.
    EXPECT_EQ(DuplicateKeeper::finderCopyNames().size(), 66u);

    struct Name {
        const char* name;
        int rank;
    };
    // Rank 1 marks a name that looks like a copy. The word may stand at the end, with or without a
    // number, or at the front as in "Copia de informe". "copy" alone has no name before it, and
    // "Report copy.tar" does not end in the word, so both rank 0.
    const Name names[] = {{"FILM COPY 3", 1},         {"film Kopie 2", 1}, {"Copia de informe", 1},
                          {"Holiday (3)", 1},         {"Holiday", 0},      {"copy", 0},
                          {"Film\u00A0— копия 2", 1}, {"Film — копия", 0}, {"レポートのコピー", 1},
                          {"Report copy.tar", 0}};
    for (const auto& n : names) {
        EXPECT_EQ(DuplicateKeeper::copyNameRank(n.name), n.rank) << n.name;
    }
}
