/*
 * Checks the three stages of an uninstall: what is refused before anything runs, how the outcome
 * is judged afterwards by looking at the disk, and how a failed run becomes a short message. Most
 * tests replace the process runner with one that records the call and returns a prepared answer,
 * while one test lets the live runner start a script. The fixture's records, run counter and
 * package folder are shared by the test body and that runner, and are new for each test.
 */
#include "core/CommandLineTools/PackageManagerUninstaller.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using PackageManagerUninstaller::Outcome;

// Describes a process that did start; a start that failed is expressed by passing std::nullopt in
// its place.
std::optional<ProcessRunner::Output> output(int status, std::string out = {}, std::string err = {},
                                            bool timedOut = false) {
    ProcessRunner::Output result;
    result.status = status;
    result.stdout_ = std::move(out);
    result.stderr_ = std::move(err);
    result.timedOut = timedOut;
    return result;
}

class PackageManagerUninstallerTest : public ::testing::Test {
  protected:
    testing::TempDir dir;
    // Created on disk together with the fixture, so a tool passes the check for existing files
    // unless a test deletes it.
    std::string location = dir.makeDir("Cellar/wget");
    int runs = 0;
    std::vector<std::string> ranArguments;
    ProcessRunner::Environment ranEnvironment;

    // Gives a tool that passes every check, so a test only has to spoil the one thing it is about.
    // The arguments keep Homebrew's form for every manager, which does no harm: what is checked is
    // that the last one equals the name.
    PackageManagerTool tool(PackageManager manager = PackageManager::homebrew,
                            std::string name = "wget") {
        PackageManagerTool result;
        result.manager = manager;
        result.name = name;
        result.locations = {location};
        result.executable = "/opt/homebrew/bin/brew";
        result.arguments = {"uninstall", "--formula", name};
        result.environment = {{"HOMEBREW_NO_AUTO_UPDATE", "1"}, {"PATH", "/usr/bin"}};
        return result;
    }

    PackageManagerUninstaller::Runner answering(std::optional<ProcessRunner::Output> answer,
                                                bool removesFiles = false) {
        // Keeps a pointer to the fixture, so the runner must not outlive the test, but has its own
        // copy of the answer.
        return [this, answer, removesFiles](const std::string&,
                                            const std::vector<std::string>& arguments,
                                            const ProcessRunner::Environment& environment) {
            ++runs;
            ranArguments = arguments;
            ranEnvironment = environment;
            // Plays the part of a manager that really removes the package; without it the command
            // may report success while the files stay.
            if (removesFiles) {
                std::filesystem::remove_all(location);
            }
            return answer;
        };
    }
};

TEST_F(PackageManagerUninstallerTest, ChecksTheCommandBeforeRunningAnything) {
    PackageManagerTool noManager = tool();
    noManager.executable.reset();
    // With the files gone as well, managerMissing instead of gone proves that the program is
    // checked first.
    std::filesystem::remove_all(location);  // no file-system check is made either
    EXPECT_EQ(PackageManagerUninstaller::uninstall(noManager, answering(output(0))),
              Outcome::managerMissing());
    // Put back so that each candidate below fails only through its own defect.
    dir.makeDir("Cellar/wget");

    // The name is also the last argument, so the two agree and it is the name itself that is
    // refused.
    PackageManagerTool badName = tool(PackageManager::homebrew, "wget; rm -rf ~");
    PackageManagerTool spaced = tool(PackageManager::homebrew, "two words");
    PackageManagerTool otherLast = tool();
    // Differs only in case, which is enough to be refused.
    otherLast.arguments.back() = "WGET";
    PackageManagerTool noArguments = tool();
    noArguments.arguments.clear();
    PackageManagerTool nothingThere = tool();
    nothingThere.locations = {dir / "Cellar/none"};
    PackageManagerTool noLocations = tool();
    noLocations.locations.clear();
    for (const auto& candidate :
         {badName, spaced, otherLast, noArguments, nothingThere, noLocations}) {
        EXPECT_EQ(PackageManagerUninstaller::uninstall(candidate, answering(output(0))),
                  Outcome::gone());
    }
    // Covers all seven calls above, the one without a manager included.
    EXPECT_EQ(runs, 0);
}

