/*
 * Checks the desktop entry by reading it back: small parsers split the text into groups and
 * arguments, and the arguments of its actions go through IntentCommand, the parser for outside
 * requests. An action the command line would refuse therefore fails here. Installing is tested
 * with real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/EntryPoints/IntentCommand.hpp"
#include "core/Screens/Shell/AppDesktopEntry.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using testing::TempDir;

// The groups of a desktop entry, each a map of its keys.
std::map<std::string, std::map<std::string, std::string>> groupsOf(const std::string& text) {
    std::map<std::string, std::map<std::string, std::string>> groups;
    std::istringstream lines(text);
    std::string line, group;
    while (std::getline(lines, line)) {
        // A header such as "[Desktop Entry]" loses its brackets and names the group for the keys
        // that follow. Other lines split at their first "=", so a value may contain more of them,
        // and lines without one are skipped.
        if (line.starts_with("[")) {
            group = line.substr(1, line.size() - 2);
        } else if (const auto equals = line.find('='); equals != std::string::npos) {
            groups[group][line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return groups;
}

// The arguments after the quoted program of an Exec value.
std::vector<std::string> argumentsOf(const std::string& exec) {
    // Looks for the closing quote and the space after it, so spaces inside the program's path do
    // not split it. Without that pair the result is empty. The rest is split at whitespace, with
    // no regard for further quotes.
    const auto programEnd = exec.find("\" ");
    std::vector<std::string> arguments;
    std::istringstream words(programEnd == std::string::npos ? "" : exec.substr(programEnd + 2));
    for (std::string word; words >> word;) {
        arguments.push_back(word);
    }
    return arguments;
}

TEST(AppDesktopEntry, EveryActionRunsAnOutsideRequestTheCommandLineAccepts) {
    const std::string executable = "/opt/My Apps/Glimbrook.app/Contents/MacOS/Glimbrook";
    const auto groups = groupsOf(AppDesktopEntry::contents(executable));

    const auto& entry = groups.at("Desktop Entry");
    // The path has a space in it, so the entry works only if the program is quoted.
    EXPECT_EQ(entry.at("Exec"), "\"" + executable + "\" %U") << "opens bundles handed to it";
    EXPECT_EQ(entry.at("Actions"), "scan-for-junk;clean-safe-junk;");

    const std::map<std::string, std::pair<std::string, IntentCommand::Action>> expected = {
        {"scan-for-junk", {"Scan for Junk", IntentCommand::Action::scanForJunk}},
        {"clean-safe-junk", {"Clean Safe Junk", IntentCommand::Action::cleanSafeJunk}},
    };
    for (const auto& [key, want] : expected) {
        SCOPED_TRACE(key);
        const auto& action = groups.at("Desktop Action " + key);
        EXPECT_EQ(action.at("Name"), want.first);
        ASSERT_TRUE(action.at("Exec").starts_with("\"" + executable + "\""));
        const auto arguments = argumentsOf(action.at("Exec"));
        ASSERT_TRUE(IntentCommand::isRequested(arguments));
        IntentCommand::Reply refusal;
        // The refusal text is filled for a request that is turned down, and the next line prints
        // it as the reason for the failure.
        const auto command = IntentCommand::parse(arguments, refusal);
        ASSERT_TRUE(command) << refusal.text;
        EXPECT_EQ(command->action, want.second);
    }
}

TEST(AppDesktopEntry, InstallWritesTheEntryAndLeavesAFolderOfItsNameAlone) {
    TempDir dir;
    // The applications folder does not exist yet, so install() has to create it.
    const std::string path = dir.path() + "/applications/glimbrook.desktop";
    ASSERT_TRUE(AppDesktopEntry::install(path, "/bin/glimbrook"));
    std::ifstream in(path);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), AppDesktopEntry::contents("/bin/glimbrook"));

    const std::string taken = dir.makeDir("other/glimbrook.desktop");
    EXPECT_FALSE(AppDesktopEntry::install(taken, "/bin/glimbrook"));
    EXPECT_TRUE(std::filesystem::is_directory(taken));
}

}  // namespace
}  // namespace vorlo
