/*
 * Checks what the large-files screen shows and decides, without drawing it. The fixture publishes
 * rows through a scan in a store, a LargeFilesState is laid over that store and the defaults, and
 * a test then changes the sort, search or filter and reads the answer back. The state follows the
 * store live, so a scan or removal made after the state was built shows in its next answer. The
 * later tests need no store: they fill the deletion, download, row and empty-state types by hand
 * and compare exact texts and counts.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/Screens/LargeFiles/DuplicateCleanupSheet.hpp"
#include "core/Screens/LargeFiles/LargeFileDeletionConfirmSheet.hpp"
#include "core/Screens/LargeFiles/LargeFileEmptyState.hpp"
#include "core/Screens/LargeFiles/LargeFileRowState.hpp"
#include "core/Screens/LargeFiles/LargeFilesState.hpp"
#include "core/Screens/LargeFiles/RemoveDownloadConfirmSheet.hpp"
#include "core/Screens/LargeFiles/RemoveDownloadResultSheet.hpp"
#include "core/Screens/ScreensStoreFixture.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using testing::ScreensStoreFixture;

// Adds row building and scanning to the store fixture. A test must call scan or makeStore before
// it builds a LargeFilesState, because the state is given *store and the pointer may be empty
// until then.
class LargeFilesStateTest : public ScreensStoreFixture {
  protected:
    // Describes a row under the fixture's home and writes nothing to disk. ageDays counts back
    // from wallClock, so 9 gives a last use 216 hours earlier; rows left at 0 share one date.
    LargeFile file(const std::string& relative, std::int64_t size, LargeFileCategory category,
                   int ageDays = 0) const {
        LargeFile::Fields fields;
        fields.path = at(relative);
        fields.sizeBytes = size;
        fields.category = category;
        fields.lastUsed = wallClock - 24h * ageDays;
        return LargeFile(fields, home);
    }
    // A whole large-file scan that finds these rows; real files when `onDisk`.
    void scan(const std::vector<LargeFile>& rows, bool withSummary = true) {
        // An existing store is kept, so a state already built over it sees the new rows. Replacing
        // it here would leave that state pointing at a destroyed store.
        if (!store) {
            makeStore();
        }
        scanLargeFiles(
            rows, withSummary ? std::optional(LargeFileScanSummary(104'857'600)) : std::nullopt);
    }
    // Lists names in the order the screen shows them. visibleIndices gives positions in
    // store->largeFiles(), not rows, so both must be read from the same store with no change to
    // the rows in between.
    std::vector<std::string> visibleNames(const LargeFilesState& state) const {
        std::vector<std::string> names;
        for (auto index : state.visibleIndices()) {
            names.push_back(store->largeFiles()[index].displayName());
        }
        return names;
    }
};

TEST_F(LargeFilesStateTest, SortsFiltersAndCountsChipsUnderTheSearch) {
    // Sizes, ages and names each give a different order, so a sort by the wrong field fails. Two
    // rows tie at 300 bytes, and Alpha.mov is expected before c.mp3 in both size directions: a tie
    // is not reversed with the sort.
    scan({file("Movies/b.mov", 900, LargeFileCategory::video, 1),
          file("Movies/Alpha.mov", 300, LargeFileCategory::video, 9),
          file("Documents/ALPHA.MOV", 500, LargeFileCategory::archive, 3),
          file("Music/c.mp3", 300, LargeFileCategory::audio, 5)});
    // No sort has been chosen yet, so the first expectation pins the default, largest first: 900,
    // 500, 300, 300.
    LargeFilesState state(*store, *defaults);
    EXPECT_EQ(visibleNames(state),
              (std::vector<std::string>{"b.mov", "ALPHA.MOV", "Alpha.mov", "c.mp3"}));
    struct Case {
        SortOption sort;
        std::vector<std::string> names;
    };
    for (const auto& [sort, names] :
         std::vector<Case>{{SortOption::sizeAsc, {"Alpha.mov", "c.mp3", "ALPHA.MOV", "b.mov"}},
                           {SortOption::dateNewest, {"b.mov", "ALPHA.MOV", "c.mp3", "Alpha.mov"}},
                           {SortOption::dateOldest, {"Alpha.mov", "c.mp3", "ALPHA.MOV", "b.mov"}},
                           // Names equal but for case keep the store's order.
                           {SortOption::nameAZ, {"ALPHA.MOV", "Alpha.mov", "b.mov", "c.mp3"}}}) {
        // The same state is re-sorted in each round, which also shows that no order is left over
        // from the round before. By age the rows stand at 1, 3, 5 and 9 days, newest first.
        state.setSort(sort);
        EXPECT_EQ(visibleNames(state), names) << rawValue(sort);
    }

    // Matches Alpha.mov (video) and ALPHA.MOV (archive), so "all" counts 2 and video 1. Audio has
    // no match but keeps its chip at 0: which chips exist depends on the rows, and just their
    // counts follow the search.
    state.searchQuery = "alpha";
    auto chips = state.chips();
    // An assertion that stops the test, since the lines below index into the list.
    ASSERT_EQ(chips.size(), 4u) << "All and one chip per category present";
    EXPECT_EQ(chips[0].id, "all");
    EXPECT_EQ(chips[0].count, 2);
    EXPECT_TRUE(chips[0].isSelected);
    EXPECT_EQ(chips[1].id, "video");
    EXPECT_EQ(chips[1].count, 1);
    EXPECT_EQ(chips[2].id, "audio");
    EXPECT_EQ(chips[2].count, 0);

    // The search goes first; with "alpha" still set, the audio category would list nothing.
    state.searchQuery.clear();
    state.selectCategory("audio");
    EXPECT_EQ(visibleNames(state), std::vector<std::string>{"c.mp3"});
    EXPECT_TRUE(state.chips()[2].isSelected);
    // The last audio row goes: its chip goes and the list falls back to all.
    store->removeClearedLargeFileRows({store->largeFiles()[3]});
    // Nobody chose "all" here. The audio choice no longer has a row behind it, so the active
    // filter is answered as "all", and the chips left are all, video and archive.
    EXPECT_EQ(state.activeCategoryFilter(), "all");
    EXPECT_EQ(state.chips().size(), 3u);
}

TEST_F(LargeFilesStateTest, NameSortUsesTheShownNameAndSearchFoldsAccents) {
    // The path and the shown name are set apart on purpose: "a.gguf" would sort first, "Zeta
    // Model" sorts last. A sort by file name would fail the expectation below.
    LargeFile::Fields model;
    model.path = at("Models/a.gguf");
    model.sizeBytes = 700;
    model.category = LargeFileCategory::aiModel;
    model.displayNameOverride = "Zeta Model";
    scan({LargeFile(model, home), file("Movies/b.mov", 900, LargeFileCategory::video),
          file("Movies/cafe\u0301.mov", 800, LargeFileCategory::video)});
    LargeFilesState state(*store, *defaults);
    state.setSort(SortOption::nameAZ);
    EXPECT_EQ(visibleNames(state),
              (std::vector<std::string>{"b.mov", "cafe\u0301.mov", "Zeta Model"}));
    // The file name spells its last letter as a plain e plus a combining accent, while the query
    // uses one accented capital, so a match needs case and accents folded on both sides. Spaces
    // around and between words don't count. Words may come in any order and may match the folder,
    // as "movies" does, but each must match: "mov zeta" finds nothing because no row has both.
    for (const auto& [query, names] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"CAF\u00c9", {"cafe\u0301.mov"}},
             {"  zeta   model ", {"Zeta Model"}},
             {"mov movies", {"b.mov", "cafe\u0301.mov"}},
             {"mov zeta", {}}}) {
        state.searchQuery = query;
        EXPECT_EQ(visibleNames(state), names) << query;
        // With no category chosen, the first chip must agree with the list, down to 0 for the
        // query without a match.
        EXPECT_EQ(state.chips()[0].count, static_cast<std::int64_t>(names.size())) << query;
    }
}

TEST_F(LargeFilesStateTest, SelectAllActsOnTheVisibleRowsOnly) {
    scan({file("Movies/a.mov", 900, LargeFileCategory::video),
          file("Movies/b.mov", 800, LargeFileCategory::video),
          file("Movies/c.mov", 700, LargeFileCategory::video),
          file("Music/d.mp3", 600, LargeFileCategory::audio)});
    LargeFilesState state(*store, *defaults);
    // Selects two of the three videos and the audio row before any filter is set. The identifiers
    // passed are full paths.
    store->setAllLargeFilesSelected(true,
                                    {at("Movies/a.mov"), at("Movies/b.mov"), at("Music/d.mp3")});
    state.selectCategory("video");
    // Two of three visible rows are selected, hence mixed. From mixed, the toggle selects the rest
    // rather than clearing; from all, it clears the visible rows.
    EXPECT_EQ(state.selectAllState(), SelectAllTriState::mixed);
    state.toggleSelectAll();
    EXPECT_EQ(state.selectAllState(), SelectAllTriState::all);
    state.toggleSelectAll();
    EXPECT_EQ(state.selectAllState(), SelectAllTriState::none);
    EXPECT_EQ(store->largeFileSelection().ids, std::set<std::string>{at("Music/d.mp3")})
        << "the hidden row keeps its selection";
    // One of three videos is selected now, so the state is mixed again; the audio row's selection
    // plays no part while it is hidden.
    state.toggleSelection(at("Movies/c.mov"));
    EXPECT_EQ(state.selectAllState(), SelectAllTriState::mixed);
}

TEST_F(LargeFilesStateTest, ThresholdsReadLeniently_AndEveryChoiceAsksForAScan) {
    makeStore();
    LargeFilesState state(*store, *defaults);
    // A stored 75 is read as 100 MB instead of being refused, and the next step down from there is
    // 50 MB. At 5 there is no lower step to offer, so the answer is empty.
    defaults->setInteger("filter.largeFiles.size", 75);
    EXPECT_EQ(state.sizeThreshold(), LargeFileSizeThreshold::mb100);
    EXPECT_EQ(state.lowerSizeThreshold(), LargeFileSizeThreshold::mb50);
    defaults->setInteger("filter.largeFiles.size", 5);
    EXPECT_FALSE(state.lowerSizeThreshold().has_value());

    // Stopping scans first means that the large-file step looked for below has to come from
    // chooseSize.
    store->stopScans();
    // The stored value is already 5, so this choice changes nothing in the defaults. It must ask
    // for a scan all the same.
    state.chooseSize(LargeFileSizeThreshold::mb5);
    EXPECT_EQ(defaults->integerForKey("filter.largeFiles.size"), 5);
    // The queue may start the step at once, so either waiting or active counts as asked for.
    EXPECT_TRUE(store->scanQueue().isQueued(ScanStep::largeFiles) ||
                store->scanQueue().active == ScanStep::largeFiles);
}

TEST_F(LargeFilesStateTest, ContentFollowsTheScanAndTheRecordedFigure) {
    makeStore();
    LargeFilesState state(*store, *defaults);
    // Before a first scan there is neither a row nor a recorded figure, so the screen has nothing
    // to sort or filter and hides its controls.
    EXPECT_EQ(state.content(), LargeFilesContent::placeholder);
    EXPECT_FALSE(state.showsControls());

    // A scan that found two files and whose filter is still the current one.
    scan({file("Movies/a.mov", 900, LargeFileCategory::video),
          file("Documents/b.zip", 300, LargeFileCategory::archive)});
    // The sizes add up to 900 + 300 = 1,200 bytes, shown as 1 KB. Passing wallClock as the present
    // makes the age "just now".
    EXPECT_EQ(state.lastScanLine(wallClock), "Last scan found 2 files, 1 KB, just now");
    // Plays a relaunch: the new store starts without rows, yet the recorded count and kinds are
    // still there. The first state was built over the store destroyed here and must not be used
    // after this point.
    store.reset();
    makeStore();
    LargeFilesState relaunched(*store, *defaults);
    ASSERT_EQ(relaunched.content(), LargeFilesContent::lastScanBanner);
    auto figure = relaunched.lastScan();
    ASSERT_TRUE(figure.has_value());
    EXPECT_EQ(figure->count, 2);
    // One kind each for the video and the archive.
    EXPECT_EQ(figure->kinds.size(), 2u);
    EXPECT_EQ(LargeFilesLastScan::title(ScanWaitStatus::waiting(ScanStep::cachesAndDevTools)),
              "Up next, after " + displayName(ScanStep::cachesAndDevTools));

    // A finished scan without rows replaces the banner by the empty state. The button offers 50
    // MB, the step below the 100 MB in force.
    scan({});
    EXPECT_EQ(relaunched.content(), LargeFilesContent::emptyState);
    EXPECT_EQ(relaunched.lowerThresholdButtonTitle(),
              "Try " + LargeFileSizeThresholds::label(LargeFileSizeThreshold::mb50));
    scan({file("Movies/a.mov", 900, LargeFileCategory::video)});
    // The store has a row but the search hides it, which is a different case from an empty scan
    // and gets its own text naming the query.
    relaunched.searchQuery = "zzz";
    EXPECT_EQ(relaunched.content(), LargeFilesContent::emptyFilterState);
    EXPECT_EQ(relaunched.emptyFilterDetail(), "No files match \"zzz\".");
    // Blanks alone are not a search, so the row is listed again.
    relaunched.searchQuery = "   ";
    EXPECT_FALSE(relaunched.hasActiveQuery());
    EXPECT_EQ(relaunched.content(), LargeFilesContent::results);
    // The flag alone switches the active filter to duplicates, with no selectCategory call. A
    // single file has no copy, so the list is empty, and since the search is blank the text names
    // no query.
    relaunched.duplicatesOnly = true;
    EXPECT_EQ(relaunched.activeCategoryFilter(), "duplicates");
    EXPECT_EQ(relaunched.content(), LargeFilesContent::emptyFilterState);
    EXPECT_EQ(relaunched.emptyFilterDetail(), "No files match this filter.");
}

TEST_F(LargeFilesStateTest, DuplicateSetsShowAsSectionsAndFeedTheCleanupSheet) {
    // Copies are told by their contents, so the same 200,000 bytes must be on disk at all three
    // paths before the scan runs. Each row's size matches its file.
    const std::string film(200'000, 'f');
    root.writeFile("home/Movies/Film.mov", film);
    root.writeFile("home/Downloads/Film.mov", film);
    root.writeFile("home/Desktop/Film.mov", film);
    scan({file("Movies/Film.mov", 200'000, LargeFileCategory::video),
          file("Downloads/Film.mov", 200'000, LargeFileCategory::video),
          file("Desktop/Film.mov", 200'000, LargeFileCategory::video),
          file("Movies/Other.mov", 100, LargeFileCategory::video)});
    LargeFilesState state(*store, *defaults);
    // The duplicates chip comes right after "all". It counts what could go, 3 - 1 = 2, while the
    // filtered list below shows all three copies, the kept one included.
    ASSERT_EQ(state.chips()[1].id, "duplicates");
    EXPECT_EQ(state.chips()[1].count, 2) << "surplus copies";
    state.selectCategory("duplicates");
    EXPECT_TRUE(state.isDuplicatesFilterActive());
    ASSERT_EQ(state.duplicateSections().size(), 1u);
    EXPECT_EQ(state.visibleIDs().size(), 3u);

    // Moves nothing yet: it leaves a pending request in the store, and the sheet is built from
    // that.
    state.keepOneOfEach();
    ASSERT_TRUE(store->pendingDuplicateCleanup().has_value());
    DuplicateCleanupSheet sheet(*store->pendingDuplicateCleanup());
    const auto& set = sheet.request().sets[0];
    // Three copies less the one kept leaves 2, and 2 x 200,000 = 400,000 bytes.
    EXPECT_EQ(sheet.deleteCount(), 2);
    EXPECT_EQ(sheet.reclaimedBytes(), 400'000);
    EXPECT_EQ(sheet.confirmTitle(), "Move 2 to Trash");
    // Takes a copy that is not the present keeper, whichever one the sheet chose, so the test
    // doesn't depend on that choice.
    const auto other = set.copies[0].id == sheet.keeperID(set) ? set.copies[1] : set.copies[0];
    // Choosing another keeper replaces the first. If it were added instead, the count would drop
    // to 1.
    sheet.keep(set.id, other.id);
    EXPECT_TRUE(sheet.isKeeper(set, other));
    EXPECT_EQ(sheet.deleteCount(), 2);
    EXPECT_EQ(DuplicateCleanupSheet::setSize(set), formatBytes(200'000) + " each");
}

// The Duplicate File Finder's chips count the copies it lists, and its
// "Delete extra copies" is offered only while a set can be thinned out.
TEST_F(LargeFilesStateTest, TheDuplicateFinderCountsAndOffersOnlyWhatItLists) {
    // One film at two paths forms the only set; the song and the other video have no copy.
    const std::string film(200'000, 'f');
    root.writeFile("home/Movies/Film.mov", film);
    root.writeFile("home/Downloads/Film.mov", film);
    scan({file("Movies/Film.mov", 200'000, LargeFileCategory::video),
          file("Downloads/Film.mov", 200'000, LargeFileCategory::video),
          file("Music/Song.mp3", 300'000, LargeFileCategory::audio),
          file("Movies/Other.mov", 100, LargeFileCategory::video)});
    LargeFilesState state(*store, *defaults);
    // Reads the chips afresh at each call, so it can be used again after the state has changed.
    const auto chipCounts = [&] {
        std::vector<std::pair<std::string, std::int64_t>> counts;
        for (const auto& chip : state.chips()) {
            counts.emplace_back(chip.id, chip.count);
        }
        return counts;
    };
    using Counts = std::vector<std::pair<std::string, std::int64_t>>;
    // Video counts both films and Other.mov, and duplicates counts 2 - 1 = 1.
    EXPECT_EQ(chipCounts(), (Counts{{"all", 4}, {"duplicates", 1}, {"video", 3}, {"audio", 1}}))
        << "Large Files counts every row";
    EXPECT_TRUE(state.canKeepOneOfEach());

    state.duplicatesOnly = true;
    // The rows without a copy drop out of the counts, so "all" falls from 4 to 2 and the audio
    // chip goes. The duplicates chip still counts the surplus copy, not both.
    EXPECT_EQ(chipCounts(), (Counts{{"all", 2}, {"duplicates", 1}, {"video", 2}}));
    EXPECT_EQ(state.visibleIDs().size(), 2u);
    EXPECT_TRUE(state.canKeepOneOfEach());
    // The song is in the store but is no duplicate, so this list has no match. Here the video chip
    // goes too, whereas the full list keeps a category's chip at 0.
    state.searchQuery = "song";
    EXPECT_EQ(chipCounts(), (Counts{{"all", 0}, {"duplicates", 0}}));
    EXPECT_FALSE(state.canKeepOneOfEach()) << "no set matches the search";
    EXPECT_EQ(state.content(), LargeFilesContent::emptyFilterState);
}

// A card's folder reads as every other sheet writes paths: the home as "~".
TEST(LargeFileSheets, AFileCardsFolderWritesTheHomeAsATilde) {
    // Sets HOME for the length of this test, to match the home given to each LargeFile. The table
    // covers a file directly in the home, which gives "~" without a slash, and "/hx", which starts
    // with the same letters but is another folder and must not be shortened.
    vorlo::testing::ScopedEnv home{"HOME", "/h"};
    for (const auto& [path, folder] : std::vector<std::pair<std::string, std::string>>{
             {"/h/Movies/a.mov", "~/Movies"},
             {"/h/a.mov", "~"},
             {"/hx/a.mov", "/hx"},
             {"/Volumes/Disk/a.mov", "/Volumes/Disk"}}) {
        LargeFile::Fields fields;
        fields.path = path;
        EXPECT_EQ(LargeFileDeletionConfirmSheet::folderOf(LargeFile(fields, "/h")), folder) << path;
    }
}

TEST(LargeFileSheets, TheMoveSheetWarnsAboutSetsLeftWithoutACopy) {
    auto make = [](const std::string& path, std::int64_t size) {
        LargeFile::Fields fields;
        fields.path = path;
        fields.sizeBytes = size;
        return LargeFile(fields, "/h");
    };
    LargeFileDeletionConfirmSheet sheet;
    // The largest goes first. a.mov and c tie at 1 byte, and a.mov is expected ahead.
    sheet.files = {make("/h/Movies/a.mov", 1), make("/h/Movies/b.mov", 5), make("/h/c", 1)};
    EXPECT_EQ(sheet.sortedFiles()[0].path, "/h/Movies/b.mov");
    EXPECT_EQ(sheet.sortedFiles()[1].path, "/h/Movies/a.mov");
    EXPECT_EQ(sheet.confirmTitle(), "Move 3 to Trash");
    EXPECT_FALSE(sheet.iCloudWarning().has_value());
    // The first set names a file that is in the sheet; the other three name a path that is not, so
    // no file name can be found for them.
    for (int i = 0; i < 4; ++i) {
        sheet.fullyConsumedDuplicateGroups.push_back(
            {"g" + std::to_string(i), {i == 0 ? "/h/Movies/a.mov" : "/h/elsewhere"}, 1});
    }
    auto lines = sheet.allCopiesWarningLines();
    // Four sets give three lines of their own and one closing line for the remaining 4 - 3 = 1. A
    // fifth set would raise that number rather than add a line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "You're deleting all 1 copies of a.mov. No copy will remain.");
    EXPECT_EQ(lines[1], "You're deleting all 1 copies of these files. No copy will remain.");
    EXPECT_EQ(lines[3], "…and 1 more sets where every copy is selected.");
}

TEST(LargeFileSheets, DownloadSheetsCountWhatStaysAndWhatWasFreed) {
    struct Case {
        std::int64_t localOnly, notReady;
        std::optional<std::string> note;
    };
    // Covers nothing left out, which gives no note at all, then singular and plural, then both
    // reasons together, where the sum 1 + 1 = 2 leads and the parts follow.
    for (const auto& c : std::vector<Case>{
             {0, 0, std::nullopt},
             {1, 0, "1 other selected file isn't in iCloud, so it stays."},
             {2, 0, "2 other selected files aren't in iCloud, so they stay."},
             {0, 1, "1 other selected file can't be kept only in iCloud right now, so it stays."},
             {1, 1,
              "2 other selected files stay: 1 aren't in iCloud, 1 can't be kept only there "
              "right now."}}) {
        EXPECT_EQ(RemoveDownloadConfirmSheet::leftOutNote(c.localOnly, c.notReady), c.note);
    }
    RemoveDownloadResultSheet result;
    EXPECT_EQ(result.title(), "Nothing changed");
    // Changes the same sheet after its title was read; the title is worked out again from the
    // report and counts the entries, not their bytes.
    result.result.report.removed = {{"/h/a", 10}, {"/h/b", 20}};
    result.result.stillSelectedCount = 1;
    EXPECT_EQ(result.title(), "2 files kept only in iCloud");
    EXPECT_EQ(result.stillSelectedNote(), "1 other file is still selected.");
}

TEST(LargeFileRows, BadgesExtensionsAndFolderEntries) {
    LargeFile::Fields fields;
    fields.path = "/h/Documents/Budget.numbers";
    LargeFile plain(fields, "/h");
    // The 2 counts the files in the set including this one, so the badge says 2 - 1 = 1 other
    // copy, while the help text gives the full 2.
    auto row = LargeFileRowState::make(plain, 2, false, {});
    EXPECT_EQ(row.copiesBadge, "1 other copy");
    EXPECT_EQ(row.copiesAccessibility, "1 other identical copy found");
    EXPECT_EQ(row.copiesHelp, "2 files in this scan have identical contents, including this one.");
    EXPECT_EQ(LargeFileRowState::make(plain, 3, false, {}).copiesBadge, "2 other copies");
    // "numbers" is cut to three letters and an ellipsis; the four letters of "docx" below fit
    // whole.
    EXPECT_EQ(row.extensionLabel, ".num…");
    EXPECT_EQ(row.excludeFolderTitle, "Exclude folder “Documents” from scans");
    // Passing true drops the badge even with a copy present, and a count of 1 drops it because
    // there is no other copy.
    EXPECT_FALSE(LargeFileRowState::make(plain, 2, true, {}).copiesBadge.has_value());
    EXPECT_FALSE(LargeFileRowState::make(plain, 1, false, {}).copiesBadge.has_value());
    fields.path = "/h/Documents/a.docx";
    EXPECT_EQ(LargeFileRowState::extensionLabelFor(LargeFile(fields, "/h")), ".docx");
    // The path still ends in .docx, yet with a name and source of its own the row shows no
    // extension and offers no folder to exclude.
    fields.displayNameOverride = "llama3:8b";
    fields.sourceLabel = "Ollama";
    auto model = LargeFileRowState::make(LargeFile(fields, "/h"), std::nullopt, false, {});
    EXPECT_EQ(model.extensionLabel, "");
    EXPECT_FALSE(model.canExcludeFolder);
}

TEST(LargeFileEmptyStates, UnreadableRootsWinOverCloudOnlyFiles) {
    // One summary is added to step by step, so each answer also shows which finding outranks those
    // before it.
    LargeFileScanSummary summary(0);
    EXPECT_EQ(LargeFileEmptyStates::resolve(std::nullopt), LargeFileEmptyState::nothingLarge);
    summary.addCloudOnly(LargeFileScanSummary::CloudProvider::other("Box"), 0);
    EXPECT_EQ(LargeFileEmptyStates::resolve(summary), LargeFileEmptyState::cloudOnly);
    // Now both findings are present and the unreadable folder wins. The message carries blanks and
    // a line break, which the card must trim.
    summary.unreadableRoots.push_back({"/h/Music", "  Permission denied.\n"});
    EXPECT_EQ(LargeFileEmptyStates::resolve(summary), LargeFileEmptyState::incomplete);
    auto lines = LargeFileEmptyStates::cardLines(summary, true);
    ASSERT_EQ(lines.size(), 2u);
    // The folder goes by its last path part. The cloud line reads "1 file" without a size, since
    // that file was added with 0 bytes; countText below joins count and size.
    EXPECT_EQ(lines[0].text, "Music couldn't be read. Permission denied.");
    EXPECT_EQ(lines[1].value, "1 file");
    // With false, one of the two lines is left out.
    EXPECT_EQ(LargeFileEmptyStates::cardLines(summary, false).size(), 1u);
    EXPECT_EQ(LargeFileEmptyStates::countText(3, 2048), "3 files · " + formatBytes(2048));
}

}  // namespace
}  // namespace vorlo
