/*
 * Exercises a select-all control for lists that mix safe rows with check-first rows. A Model is
 * built from the current rows and a filter; toggled and checkFirstLink then return a Change, the
 * keys to select and deselect, without altering the rows. The tests put that change into the rows
 * through applied and build a new Model for the next step. Safe-first behaviour needs the all
 * filter and at least one check-first row; otherwise the control is an ordinary select all.
 */
#include <gtest/gtest.h>

#include "core/Safety/SafeFirstSelectAll.hpp"
#include "core/Safety/SafetyFilter.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;

namespace {

using Model = SafeFirstSelectAll<std::string>;
using Change = Model::Change;

// Titles are compared as English text, so an empty language list is forced for each test and
// lifted afterwards, as the setting is static and would reach other tests.
class SafeFirst : public ::testing::Test {
  protected:
    void SetUp() override { Bundle::setPreferredLanguagesForTesting(std::vector<std::string>{}); }
    void TearDown() override { Bundle::setPreferredLanguagesForTesting(std::nullopt); }
};

// Applies a change to the rows, as a screen does.
std::vector<Model::Entry> applied(std::vector<Model::Entry> rows, const Change& change) {
    // Keys named in neither list keep their state. Deselecting runs second, so a key in both lists
    // would end up deselected.
    for (auto& row : rows) {
        for (const auto& key : change.select) {
            row.isSelected = row.isSelected || row.key == key;
        }
        for (const auto& key : change.deselect) {
            row.isSelected = row.isSelected && row.key != key;
        }
    }
    return rows;
}

}  // namespace