TEST_F(PackageManagerUninstallerTest, RunsTheRecordedCommandAndJudgesByTheDisk) {
    EXPECT_EQ(PackageManagerUninstaller::uninstall(tool(), answering(output(0), true)),
              Outcome::removed());
    EXPECT_EQ(ranArguments, (std::vector<std::string>{"uninstall", "--formula", "wget"}));
    EXPECT_EQ(ranEnvironment, tool().environment);

    // The first run deleted the folder, and without it the next call would end as gone before
    // running anything.
    dir.makeDir("Cellar/wget");
    // Exit status 0 does not count as success while the location still exists.
    EXPECT_EQ(PackageManagerUninstaller::uninstall(tool(), answering(output(0))),
              Outcome::stillPresent());
}

TEST_F(PackageManagerUninstallerTest, FailuresBecomeOneShortSentence) {
    struct Case {
        PackageManager manager;
        std::string name;
        std::optional<ProcessRunner::Output> answer;
        std::string expected;
    };
    std::string nine;
    // Each line has blanks before and a tab after it, to show that lines are trimmed; of the nine,
    // only 4 to 9 are expected in the message.
    for (int i = 1; i <= 9; ++i) {
        nine += "  line " + std::to_string(i) + "\t\n";
    }
    // A time-out is reported even with status 0. Standard error is preferred, and standard output
    // is used only if standard error is empty. A cask is reported under the name Homebrew.
    const Case cases[] = {
        {PackageManager::cargo, "ripgrep", std::nullopt, "Glimbrook couldn't start Cargo."},
        {PackageManager::homebrewCask, "firefox", std::nullopt,
         "Glimbrook couldn't start Homebrew."},
        {PackageManager::npm, "typescript", output(0, "", "", true), "npm didn't finish in time."},
        {PackageManager::homebrew, "wget", output(1, "", nine),
         "line 4\nline 5\nline 6\nline 7\nline 8\nline 9"},
        {PackageManager::pipx, "black", output(1, "first\r\nsecond\r\n", ""), "first\nsecond"},
        {PackageManager::uv, "ruff", output(1, "", ""), "uv stopped with an error."},
        // Blank standard error hides standard output.
        {PackageManager::uv, "ruff", output(1, "hidden", " \n\n"), "uv stopped with an error."},
    };
    for (const Case& c : cases) {
        PackageManagerTool candidate = tool(c.manager, c.name);
        // The runner deletes nothing here, so the folder is still there for the next case.
        EXPECT_EQ(PackageManagerUninstaller::uninstall(candidate, answering(c.answer)),
                  Outcome::failed(c.expected));
    }
}

TEST_F(PackageManagerUninstallerTest, TheLiveRunnerRunsTheManagerWithOnlyTheToolsEnvironment) {
    const std::string record = dir / "record";
    PackageManagerTool candidate = tool();
    // Writes each argument and two variables, every one followed by a bar, and then deletes the
    // folder so that the run counts as a removal.
    candidate.executable = dir.writeScript(
        "brew", "printf '%s|' \"$@\" \"$HOMEBREW_NO_AUTO_UPDATE\" \"${HOME:-unset}\" > '" + record +
                    "'\nrm -rf '" + location + "'");
    EXPECT_EQ(PackageManagerUninstaller::uninstall(candidate), Outcome::removed());
    std::ifstream in(record);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Three arguments, then the variable from the record, then "unset": HOME is not in the record,
    // so it must not leak in from the test's process.
    EXPECT_EQ(text, "uninstall|--formula|wget|1|unset|");
}

TEST(PackageManagerUninstallerLastLines, SplitsAtEveryKindOfLineBreak) {
    using PackageManagerUninstaller::lastLines;
    // Text without any visible character gives no value at all, not an empty string.
    EXPECT_EQ(lastLines(""), std::nullopt);
    EXPECT_EQ(lastLines(" \n\t\r\n"), std::nullopt);
    // A carriage return with a line feed is one break and leaves no empty line between a and b.
    EXPECT_EQ(lastLines("a\r\nb\rc\vd\fe"), "a\nb\nc\nd\ne");
    // These are the UTF-8 forms of U+0085, U+2028 and U+2029. The literals are split because b, c
    // and d are hex digits and would be read as part of the escape.
    EXPECT_EQ(lastLines("a\xC2\x85"
                        "b\xE2\x80\xA8"
                        "c\xE2\x80\xA9"
                        "d"),
              "a\nb\nc\nd");
    // Trimming also covers the no-break space U+00A0 and the ideographic space U+3000.
    EXPECT_EQ(lastLines("\xC2\xA0 x \xE3\x80\x80\n"), "x");
    // Seven lines go in and the first is dropped, which leaves the limit of six.
    EXPECT_EQ(lastLines("1\n2\n3\n4\n5\n6\n7\n"), "2\n3\n4\n5\n6\n7");
}

}  // namespace
}  // namespace vorlo
