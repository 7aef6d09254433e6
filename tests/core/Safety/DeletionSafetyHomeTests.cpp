// The gate never admits the home folder, a folder above it, a bare rebuildable
// name directly in it, a path it cannot resolve, or a path that is not
// absolute; links are judged where the removal would really act.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Composition/Composition.hpp"
#include "core/Composition/CoreServices.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Safety/DeletionSafetyRules.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
namespace Policy = vorlo::DeletionSafetyPolicy;
using vorlo::DeletionSafetyDecision;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

// Runs the body with the current folder set to `folder`.
class ScopedCurrentFolder {
  public:
    explicit ScopedCurrentFolder(const std::string& folder) : saved_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~ScopedCurrentFolder() { fs::current_path(saved_); }

  private:
    fs::path saved_;
};

class GateAroundHome : public ::testing::TestWithParam<const char*> {
  protected:
    TempDir root;
    // The home folder's own name is one of the rebuildable folder names (or "home").
    std::string home = root.makeDir(std::string("srv/") + GetParam());
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv dataEnv{"XDG_DATA_HOME", root / "data"};
    const std::shared_ptr<const vorlo::DeletionGate> gate =
        std::make_shared<const vorlo::DeletionGate>(vorlo::Composition::liveSafetyRules());

    void SetUp() override {
        Policy::resetForTesting();
        root.makeDir("data");
        root.writeFile(std::string("srv/") + GetParam() + "/Documents/notes.txt", "mine");
    }
    void TearDown() override { Policy::resetForTesting(); }

    std::string h(const std::string& relative) const { return home + "/" + relative; }
    // The live deleter, asking this test's gate.
    vorlo::FileDeleter deleter() const {
        auto services = vorlo::Composition::CoreServices::live();
        services.gate = gate;
        return vorlo::FileDeleter(services.deleterEffects());
    }
    void link(const std::string& target, const std::string& at) const {
        fs::create_symlink(target, at);
    }
    std::string verdict(const std::string& path) const {
        const Policy::Verdict v = gate->explain(path);
        return std::string(v.decision == DeletionSafetyDecision::allowed ? "allowed" : "refused") +
               " by " + v.rule;
    }
};

TEST_P(GateAroundHome, TheHomeAndEveryFolderAboveItAreNeverAdmitted) {
    ScopedCurrentFolder atHome(home);
    const std::vector<std::string> paths = {
        home, home + "/", home + "/.", h("Documents/.."), root / "srv", root.path(), "/"};
    for (const auto& path : paths) {
        EXPECT_EQ(gate->evaluate(path), DeletionSafetyDecision::protected_) << path;
        EXPECT_FALSE(gate->isOfferedForCleanup(path)) << path;
    }
    EXPECT_EQ(gate->explain(home).rule, "home and above");
}

TEST_P(GateAroundHome, EmptyAndRelativePathsAreNeverAdmitted) {
    root.makeDir(std::string("srv/") + GetParam() + "/code/app/build");
    ScopedCurrentFolder atHome(home);
    for (const std::string path : {"", ".", "~", "./code/app/build", "code/app/build", "~/.npm"}) {
        EXPECT_EQ(gate->explain(path).decision, DeletionSafetyDecision::protected_) << path;
        EXPECT_EQ(gate->explain(path).rule, "not an absolute path") << path;
        EXPECT_FALSE(gate->isOfferedForCleanup(path)) << path;
    }
    // The same folder named absolutely is admitted.
    EXPECT_EQ(gate->evaluate(h("code/app/build")), DeletionSafetyDecision::allowed);
}

TEST_P(GateAroundHome, APathHoldingANulIsRefusedWhileOtherControlCharactersAreJudgedAsNamed) {
    // Everything below a NUL is invisible to the checks that read the path,
    // so "Documents\0/node_modules" would be judged as "Documents".
    struct Case {
        std::string relative;
        bool admitted;
    };
    using namespace std::string_literals;
    const std::vector<Case> cases = {
        {"Documents\0/node_modules"s, false},
        {"code/app/node_modules\0"s, false},
        {"\0code/app/node_modules"s, false},
        {"code/app\0/../app/node_modules"s, false},
        // Legal in names: these name the folder they show and are judged as such.
        {"code/app/node\nmodules/build"s, true},
        {"code/app/node\tmodules/build"s, true},
        {"code/app/\x01odd/build"s, true},
        {"code/app/\x7f/build"s, true},
    };
    for (const auto& c : cases) {
        if (c.admitted) {
            root.makeDir(std::string("srv/") + GetParam() + "/" + c.relative);
        }
        const std::string path = h(c.relative);
        EXPECT_EQ(gate->evaluate(path) == DeletionSafetyDecision::allowed, c.admitted)
            << verdict(path);
        if (!c.admitted) {
            EXPECT_EQ(gate->explain(path).rule, "not a path");
            EXPECT_FALSE(gate->isOfferedForCleanup(path));
        }
    }
    // The folders the truncated texts would have named stay where they are.
    root.makeDir(std::string("srv/") + GetParam() + "/code/app/node_modules");
    EXPECT_EQ(gate->evaluate(h("code/app/node_modules\0"s)), DeletionSafetyDecision::protected_);
}

