// The gate's decision as an ordered list of named rules, with the feature rules
// supplied from outside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Composition/Composition.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Safety/DeletionSafetyRules.hpp"
#include "support/TempDir.hpp"

namespace Policy = vorlo::DeletionSafetyPolicy;
using vorlo::DeletionSafetyDecision;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

// Gives each test a home folder inside a temporary folder and a gate with the composed rules. The
// policy is reset before and after a test, while each gate's memo goes away with the gate. Tests
// change an answer by copying the composed rules, replacing one function and building a second
// gate, never by altering the live one.
class GateRules : public ::testing::Test {
  protected:
    TempDir dir;
    // Needs dir built first and is itself needed by homeEnv, so these three lines must keep their
    // order.
    std::string home = dir.makeDir("Users/ann");
    ScopedEnv homeEnv{"HOME", home};
    // The gate as the composition builds it.
    const vorlo::DeletionGate live{vorlo::Composition::liveSafetyRules()};

    void SetUp() override { Policy::resetForTesting(); }
    void TearDown() override { Policy::resetForTesting(); }
};

TEST_F(GateRules, TheRulesRunInTheirOrder) {
    const std::vector<std::string> names = Policy::ruleNames();
    // Gives the position of a rule, or names.size() when there is no such rule, which is larger
    // than any real position.
    const auto at = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    const std::vector<std::string> order = {"home and above",
                                            "AI model stores",
                                            "allow-listed folders",
                                            "old tool versions",
                                            "browser builds",
                                            "editor workspace storage",
                                            "agent leftovers",
                                            "agent worktrees in home",
                                            "never-delete folders",
                                            "never-delete paths",
                                            "rebuildable folder names",
                                            "project artefacts",
                                            "agent worktrees in projects"};
    // Compares neighbours only, so a further rule may stand between two of these without failing
    // the test.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        // A missing name would get the position past the end and could look like a late rule.
        // Stopping here reports the name itself instead of a confusing order.
        ASSERT_LT(at(order[i]), static_cast<std::ptrdiff_t>(names.size())) << order[i];
        EXPECT_LT(at(order[i]), at(order[i + 1])) << order[i] << " before " << order[i + 1];
    }
}

TEST_F(GateRules, ATestCanAskWhichRuleDecided) {
    // The project is real, with a package.json beside node_modules, yet the folder name decides,
    // because that rule comes before the one for project artefacts.
    dir.makeDir("Users/ann/code/app/node_modules");
    dir.writeFile("Users/ann/code/app/package.json", "{}");
    struct Case {
        std::string relative;
        DeletionSafetyDecision decision;
        std::string rule;
    };
    // The rows are picked so that the order of the rules shows. Library/Caches/huggingface lies in
    // an allow-listed folder, but the rule for model stores comes earlier and protects it. "not
    // allow-listed" is the name given when no rule has decided.
    const std::vector<Case> cases = {
        {"Library/Caches/com.example.app", DeletionSafetyDecision::allowed, "allow-listed folders"},
        {"Library/Caches/huggingface", DeletionSafetyDecision::protected_, "AI model stores"},
        {"Documents", DeletionSafetyDecision::protected_, "never-delete paths"},
        {"Pictures/holiday", DeletionSafetyDecision::protected_, "never-delete folders"},
        {"code/app/node_modules", DeletionSafetyDecision::allowed, "rebuildable folder names"},
        {"notes/todo.txt", DeletionSafetyDecision::notAllowListed, "not allow-listed"},
    };
    for (const auto& c : cases) {
        // Both ways of asking must agree: explain adds the name of the deciding rule, evaluate
        // gives the bare decision for the same path.
        const Policy::Verdict verdict = live.explain(home + "/" + c.relative);
        EXPECT_EQ(verdict.decision, c.decision) << c.relative;
        EXPECT_EQ(verdict.rule, c.rule) << c.relative;
        EXPECT_EQ(live.evaluate(home + "/" + c.relative), c.decision) << c.relative;
    }
}

TEST_F(GateRules, AGateWithoutItsFeatureRulesAdmitsNothing) {
    const std::string cache = dir.makeDir("Users/ann/Library/Caches/com.example.app");
    // Proves first that the path is offered under full rules, so the refusals below can only come
    // from the missing ones.
    ASSERT_TRUE(live.isOfferedForCleanup(cache));

    // An empty set of rules is not kept: featureRules() has no value and the gate protects this
    // path under the name "not composed". A default-built gate refuses in the same way.
    const vorlo::DeletionGate unanswered(Policy::FeatureRules{});
    EXPECT_FALSE(unanswered.featureRules().has_value());
    EXPECT_EQ(unanswered.explain(cache).decision, DeletionSafetyDecision::protected_);
    EXPECT_EQ(unanswered.explain(cache).rule, "not composed");
    EXPECT_FALSE(unanswered.isOfferedForCleanup(cache));  // the live gate's memo is its own
    EXPECT_FALSE(vorlo::DeletionGate().isOfferedForCleanup(cache));

    // One question left unanswered keeps the whole set out.
    Policy::FeatureRules partial = vorlo::Composition::liveSafetyRules();
    // The other functions are still set. A gate that used them and skipped this question could
    // offer a browser build nobody has checked, so the whole set is turned away.
    partial.isBrowserBuild = nullptr;
    const vorlo::DeletionGate incomplete(partial);
    EXPECT_FALSE(incomplete.featureRules().has_value());
    EXPECT_EQ(incomplete.explain(cache).rule, "not composed");
    EXPECT_FALSE(incomplete.isOfferedForCleanup(cache));
}

