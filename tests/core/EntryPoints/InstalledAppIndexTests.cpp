#include <gtest/gtest.h>

#include "core/EntryPoints/InstalledAppIndex.hpp"
#include "core/EntryPoints/InstalledAppQuery.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using Discovered = AppUninstallScanner::DiscoveredApp;

// An index over a list of discovered apps the test edits, counting discoveries
// and icon renderings.
class InstalledAppIndexTest : public ::testing::Test {
  protected:
    // The lambdas capture the fixture, and discover returns a copy of the list as it is at that
    // moment. An edit to `discovered` therefore shows up only after the next discovery.
    InstalledAppIndex::Effects effects() {
        InstalledAppIndex::Effects effects;
        effects.discover = [this] {
            ++discoveries;
            return discovered;
        };
        effects.renderIcon = [this](const std::string& path, int side) {
            // Counted before the failure branch, so failed attempts are included in the number.
            ++renderings[path];
            EXPECT_EQ(side, 64);
            if (path.find("NoIcon") != std::string::npos) {
                // Both returns spell out the same optional type because the lambda's return type
                // is deduced from them and has to agree.
                return std::optional<InstalledAppIndex::PNG>();
            }
            return std::optional<InstalledAppIndex::PNG>(InstalledAppIndex::PNG{0x89, 'P'});
        };
        return effects;
    }
    static std::vector<std::string> names(const std::vector<InstalledAppEntity>& list) {
        std::vector<std::string> result;
        for (const auto& entity : list) {
            result.push_back(entity.name);
        }
        return result;
    }

    // The entries are out of order, and two paths are not in plain form: "Zed.app/" and
    // "Tools/../App 2.app" must turn into the ids "/Applications/Zed.app" and "/Applications/App
    // 2.app".
    std::vector<Discovered> discovered = {
        {"Visual Studio Code", "/Applications/Visual Studio Code.app", "com.microsoft.VSCode"},
        {"App 10", "/Applications/App 10.app", "org.example.ten"},
        {"Zed", "/Applications/Zed.app/", "dev.zed.Zed"},
        {"app 2", "/Applications/Tools/../App 2.app", std::nullopt},
        {"Encoder", "/Applications/NoIcon.app", "org.example.codec"},
    };
    int discoveries = 0;
    std::map<std::string, int> renderings;
    std::chrono::system_clock::time_point t0{std::chrono::seconds(1'800'000'000)};
};

TEST_F(InstalledAppIndexTest, TheListIsSortedByNameAndKeptForThirtySeconds) {
    InstalledAppIndex index(effects());
    const auto first = index.apps(t0);
    // Case is ignored and digits compare as numbers: 2 is below 10, so "app 2" precedes "App 10".
    // Byte order would reverse them, since "A" sorts before "a".
    EXPECT_EQ(names(first), (std::vector<std::string>{"app 2", "App 10", "Encoder",
                                                      "Visual Studio Code", "Zed"}));
    EXPECT_EQ(first[0].id, "/Applications/App 2.app");
    EXPECT_EQ(first[4].id, "/Applications/Zed.app");
    EXPECT_FALSE(first[0].subtitle());
    EXPECT_EQ(first[4].subtitle(), "dev.zed.Zed");
    EXPECT_TRUE(first[4].iconPNG);
    EXPECT_FALSE(first[2].iconPNG);

    discovered.erase(discovered.begin());
    InstalledAppQuery query(index, [&] { return t0 + 29s; });
    EXPECT_EQ(query.entities({"/Applications/Visual Studio Code.app"}).size(), 1u)
        << "a deleted app stays listed until the list is rebuilt";
    EXPECT_EQ(discoveries, 1);

    // At 29 s the list was still reused; at exactly 30 s it is rebuilt, so the limit itself
    // already counts as too old.
    InstalledAppQuery later(index, [&] { return t0 + 30s; });
    EXPECT_TRUE(later.entities({"/Applications/Visual Studio Code.app"}).empty());
    EXPECT_EQ(discoveries, 2);
    // Icons are rendered once per path; a failed rendering is tried again.
    EXPECT_EQ(renderings["/Applications/Zed.app"], 1);
    EXPECT_EQ(renderings["/Applications/NoIcon.app"], 2);
}

TEST_F(InstalledAppIndexTest, QueriesMatchNamesThenIdentifiersInListOrder) {
    InstalledAppIndex index(effects());
    InstalledAppQuery query(index, [&] { return t0; });

    // A query of blanks alone is trimmed to nothing and returns the full list, the same as the
    // suggestions.
    EXPECT_EQ(names(query.entitiesMatching(" \t ")), names(query.suggestedEntities()));
    EXPECT_EQ(names(query.entitiesMatching("  CODE\t")),
              (std::vector<std::string>{"Encoder", "Visual Studio Code"}));
    // No name contains "example", so both hits come from the identifiers org.example.ten and
    // org.example.codec.
    EXPECT_EQ(names(query.entitiesMatching("example")),
              (std::vector<std::string>{"App 10", "Encoder"}));
    EXPECT_TRUE(query.entitiesMatching("nothing like it").empty());
    // Asked-for ids come back in list order; unknown ones are dropped.
    EXPECT_EQ(names(query.entities(
                  {"/Applications/Zed.app", "/nowhere.app", "/Applications/App 10.app"})),
              (std::vector<std::string>{"App 10", "Zed"}));
}

}  // namespace
}  // namespace vorlo
