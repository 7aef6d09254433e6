#include "platform/LargePages/LargePages.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/Utilities/ShellQuoting.hpp"

namespace {

// The tool's output, run with `environment` (an `env` argument list).
std::string runTool(const std::string& environment, const std::string& arguments) {
    const std::string command = "env " + environment + " " +
                                vorlo::shellQuoted(GLIMBROOK_TEST_LARGE_PAGES_TOOL) + " " +
                                arguments;
    std::FILE* tool = ::popen(command.c_str(), "r");
    if (tool == nullptr) {
        return "(not run)";
    }
    std::string output;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), tool) != nullptr) {
        output += buffer.data();
    }
    return ::pclose(tool) == 0 ? output : "(failed) " + output;
}

// The name the system lists the tool under: its file's, cut to 15 bytes.
std::string toolName() {
    return "name " +
           std::filesystem::path(GLIMBROOK_TEST_LARGE_PAGES_TOOL)
               .filename()
               .string()
               .substr(0, 15) +
           "\n";
}

// The tool's line on a new thread's heap: its size in MiB when glibc's
// allocator serves the tool (a sanitizer's takes no glibc settings).
std::string threadHeap(const std::string& mib) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    (void)mib;
    return "thread heap (a sanitizer's)\n";
#else
    return "thread heap " + mib + " MiB\n";
#endif
}

TEST(LargePages, RestartsOnceWithLargePageHeapsAndGivesTheCallersEnvironmentBack) {
    struct Case {
        const char* environment;
        const char* threadHeap;
        const char* now;
    };
    const Case cases[] = {
        {"-u GLIBC_TUNABLES", "64", "(none)"},
        {"GLIBC_TUNABLES=", "64", ""},
        {"GLIBC_TUNABLES=glibc.malloc.tcache_count=3", "64", "glibc.malloc.tcache_count=3"},
        // The caller's own settings come after, so they win where both set one.
        {"GLIBC_TUNABLES=glibc.malloc.top_pad=0", "0", "glibc.malloc.top_pad=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        EXPECT_EQ(runTool(std::string("-u GLIMBROOK_CALLER_TUNABLES ") + c.environment,
                          "'two words' -x ''"),
                  toolName() + threadHeap(c.threadHeap) + "now " + c.now +
                      "\nmarker unset\nargument two words\nargument -x\nargument \n");
    }
}

TEST(LargePages, ARunStartedAgainIsNotStartedOnceMore) {
    // As the second run sees it: it only puts the caller's value back.
    EXPECT_EQ(
        runTool("GLIBC_TUNABLES=glibc.malloc.tcache_count=3 GLIMBROOK_CALLER_TUNABLES==mine", ""),
        toolName() + threadHeap("0") + "now mine\nmarker unset\n");
    EXPECT_EQ(runTool("-u GLIBC_TUNABLES GLIMBROOK_CALLER_TUNABLES=", ""),
              toolName() + threadHeap("0") + "now (none)\nmarker unset\n");
}

}  // namespace
