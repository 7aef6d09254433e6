#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/Utilities/ShellQuoting.hpp"
#include "support/TempDir.hpp"

using vorlo::commandInFolder;
using vorlo::fillingRootTemplate;
using vorlo::shellQuoted;

namespace {

// What a POSIX shell makes of `commandLine` (run with /bin/sh -c, as a user's
// paste would be), as its standard output.
std::string shellOutput(const std::string& commandLine) {
    std::string out;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (pipe == nullptr) {
        return "<popen failed>";
    }
    char buffer[256];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    ::pclose(pipe);
    return out;
}

}  // namespace

TEST(ShellQuoting, EveryPathReadsBackAsExactlyOneWord) {
    vorlo::testing::TempDir dir;
    const std::string marker = dir / "pwned";
    const std::string cases[] = {
        "/Users/ann/plain",
        "/Users/ann/my app",
        "/Users/ann/it's",
        "/Users/ann/''",
        "/Users/ann/a\"b",
        "/Users/ann/$(touch " + marker + ")",
        "/Users/ann/`touch " + marker + "`",
        "/Users/ann/$HOME and ${PATH}",
        "/Users/ann/semi;colon && echo no | cat",
        "/Users/ann/back\\slash\\",
        "/Users/ann/new\nline",
        "/Users/ann/*?[glob]",
        "-starts-with-dash",
        "",
    };
    for (const std::string& path : cases) {
        // printf prints each word on its own line, so a split word shows.
        std::string got = shellOutput("printf '%s\\n' " + shellQuoted(path));
        EXPECT_EQ(got, path + "\n") << "for " << path;
    }
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ShellQuoting, TemplatesQuoteEveryPlaceholder) {
    EXPECT_EQ(shellQuoted("/a/it's"), "'/a/it'\\''s'");
    EXPECT_EQ(fillingRootTemplate("cd {root} && cargo build", "/p/my app"),
              "cd '/p/my app' && cargo build");
    EXPECT_EQ(fillingRootTemplate("{root}/x {root}", "/p"), "'/p'/x '/p'");
    EXPECT_EQ(fillingRootTemplate("tox", "/p"), "tox");
    EXPECT_EQ(commandInFolder("/p/ios", "pod install"), "cd '/p/ios' && pod install");

    // The filled command runs in the folder whatever its name holds.
    vorlo::testing::TempDir dir;
    const std::string folder = dir.makeDir("we'ird $(echo x) \"dir\"");
    EXPECT_EQ(shellOutput(commandInFolder(folder, "pwd -P")), folder + "\n");
}
