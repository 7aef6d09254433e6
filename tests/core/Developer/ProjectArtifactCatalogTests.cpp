/*
 * Pins the table of artefact rules: its size and order, the indexes built from it, and how each
 * rule matches a project root. Expected values are 1-based positions in the table, so inserting or
 * moving a rule changes the numbers in several tests. The matching tests create marker files in a
 * temporary folder and compare the full list of matching rules, which also catches a rule that
 * matches too much. The remaining tests cover the refusal for Terraform state and the quoting in
 * reinstall commands.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/Developer/ProjectArtifactCatalog.hpp"
#include "core/Utilities/ShellQuoting.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
namespace Catalog = vorlo::ProjectArtifactCatalog;

namespace {

// The 1-based table numbers of the rules that match `root`.
std::vector<int> matchingRuleNumbers(const std::string& root) {
    std::vector<int> numbers;
    const auto& rules = Catalog::rules();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (rules[i].matchesRoot(root)) {
            numbers.push_back(static_cast<int>(i) + 1);
        }
    }
    return numbers;
}

// Reduces rules to their folder texts, in the order given, so that a whole result can be compared
// at once.
std::vector<std::string> folders(const std::vector<ProjectArtifactRule>& rules) {
    std::vector<std::string> out;
    for (const auto& rule : rules) {
        out.push_back(rule.folder);
    }
    return out;
}

}  // namespace

TEST(ProjectArtifactCatalog, TableShape) {
    const auto& rules = Catalog::rules();
    // Fatal on failure, because the checks below rely on fixed positions in the table.
    ASSERT_EQ(rules.size(), 47u);
    // Every kind has at least one rule; five kinds have two.
    int kindsWithTwo = 0;
    // The totals fit together: with 42 kinds, 37 with one rule and 5 with two give 37 + 10 = 47
    // rules.
    for (auto kind : allDeletableArtifactKinds()) {
        auto n = Catalog::rules(kind).size();
        EXPECT_GE(n, 1u) << rawValue(kind);
        kindsWithTwo += n == 2 ? 1 : 0;
    }
    EXPECT_EQ(kindsWithTwo, 5);
    // Check First belongs to rules 42 and 44 to 47 only.
    for (std::size_t i = 0; i < rules.size(); ++i) {
        // The index is zero-based, so i = 41 is rule 42. Rule 43 lies between the medium ones and
        // is safe.
        bool medium = i + 1 == 42 || i + 1 >= 44;
        EXPECT_EQ(rules[i].level, medium ? SafetyLevel::medium : SafetyLevel::safe) << i + 1;
        EXPECT_NE(rules[i].reinstall.kind, ReinstallInstruction::Case::none);
    }
    EXPECT_EQ(folders(Catalog::rules(DeletableArtifactKind::venv)),
              (std::vector<std::string>{"venv", ".venv"}));
    EXPECT_EQ(folders(Catalog::rules(DeletableArtifactKind::viteCache)),
              (std::vector<std::string>{"node_modules/.vite"}));

    const auto& byName = Catalog::rulesByFolderName();
    // Keys are the last part of each rule's folder, so rules sharing a last part share an entry
    // and 47 rules give 39 keys.
    EXPECT_EQ(byName.size(), 39u);
    ASSERT_EQ(byName.count("target"), 1u);
    // Rules under one name keep their table order, which the positions checked below depend on.
    const auto& targets = byName.at("target");
    // Rules 11, 27 and 29, then rule 30, whose "project/target" ends in "target" too.
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[0].kind, DeletableArtifactKind::target);
    EXPECT_EQ(targets[1].kind, DeletableArtifactKind::mavenTarget);
    EXPECT_EQ(targets[2].folder, "target");
    EXPECT_EQ(targets[2].kind, DeletableArtifactKind::sbtTarget);
    EXPECT_EQ(targets[3].folder, "project/target");
    EXPECT_EQ(byName.count("node_modules/.vite"), 0u);
    EXPECT_EQ(byName.at(".vite")[0].kind, DeletableArtifactKind::viteCache);
    // The lookup is case-sensitive: the folder is listed as "Library".
    EXPECT_EQ(byName.count("library"), 0u);

    const auto& names = Catalog::artifactFolderNames();
    EXPECT_EQ(names.size(), 39u);
    for (const char* name : {"Library", "Temp", "bundle", "DerivedDataCache", ".zig-cache"}) {
        EXPECT_EQ(names.count(name), 1u) << name;
    }
    for (const char* name : {"android", "ios", "library", "node_modules/.vite"}) {
        EXPECT_EQ(names.count(name), 0u) << name;
    }
}

TEST(ProjectArtifactCatalog, RootMatching) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> dirs;
        std::vector<int> expected;
    };
    // One marker may match several rules, as App.CSPROJ does for 31 and 32, and the extension is
    // compared without regard to case. Hidden files do not count for extension rules. A named
    // marker only has to exist, so a folder called Podfile matches too.
    const Case cases[] = {
        {"pom only", {"pom.xml"}, {}, {27}},
        {"cargo and pom", {"Cargo.toml", "pom.xml"}, {}, {11, 27}},
        {"upper-case project extension", {"App.CSPROJ"}, {}, {31, 32}},
        {"hidden solution file", {".backup.sln"}, {}, {}},
        {"marker folder counts", {}, {"Podfile"}, {22}},
        {"ios podfile", {"ios/Podfile"}, {}, {23}},
        {"unity project", {"ProjectSettings/ProjectVersion.txt"}, {}, {44, 45}},
        {"unreal project", {"Game.uproject"}, {}, {46, 47}},
        {"nothing", {"README.md"}, {}, {}},
    };
    for (const auto& c : cases) {
        vorlo::testing::TempDir dir;
        for (const auto& f : c.files) {
            dir.writeFile(f, "");
        }
        for (const auto& d : c.dirs) {
            dir.makeDir(d);
        }
        EXPECT_EQ(matchingRuleNumbers(dir.path()), c.expected) << c.what;
    }
}

TEST(ProjectArtifactCatalog, UnlistableRootMatchesNoExtensionRule) {
    vorlo::testing::TempDir dir;
    dir.writeFile("p/main.tf", "");
    dir.writeFile("file.tf", "");
    const std::string root = dir / "p";
    // Confirms that rule 42 matches through main.tf while the folder can be listed, so the empty
    // result after chmod comes from the permissions alone.
    ASSERT_EQ(matchingRuleNumbers(root), (std::vector<int>{42}));
    EXPECT_TRUE(matchingRuleNumbers(dir / "missing").empty());
    EXPECT_TRUE(matchingRuleNumbers(dir / "file.tf").empty());  // not a folder: no listing
    // The superuser can list the folder whatever its mode, so the check would fail there.
    if (::geteuid() != 0) {
        ::chmod(root.c_str(), 0300);  // can enter, cannot list
        EXPECT_TRUE(matchingRuleNumbers(root).empty());
    }
}

TEST(ProjectArtifactCatalog, TerraformStateKeepsItsFolder) {
    const auto& terraform = Catalog::rules(DeletableArtifactKind::terraformPlugins).at(0);
    // Any one of these names directly inside .terraform is enough to refuse the folder.
    for (const char* name : {"terraform.tfstate", "terraform.tfstate.backup", "environment"}) {
        vorlo::testing::TempDir dir;
        dir.writeFile(std::string(".terraform/") + name, "");
        EXPECT_TRUE(terraform.refusesArtifact(dir / ".terraform")) << name;
    }
    vorlo::testing::TempDir dir;
    dir.writeFile(".terraform/providers/x", "");
    // Carries a name that blocks .terraform, to show that the other rules do not apply that check
    // to their own folders.
    dir.writeFile("node_modules/environment", "");
    EXPECT_FALSE(terraform.refusesArtifact(dir / ".terraform"));
    for (const auto& rule : Catalog::rules()) {
        if (rule.kind != DeletableArtifactKind::terraformPlugins) {
            EXPECT_FALSE(rule.refusesArtifact(dir / "node_modules")) << rule.folder;
        }
    }
}

TEST(ProjectArtifactCatalog, CommandTemplatesQuoteTheRoot) {
    const auto& cargo = Catalog::rules(DeletableArtifactKind::target).at(0);
    ASSERT_EQ(cargo.reinstall.kind, ReinstallInstruction::Case::command);
    // A quote in the path ends the quoted text, is added escaped, and the quoting starts again:
    // it's becomes 'it'\''s'. The $(...) part stays inside single quotes, so the shell passes it
    // to cd as plain text.
    EXPECT_EQ(fillingRootTemplate(cargo.reinstall.text, "/p/it's $(rm -rf ~)"),
              "cd '/p/it'\\''s $(rm -rf ~)' && cargo build");
    for (const auto& rule : Catalog::rules()) {
        if (rule.reinstall.kind == ReinstallInstruction::Case::command) {
            // With a start position of 0, rfind can match only at the beginning, so this is a
            // prefix test. Each command has to enter the project root before it does anything
            // else.
            EXPECT_EQ(rule.reinstall.text.rfind("cd {root} && ", 0), 0u) << rule.folder;
        }
    }
}