TEST_P(GateAroundHome, ABareRebuildableNameDirectlyInHomeIsNotAdmitted) {
    struct Case {
        std::string relative;
        bool admitted;
    };
    const std::vector<Case> cases = {
        {"build", false},          {"target", false},        {"out", false},
        {"dist", false},           {"venv", false},          {"node_modules", false},
        {"code/build", true},      {"code/app/build", true}, {"code/app/node_modules", true},
        {"code/app/target", true}, {"code/app/.venv", true},
    };
    for (const auto& c : cases) {
        root.makeDir(std::string("srv/") + GetParam() + "/" + c.relative);
        EXPECT_EQ(gate->evaluate(h(c.relative)) == DeletionSafetyDecision::allowed, c.admitted)
            << c.relative << ": " << verdict(h(c.relative));
    }
}

TEST_P(GateAroundHome, LinksThatCannotBeResolvedRefuse) {
    // A chain of 41 links (one more than the system follows) ends in Documents.
    std::string next = h("Documents");
    for (int i = 41; i >= 1; --i) {
        const std::string at = root / ("chain" + std::to_string(i));
        link(next, at);
        next = at;
    }
    link(next, h(".npm"));
    EXPECT_EQ(gate->explain(h(".npm/_cacache")).decision, DeletionSafetyDecision::protected_);
    EXPECT_EQ(gate->explain(h(".npm/_cacache")).rule, "unresolvable link");

    // A path longer than the system's limit, through a link into Documents.
    link(h("Documents"), h(".yarn"));
    std::string longPath = h(".yarn/cache");
    while (longPath.size() <= PATH_MAX) {
        longPath += "/" + std::string(200, 'x');
    }
    EXPECT_EQ(gate->evaluate(longPath), DeletionSafetyDecision::protected_);

    // A dangling link above the item.
    link(root / "nowhere", h(".pnpm-store"));
    EXPECT_EQ(gate->evaluate(h(".pnpm-store/v3")), DeletionSafetyDecision::protected_);

    // A folder that simply does not exist yet is judged as written.
    EXPECT_EQ(gate->evaluate(h("Library/Caches/com.example.later/x")),
              DeletionSafetyDecision::allowed);
}

TEST_P(GateAroundHome, AnItemThatIsALinkIsJudgedWhereItReallyLies) {
    root.makeDir(std::string("srv/") + GetParam() + "/Library/Caches/com.example.app");
    link(h("Documents"), h(".npm"));
    // The item is itself a link into an admitted area, or leads nowhere: the
    // removal would move the user's link out of Documents.
    link(h("Library/Caches/com.example.app"), h("Documents/shortcut"));
    link(root / "nowhere", h("Documents/dangling"));
    EXPECT_EQ(gate->evaluate(h(".npm/shortcut")), DeletionSafetyDecision::protected_);
    EXPECT_EQ(gate->evaluate(h(".npm/dangling")), DeletionSafetyDecision::protected_);
    EXPECT_EQ(gate->explain(h(".npm/shortcut")).rule, "link target");
}

TEST_P(GateAroundHome, AFolderSwappedForALinkAfterTheScanIsStillCaught) {
    const std::string cache =
        root.makeDir(std::string("srv/") + GetParam() + "/Library/Caches/com.example.swap");
    ASSERT_TRUE(gate->isOfferedForCleanup(cache));
    fs::remove_all(cache);
    link(h("Documents"), cache);
    EXPECT_TRUE(gate->isOfferedForCleanup(cache));  // the offer is memoised
    EXPECT_EQ(gate->evaluate(cache), DeletionSafetyDecision::protected_);

    const vorlo::DeletionReport report = deleter().deleteItems({cache}, {}, {}, {});
    EXPECT_TRUE(report.deletedItems.empty());
    EXPECT_TRUE(fs::is_symlink(cache));
    EXPECT_TRUE(fs::exists(h("Documents/notes.txt")));
}

TEST_P(GateAroundHome, TheLiveDeleterLeavesEverythingInPlace) {
    for (const char* bare : {"build", "target", "dist"}) {
        root.writeFile(std::string("srv/") + GetParam() + "/" + bare + "/notes.txt", "mine");
    }
    link(h("Documents"), h(".npm"));
    link(h("Documents/notes.txt"), h("Documents/shortcut"));
    ScopedCurrentFolder atHome(home);
    const std::vector<std::string> items = {home,      home + "/",         ".",
                                            "",        h("build"),         h("target"),
                                            h("dist"), h(".npm/shortcut"), h(".npm/notes.txt"),
                                            "build"};
    const vorlo::DeletionReport report = deleter().deleteItems(items, {}, {}, {});
    EXPECT_TRUE(report.deletedItems.empty());
    EXPECT_TRUE(report.failedItems.empty());
    EXPECT_EQ(report.skippedItems.size(), items.size());
    for (const char* kept : {"Documents/notes.txt", "build/notes.txt", "target/notes.txt",
                             "dist/notes.txt", "Documents/shortcut"}) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(h(kept)))) << kept;
    }
    EXPECT_FALSE(fs::exists(root / "data/Trash/files"));
}

INSTANTIATE_TEST_SUITE_P(HomeNamed, GateAroundHome, ::testing::Values("build", "home"));

}  // namespace
