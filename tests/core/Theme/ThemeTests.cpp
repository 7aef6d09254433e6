/*
 * Checks the theme's colours, appearance setting, text styles, figure splitting and symbol glyphs
 * against values written out here. Colours, styles and symbols are read straight from constant
 * tables, while the appearance test stores its settings in a file under a temporary folder. The
 * last test reads the source tree itself and so ties the glyph table to the names that C++ and QML
 * code really use. Table sizes are pinned, so adding a colour or a text style means changing a
 * number here as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "core/Theme/AppColors.hpp"
#include "core/Theme/AppStyle.hpp"
#include "core/Theme/AppearanceMode.hpp"
#include "core/Theme/SystemSymbols.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;

TEST(ThemePalette, PairsResolvePerSchemeAndFixedPairsDrawAlikeInBoth) {
    EXPECT_EQ(AppColors::textPrimary.resolved(ColorScheme::light), 0x1D1931u);
    EXPECT_EQ(AppColors::textPrimary.resolved(ColorScheme::dark), 0xFCFAFFu);
    // The two schemes are compared with each other, not with a literal, so the colour may change
    // as long as both halves change together.
    EXPECT_EQ(AppColors::Chart::bucketLabel.resolved(ColorScheme::light),
              AppColors::Chart::bucketLabel.resolved(ColorScheme::dark));
    // Alpha is held apart from the resolved value: the scrim still resolves to plain 0x000000, and
    // whoever draws it has to apply the 0.38.
    EXPECT_DOUBLE_EQ(AppColors::scrim.alpha, 0.38);
    EXPECT_EQ(AppColors::scrim.resolved(ColorScheme::dark), 0x000000u);
    EXPECT_EQ(AppColors::controlAccent, AppColors::actionPrimary);
    // Every colour but the scrim is opaque.
    for (const auto& entry : AppColors::palette()) {
        if (entry.name != "scrim") {
            EXPECT_DOUBLE_EQ(entry.color.alpha, 1.0) << entry.name;
        }
    }
}

// In the dark the surfaces share the body's tint: no card, page or raised
// layer fills with pure black.
TEST(ThemePalette, NoDarkSurfaceIsPureBlack) {
    int surfaces = 0;
    for (const auto& entry : AppColors::palette()) {
        // Leaving out the first letter matches both a name that starts with "surface" and one with
        // "Surface" in the middle.
        if (std::string_view(entry.name).find("urface") != std::string_view::npos) {
            ++surfaces;
            EXPECT_NE(entry.color.resolved(ColorScheme::dark), 0x000000u) << entry.name;
        }
    }
    // Without this floor, renaming the surfaces would leave the loop with nothing to check and the
    // test would still pass.
    EXPECT_GE(surfaces, 5);
}

TEST(ThemePalette, TablesNameEveryColourOnceAndGradientsKeepTheirStops) {
    for (const auto* table : {&AppColors::palette(), &AppColors::chartPalette()}) {
        // A fresh set for each table: a name may occur in both tables, but a second insert within
        // one table returns false and fails.
        std::set<std::string_view> names;
        for (const auto& entry : *table) {
            EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        }
    }
    EXPECT_EQ(AppColors::palette().size(), 32u);
    EXPECT_EQ(AppColors::chartPalette().size(), 17u);
    // Keyed by name, so the order in which the gradients are listed does not matter, while a
    // missing, extra or renamed one does.
    std::map<std::string_view, std::size_t> stops;
    for (const auto& gradient : AppColors::gradients()) {
        stops[gradient.name] = gradient.stops.size();
    }
    EXPECT_EQ(stops, (std::map<std::string_view, std::size_t>{{"activityGradient", 5},
                                                              {"heroBackdrop", 3},
                                                              {"overviewGradient", 2},
                                                              {"sidebarGradient", 3}}));
    // The hero backdrop carries white text in both appearances.
    for (const auto& gradient : AppColors::gradients()) {
        if (gradient.name == "heroBackdrop") {
            for (const auto& stop : gradient.stops) {
                EXPECT_EQ(stop.light, stop.dark);
            }
        }
    }
}

TEST(AppearanceModeTests, StoredTextsReadAsModesAndUnknownOnesAsSystem) {
    TempDir dir;
    UserDefaults defaults(dir / "defaults.json");
    // With nothing stored the two readers differ: the mode falls back to system, the window
    // setting to "dark".
    EXPECT_EQ(Appearance::current(defaults), AppearanceMode::system);
    EXPECT_EQ(Appearance::windowSetting(defaults), "dark");

    // Matching is exact, so "Dark" with a capital reads as system. The window setting does no such
    // check and hands back whatever text is stored, even "" or "sepia".
    const std::vector<std::pair<std::string, AppearanceMode>> cases = {
        {"light", AppearanceMode::light},   {"dark", AppearanceMode::dark},
        {"system", AppearanceMode::system}, {"Dark", AppearanceMode::system},
        {"", AppearanceMode::system},       {"sepia", AppearanceMode::system}};
    for (const auto& [stored, mode] : cases) {
        defaults.setString("appearance.mode", stored);
        EXPECT_EQ(Appearance::current(defaults), mode) << stored;
        EXPECT_EQ(Appearance::windowSetting(defaults), stored);
    }
    // A stored boolean does not count as text, so the window setting falls back as if nothing were
    // stored.
    defaults.setBool("appearance.mode", true);
    EXPECT_EQ(Appearance::windowSetting(defaults), "dark");
}

TEST(AppearanceModeTests, SystemFollowsTheDesktopWhilePinnedModesIgnoreIt) {
    // Both desktops are tried because a pinned mode that wrongly followed the desktop would still
    // be right for one of them.
    for (auto desktop : {ColorScheme::light, ColorScheme::dark}) {
        EXPECT_EQ(Appearance::resolvedColorScheme(AppearanceMode::system, desktop), desktop);
        EXPECT_EQ(Appearance::resolvedColorScheme(AppearanceMode::light, desktop),
                  ColorScheme::light);
        EXPECT_EQ(Appearance::resolvedColorScheme(AppearanceMode::dark, desktop),
                  ColorScheme::dark);
    }
}

TEST(TypeScale, StylesDeriveWeightDesignAndFigures) {
    using namespace AppStyle;
    // Each derivation returns a changed style and keeps the rest: the new weight leaves the size
    // at 15 and the design standard.
    const TextStyle regular = Typography::sectionTitle.withWeight(FontWeight::regular);
    EXPECT_EQ(regular.size, 15);
    EXPECT_EQ(regular.design, FontDesign::standard);
    EXPECT_EQ(Typography::metadata.monospaced().design, FontDesign::monospaced);
    // Figures of a monospaced style are rounded, not monospaced.
    EXPECT_EQ(Typography::metadata.monospaced().numbers().design, FontDesign::rounded);
    EXPECT_EQ(Typography::body.numbers().size, 13);
    EXPECT_EQ(Typography::all().size(), 13u);
}

TEST(TypeScale, FigureRunsSplitSentencesIntoWordsAndFigures) {
    using AppStyle::TextRun;
    struct Case {
        std::string text;
        std::vector<TextRun> runs;
    };
    // Joined together, the runs give the text back unchanged. A unit belongs to its figure when it
    // follows directly or after one space: "1.2 GB" is one run, but in "3 items" only the 3 is a
    // figure.
    const std::vector<Case> cases = {
        {"Free up 1.2 GB now", {{"Free up ", false}, {"1.2 GB", true}, {" now", false}}},
        {"3 items, 45%", {{"3", true}, {" items, ", false}, {"45%", true}}},
        {"no digits", {{"no digits", false}}},
        {"", {}},
        // Two spaces: only the number is a figure.
        {"5  MB", {{"5", true}, {"  MB", false}}},
        {"1,234,567 KB", {{"1,234,567 KB", true}}},
        // Two separators in a row end the figure.
        {"1..2", {{"1", true}, {"..", false}, {"2", true}}},
        // A lower-case unit is no unit.
        {"7 mb", {{"7", true}, {" mb", false}}},
        {"12B", {{"12B", true}}},
        // A trailing separator is not part of the number.
        {"v2.", {{"v", false}, {"2", true}, {".", false}}},
        {"größe 9 TB", {{"größe ", false}, {"9 TB", true}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppStyle::figureRuns(c.text), c.runs) << c.text;
    }
}

TEST(Symbols, TableIsSortedUniqueAndAnswersOnlyKnownNames) {
    const auto& table = SystemSymbols::table();
    // Strictly rising neighbours prove order and uniqueness in one pass. Starting at 1 also keeps
    // an empty table from being indexed.
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_LT(table[i - 1].first, table[i].first) << "table out of order at " << table[i].first;
    }
    for (const auto& [name, glyph] : table) {
        EXPECT_EQ(SystemSymbols::materialGlyph(name), glyph);
        EXPECT_FALSE(glyph.empty());
        // Ligature names are lower-case words joined by underscores.
        EXPECT_TRUE(std::regex_match(std::string(glyph), std::regex("[a-z0-9_]+"))) << glyph;
    }
    EXPECT_EQ(SystemSymbols::materialGlyph("trash.fill"), "delete");
    // An unknown name gives no value at all, which callers can tell apart from a glyph.
    EXPECT_FALSE(SystemSymbols::materialGlyph("no.such.symbol"));
    EXPECT_FALSE(SystemSymbols::materialGlyph(""));
}

// Every symbol name the sources use, in the spellings the table's header
// names, has a glyph.
TEST(Symbols, EverySymbolNamedInTheSourcesHasAGlyph) {
    // Finds string literals given to anything whose name starts with systemImage: systemImageName
    // = "trash.fill" captures trash.fill. Names put together at run time are not seen. The re
    // delimiter is needed because the pattern itself contains )" and would end a plain raw string.
    const std::regex cppUse(R"re(systemImage\w*\s*(?:=|\(|\{)\s*"([^"]+)")re");
    const std::regex qmlUse(R"re((?:\bsymbol\s*:\s*|Theme\.glyph\(\s*)"([^"]+)")re");
    std::set<std::string> missing;
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::string(GLIMBROOK_SOURCE_DIR) + "/src")) {
        const auto extension = entry.path().extension().string();
        const bool qml = extension == ".qml";
        if (!entry.is_regular_file() || !(qml || extension == ".cpp" || extension == ".hpp")) {
            continue;
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The match iterators point into this string and keep a pointer to the regex, so both must
        // be named objects that outlive the loop; a temporary would dangle.
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), qml ? qmlUse : cppUse), end;
             it != end; ++it) {
            ++seen;
            if (!SystemSymbols::materialGlyph((*it)[1].str())) {
                // Misses are gathered, not asserted one by one, so a single run lists them all,
                // each name once per file name.
                missing.insert((*it)[1].str() + " in " + entry.path().filename().string());
            }
        }
    }
    EXPECT_GT(seen, 0u) << "the search found no symbol at all; its patterns are stale";
    // The lambda is called only when the expectation fails, so the list is not built on a passing
    // run.
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string list;
        for (const auto& name : missing) {
            list += name + "\n";
        }
        return list;
    }();
}