TEST_F(SafeFirst, SelectsSafeRowsFirstThenOffersTheCheckFirstRows) {
    // An entry reads key, safe, selected, size in bytes: b is an unselected check-first row of 1.5
    // billion bytes.
    std::vector<Model::Entry> rows = {
        {"a", true, false, 100}, {"b", false, false, 1'500'000'000}, {"c", true, false, 200}};
    Model model(rows, SafetyFilter::all);
    EXPECT_TRUE(model.isSafeFirst);
    EXPECT_EQ(model.title(), "Select All Safe");
    EXPECT_EQ(model.state(), SelectAllTriState::none);
    EXPECT_TRUE(model.isEnabled());
    // The link stays hidden while safe rows are still unselected, so the check-first rows are
    // offered only as a second step.
    EXPECT_FALSE(model.checkFirstLink());
    EXPECT_EQ(model.toggled(), (Change{{"a", "c"}, {}}));

    rows = applied(rows, model.toggled());
    Model afterSafe(rows, SafetyFilter::all);
    // With a and c selected and b not, the state is mixed. The link counts just the one remaining
    // row and its size, and says "Also" because something is already selected.
    EXPECT_EQ(afterSafe.state(), SelectAllTriState::mixed);
    EXPECT_EQ(afterSafe.title(), "Select All Safe");
    auto link = afterSafe.checkFirstLink();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->title, "Also select 1 Check First items (" + formatBytes(1'500'000'000) + ")");
    EXPECT_EQ(link->change, (Change{{"b"}, {}}));

    rows = applied(rows, link->change);
    Model everything(rows, SafetyFilter::all);
    EXPECT_EQ(everything.state(), SelectAllTriState::all);
    EXPECT_EQ(everything.title(), "Select All");
    EXPECT_FALSE(everything.checkFirstLink());
    // Once everything is selected, toggling clears all rows, the check-first one included.
    EXPECT_EQ(everything.toggled(), (Change{{}, {"a", "b", "c"}}));
}

TEST_F(SafeFirst, OrdinarySelectAllUnderAFilterOrWithOnlySafeRows) {
    struct Case {
        std::vector<Model::Entry> rows;
        SafetyFilter filter;
    };
    const std::vector<Case> cases = {
        {{{"a", true, false, 1}, {"b", false, true, 2}, {"c", true, false, 3}}, SafetyFilter::safe},
        {{{"a", true, false, 1}, {"b", false, true, 2}, {"c", true, false, 3}},
         SafetyFilter::checkFirst},
        {{{"a", true, false, 1}, {"b", true, true, 2}, {"c", true, false, 3}}, SafetyFilter::all},
    };
    // In each case b starts selected and a and c do not, so the change lists only a and c.
    // Applying it selects all three rows, and the next toggle clears them. The rows are the
    // caller's choice: the model still acts on safe rows under the checkFirst filter.
    for (const auto& c : cases) {
        Model model(c.rows, c.filter);
        EXPECT_FALSE(model.isSafeFirst);
        EXPECT_EQ(model.title(), "Select All");
        EXPECT_EQ(model.state(), SelectAllTriState::mixed);
        EXPECT_EQ(model.toggled(), (Change{{"a", "c"}, {}}));
        EXPECT_FALSE(model.checkFirstLink());
        auto all = applied(c.rows, model.toggled());
        EXPECT_EQ(Model(all, c.filter).toggled(), (Change{{}, {"a", "b", "c"}}));
    }
}

TEST_F(SafeFirst, OnlyCheckFirstRowsAreOfferedThroughTheLink) {
    std::vector<Model::Entry> rows = {{"x", false, false, 1'000}, {"y", false, false, 2'000}};
    Model model(rows, SafetyFilter::all);
    EXPECT_TRUE(model.isSafeFirst);
    EXPECT_EQ(model.title(), "Select All Safe");
    // There is no safe row to select and nothing to clear, so the toggle is disabled and the link
    // is the only way forward. Its size is the sum 1,000 + 2,000.
    EXPECT_FALSE(model.isEnabled());
    auto link = model.checkFirstLink();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->title, "Select 2 Check First items (" + formatBytes(3'000) + ")");
    EXPECT_EQ(link->change, (Change{{"x", "y"}, {}}));

    rows[1].isSelected = true;
    Model some(rows, SafetyFilter::all);
    // Selecting y enables the toggle, but only to clear: it deselects y and leaves adding x to the
    // link.
    EXPECT_TRUE(some.isEnabled());
    EXPECT_EQ(some.title(), "Select All Safe");
    EXPECT_EQ(some.toggled(), (Change{{}, {"y"}}));
    EXPECT_EQ(some.checkFirstLink()->change, (Change{{"x"}, {}}));

    rows[0].isSelected = true;
    Model all(rows, SafetyFilter::all);
    EXPECT_EQ(all.title(), "Select All");
    EXPECT_FALSE(all.checkFirstLink());
}

TEST_F(SafeFirst, NoRowsMeansNothingToDo) {
    Model model({}, SafetyFilter::all);
    EXPECT_FALSE(model.isSafeFirst);
    // An empty list reports none, not all, although no row in it is unselected.
    EXPECT_EQ(model.state(), SelectAllTriState::none);
    EXPECT_FALSE(model.isEnabled());
    EXPECT_FALSE(model.checkFirstLink());
    EXPECT_EQ(model.toggled(), Change{});
}

TEST_F(SafeFirst, TheLinkTitleIsOneTranslatableText) {
    vorlo::testing::TempDir resources;
    // The whole sentence is one key, and "Also select" is translated separately and passed in as
    // its first argument. Numbered placeholders let a translation place the arguments where its
    // grammar needs them.
    resources.writeFile("de.lproj/Localizable.json", R"json({
        "%@ %lld Check First items (%@)": "%1$@: %2$lld weitere Einträge (%3$@)",
        "Also select": "Auch auswählen", "Select All Safe": "Alle sicheren auswählen"})json");
    Bundle::setResourcesDirectoryForTesting(resources.path());
    Bundle::setPreferredLanguagesForTesting(std::vector<std::string>{"de"});
    Model model({{"a", true, true, 1}, {"b", false, false, 2'000}}, SafetyFilter::all);
    EXPECT_EQ(model.title(), "Alle sicheren auswählen");
    EXPECT_EQ(model.checkFirstLink()->title,
              "Auch auswählen: 1 weitere Einträge (" + formatBytes(2'000) + ")");
    // The resources folder is deleted with the test, so the override has to go here; TearDown
    // lifts only the language.
    Bundle::setResourcesDirectoryForTesting(std::nullopt);
}
