#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/LargeFiles/LargeFilesViewModel.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Store/VorloStore.hpp"

// The Large Files view model keeps what it built between refreshes (each
// file's row, the sorted order, the search's matches) so that a filter, sort
// or search step over many rows only picks rows. These tests hold it to the
// rows a view model built from nothing shows at every step.

using namespace vorlo;

namespace {

class LargeFilesViewModelSteps : public vorlo::testing::StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        makeStore();
    }

    // `count` rows over the categories, with equal sizes, equal dates and
    // names that differ only in case, so ties and every category show.
    std::vector<LargeFile> files(int count, std::int64_t sizeStep) const {
        std::vector<LargeFile> list;
        const auto& categories = LargeFileCategories::allCases();
        const auto base = std::chrono::system_clock::time_point(std::chrono::hours(480'000));
        for (int i = 0; i < count; ++i) {
            LargeFile::Fields fields;
            fields.path = home + "/Documents/folder" + std::to_string(i % 7) + "/" +
                          (i % 2 == 0 ? "Clip " : "clip ") + std::to_string(i % 40) + "-" +
                          std::to_string(i) + ".bin";
            fields.sizeBytes = 104'857'600 + (i % 13) * sizeStep;
            fields.category = categories[static_cast<std::size_t>(i) % categories.size()];
            fields.lastUsed = base - std::chrono::hours(i % 11);
            list.push_back(LargeFile(fields, home));
        }
        return list;
    }

    static std::vector<ScanRowItem> shown(LargeFilesViewModel& model) {
        std::vector<ScanRowItem> rows;
        for (const auto& row : model.rowModel().rows()) {
            rows.push_back(*row);
        }
        return rows;
    }
};

// The table of steps runs twice: sorted on the main actor, and with every new
// sort worked out off it (as a long list's is).
TEST_F(LargeFilesViewModelSteps, EveryStepShowsTheRowsOfAModelBuiltAfresh) {
    for (const bool offMainActor : {false, true}) {
        SCOPED_TRACE(offMainActor ? "sorted off the main actor" : "sorted on the main actor");
        scanLargeFiles(files(240, 1024));
        LargeFilesViewModel model(*store, *defaults);
        model.state().backgroundSortRows = offMainActor ? 0 : 1'000'000;
        model.selectCategory("all");
        model.selectSort("sizeDesc");
        model.setSearchQuery("");
        const auto& rows = store->largeFiles();
        struct Step {
            const char* what;
            std::function<void()> apply;
        };
        const std::vector<Step> steps = {
            {"category video", [&] { model.selectCategory("video"); }},
            {"sort by name", [&] { model.selectSort("nameAZ"); }},
            {"tick two rows",
             [&] {
                 model.toggleRow(QString::fromStdString(rows[0].id));
                 model.toggleRow(QString::fromStdString(rows[9].id));
             }},
            {"category all", [&] { model.selectCategory("all"); }},
            {"search", [&] { model.setSearchQuery("folder3 CLIP"); }},
            {"sort oldest first", [&] { model.selectSort("dateOldest"); }},
            {"untick one, select all shown",
             [&] {
                 model.toggleRow(QString::fromStdString(rows[0].id));
                 model.toggleSelectAll();
             }},
            {"search cleared", [&] { model.setSearchQuery(""); }},
            {"sort smallest first", [&] { model.selectSort("sizeAsc"); }},
            {"a new scan with other sizes", [&] { scanLargeFiles(files(200, 4096)); }},
            {"category image", [&] { model.selectCategory("image"); }},
            {"a sort, and a new scan before its order is in",
             [&] {
                 model.selectSort("dateNewest");
                 scanLargeFiles(files(220, 2048));
             }},
            {"search again", [&] { model.setSearchQuery("clip 1"); }},
            {"sort largest first", [&] { model.selectSort("sizeDesc"); }},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            step.apply();
            settle([&] { return !model.state().isSorting(); });
            LargeFilesViewModel afresh(*store, *defaults);
            afresh.setSearchQuery(model.searchQuery());
            const auto expected = shown(afresh);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(shown(model), expected);
            EXPECT_EQ(model.selectAll(), afresh.selectAll());
        }
    }
}

// Until a long list's new order is in, its rows keep the order they had; of
// two sorts asked one after the other, only the later one's order is applied.
TEST_F(LargeFilesViewModelSteps, ASortOffTheMainActorKeepsTheOldOrderAndOnlyTheLatestIsApplied) {
    scanLargeFiles(files(240, 1024));
    LargeFilesViewModel model(*store, *defaults);
    model.state().backgroundSortRows = 0;
    const auto before = shown(model);
    QSignalSpy reorders(&model.rowModel(), &QAbstractItemModel::layoutChanged);
    QSignalSpy moves(&model.rowModel(), &QAbstractItemModel::rowsMoved);
    model.selectSort("nameAZ");
    model.selectSort("dateOldest");
    EXPECT_TRUE(model.state().isSorting());
    EXPECT_EQ(shown(model), before);
    EXPECT_EQ(model.sort(), QStringLiteral("dateOldest"));
    settle([&] { return !model.state().isSorting(); });
    EXPECT_EQ(reorders.count() + moves.count(), 1);
    LargeFilesViewModel afresh(*store, *defaults);
    EXPECT_EQ(shown(model), shown(afresh));
    EXPECT_NE(shown(model), before);
}

TEST_F(LargeFilesViewModelSteps, ATickedRowStaysTickedAcrossFilterSortAndSearch) {
    scanLargeFiles(files(60, 1024));
    LargeFilesViewModel model(*store, *defaults);
    const auto ticked = QString::fromStdString(store->largeFiles()[3].id);
    model.toggleRow(ticked);
    actor.runUntilIdle();
    const std::vector<std::function<void()>> away = {
        [&] { model.selectCategory("video"); }, [&] { model.setSearchQuery("nothing matches"); },
        [&] { model.selectSort("dateNewest"); }};
    for (const auto& step : away) {
        step();
        actor.runUntilIdle();
    }
    model.selectCategory("all");
    model.setSearchQuery("");
    actor.runUntilIdle();
    const int at = model.rowModel().indexOf(ticked);
    ASSERT_GE(at, 0);
    EXPECT_TRUE(model.rowModel()
                    .data(model.rowModel().index(at), ScanRowListModel::IsSelectedRole)
                    .toBool());
    EXPECT_EQ(std::count_if(model.rowModel().rows().begin(), model.rowModel().rows().end(),
                            [](const auto& row) { return row->isSelected; }),
              1);
}

}  // namespace