TEST_F(GateRules, TheComposedAnswersDecideTheirSteps) {
    const std::string build = home + "/Library/Caches/ms-playwright/chromium-1";
    Policy::FeatureRules rules = vorlo::Composition::liveSafetyRules();
    // The path lies in Library/Caches and would be allow-listed otherwise; the supplied answer
    // wins because its rule runs earlier. The lambdas use the fixture's home, so the gate must not
    // outlive the fixture.
    rules.isAIModelStore = [&](const std::string& path, const std::string&) {
        return path == home + "/Library/Caches/com.example.models";
    };
    // A made-up path, so the rule's name can only come from the function supplied here.
    rules.isBrowserBuild = [&](const std::string& path, const std::string&) {
        return path == home + "/.cache/some-browser/build-7";
    };
    const vorlo::DeletionGate gate(rules);
    EXPECT_EQ(gate.explain(home + "/Library/Caches/com.example.models").rule, "AI model stores");
    EXPECT_EQ(gate.evaluate(home + "/Library/Caches/com.example.models"),
              DeletionSafetyDecision::protected_);
    EXPECT_EQ(gate.explain(home + "/.cache/some-browser/build-7").rule, "browser builds");
}

// A gate a test builds answers from its own rules and keeps its own memo; a
// live gate beside it answers as it did.
TEST_F(GateRules, AGateBuiltBesideTheLiveOneKeepsItsOwnRulesAndMemo) {
    const std::string models = dir.makeDir("Users/ann/Library/Caches/com.example.models");
    const std::string cache = dir.makeDir("Users/ann/Library/Caches/com.example.app");
    ASSERT_TRUE(live.isOfferedForCleanup(models));
    // Kept for comparison at the end: what the second gate does must leave this count alone.
    const std::size_t memoBefore = live.memoCount();

    Policy::FeatureRules rules = vorlo::Composition::liveSafetyRules();
    rules.isAIModelStore = [&](const std::string& path, const std::string&) {
        // Adding "/" before the comparison covers what lies inside the store but not a sibling
        // whose name merely starts the same, such as "com.example.models-old".
        return path == models || path.rfind(models + "/", 0) == 0;
    };
    const vorlo::DeletionGate own(rules);
    EXPECT_EQ(own.explain(models).rule, "AI model stores");
    EXPECT_FALSE(own.isOfferedForCleanup(models));
    EXPECT_TRUE(own.isOfferedForCleanup(cache));
    // Two paths were asked about, one refused and one offered, and both count: the memo holds
    // refusals too.
    EXPECT_EQ(own.memoCount(), 2u);

    // Where links lead is judged by the same gate's rules: a rebuildable
    // folder that is a link to the store, or that sits in a linked folder
    // leading into it, is refused by this gate only.
    dir.makeDir("Users/ann/code/app");
    // Two ways to reach the store. "build" is itself a link to it, and code/models is a link above
    // node_modules, so that path leads to node_modules inside the store, which the "/" part of the
    // rule catches.
    const std::string linkedItem = home + "/code/app/build";
    const std::string inLinkedFolder = home + "/code/models/node_modules";
    ASSERT_EQ(::symlink(models.c_str(), linkedItem.c_str()), 0);
    ASSERT_EQ(::symlink(models.c_str(), (home + "/code/models").c_str()), 0);
    // The live gate allows both, because to its rules the links lead to an ordinary cache folder;
    // only the second gate takes the target for a model store.
    for (const auto& path : {linkedItem, inLinkedFolder}) {
        EXPECT_EQ(own.evaluate(path), DeletionSafetyDecision::protected_) << path;
        EXPECT_EQ(live.evaluate(path), DeletionSafetyDecision::allowed) << path;
    }

    EXPECT_EQ(live.explain(models).rule, "allow-listed folders");
    // The live gate has just been asked through evaluate and explain as well, and its count is
    // unchanged, so those calls add no entry here.
    EXPECT_EQ(live.memoCount(), memoBefore);

    // Empties the memo without touching the rules, so later questions to this gate are worked out
    // again from the same functions.
    own.forgetMemo();
    EXPECT_EQ(own.memoCount(), 0u);
}

}  // namespace
