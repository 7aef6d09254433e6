/*
 * Tests the search for processes that hold files open under given folders, based on lsof's field
 * listing. There the first letter of a line tells what it carries: p starts a process, c is its
 * command and n a file name, so an n line belongs to the last p before it. The tests go from
 * parsing plain text, through links and a prepared lister, to running scripts in place of lsof.
 */
#include "core/Deletion/OpenFileCheck.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using OpenFileCheck::Holder;
using OpenFileCheck::Result;

TEST(OpenFileCheck, FindsEachHoldingProcessOnceInListingOrder) {
    // Against /tools/app, process 101 matches three times but is reported once. 202 stays out
    // because /tools/app-extra shares only the leading characters, not a whole path component.
    // "abc" is no number, so the file after it counts for nobody, while 303 has no c line and gets
    // an empty name.
    const std::string listing =
        "n/ignored/before/any/process\n"
        "p101\ncnode\nf3\nn/tools/app/lib/a.js\nn/tools/app/lib/b.js\nn/tools/app\n"
        "p202\ncsibling\nn/tools/app-extra/file\n"
        "pabc\ncbroken\nn/tools/app/x\n"
        "p+303\nn/tools/app/y\n"
        "p-404\ncneg\nn/other\nn/tools/app/z\n";
    const std::vector<Holder> found = OpenFileCheck::holders(listing, {"/tools/app"});
    EXPECT_EQ(found, (std::vector<Holder>{{101, "node"}, {303, ""}, {-404, "neg"}}));
    // A folder given with a trailing slash is used as it is.
    EXPECT_EQ(OpenFileCheck::holders("p1\nn/tools/app/f\n", {"/tools/app/"}),
              (std::vector<Holder>{{1, ""}}));
    EXPECT_TRUE(OpenFileCheck::holders("", {"/tools/app"}).empty());
}

TEST(OpenFileCheck, AFolderGivenAsALinkMatchesFilesUnderItsTarget) {
    testing::TempDir dir;
    const std::string target = dir.makeDir("real/tool");
    const std::string link = dir / "linked";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::vector<std::string> spellings = OpenFileCheck::spellings(link);
    ASSERT_GE(spellings.size(), 2u);
    EXPECT_EQ(spellings[0], link);
    EXPECT_EQ(spellings[1], target);

    // Names only the target's path, so a check of the link can match only through its resolved
    // spelling.
    auto lister = [&target]() -> std::optional<std::string> {
        return "p77\ncdaemon\nn" + target + "/state.db\n";
    };
    EXPECT_EQ(OpenFileCheck::check({link}, lister), Result::inUse({{77, "daemon"}}));
    EXPECT_EQ(OpenFileCheck::check({dir / "elsewhere"}, lister), Result::clear());
    // No listing must not look like a clear folder, hence a result of its own.
    EXPECT_EQ(OpenFileCheck::check({link}, [] { return std::optional<std::string>(); }),
              Result::unchecked());
}

TEST(OpenFileCheck, TheLiveListingRunsTheToolForTheUsersProcesses) {
    testing::TempDir dir;
    const std::string argsFile = dir / "args";
    // printf repeats its format for each argument, so the file holds one argument per line.
    const std::string lsof = dir.writeScript(
        "lsof", "printf '%s\\n' \"$@\" > '" + argsFile + "'\nprintf 'p1\\ncsh\\nn/x\\n'");
    Locations::setOverride("/usr/sbin/lsof", lsof);
    EXPECT_EQ(OpenFileCheck::liveListing(), std::optional<std::string>("p1\ncsh\nn/x\n"));
    std::ifstream in(argsFile);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "-n\n-P\n-w\n-F\npcn\n-u\n" + std::to_string(::getuid()) + "\n");

    // Nothing printed, or a failing tool: no listing.
    Locations::setOverride("/usr/sbin/lsof", dir.writeScript("quiet", "exit 0"));
    EXPECT_EQ(OpenFileCheck::liveListing(), std::nullopt);
    // The p1 already printed is thrown away because of the exit status.
    Locations::setOverride("/usr/sbin/lsof", dir.writeScript("failing", "echo p1; exit 1"));
    EXPECT_EQ(OpenFileCheck::liveListing(), std::nullopt);
    Locations::setOverride("/usr/sbin/lsof", dir / "missing");
    EXPECT_EQ(OpenFileCheck::check({"/x"}), Result::unchecked());
    Locations::resetForTesting();
}

}  // namespace
}  // namespace vorlo
