/*
 * Starts copies of the built helper daemon from places that someone other than root could change,
 * and checks that each run ends with status 78, leaves no socket and logs the path at fault.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using vorlo::testing::TempDir;

namespace {

// The macro has to be a string literal, since it is joined to the rest of the path at compile
// time.
const char* installedDaemon() {
    return GLIMBROOK_BUNDLE_DIR "/Contents/MacOS/local.glimbrook.vavez.orvell.helper";
}

// systemd runs the daemon as root: a copy of it that someone other than root
// could replace refuses to start, before it listens or serves anything. As
// root the user's program is one handed to "nobody".
TEST(HelperDaemonPlace, ACopyOthersCouldChangeRefusesToStart) {
    if (::access(installedDaemon(), X_OK) != 0) {
        GTEST_SKIP() << "no helper executable at " << installedDaemon();
    }
    struct Case {
        const char* what;
        bool groupWritableFolder;
    };
    for (const Case& c :
         {Case{"a folder its group may write", true}, Case{"a program of a user's own", false}}) {
        TempDir dir;
        const std::string macOS = dir.makeDir("Glimbrook.app/Contents/MacOS");
        const std::string program = macOS + "/local.glimbrook.vavez.orvell.helper";
        fs::copy_file(installedDaemon(), program);
        ::chmod(program.c_str(), 0755);
        // Run by an ordinary user, the copy belongs to that user, so the program is named in both
        // cases. Run as root, the copy is root's own and the fault must be made: the folder's mode
        // in one case, the program's owner in the other.
        std::string expected = program;
        if (c.groupWritableFolder) {
            ::chmod(macOS.c_str(), 0775);
            if (::geteuid() == 0) {
                expected = macOS;
            }
        } else if (::geteuid() == 0) {
            ASSERT_EQ(::chown(program.c_str(), 65534, 65534), 0);
        }
        const std::string socket = dir / "helper.socket";
        const std::string log = dir / "daemon.log";
        // The short idle time lets a daemon that did start end by itself instead of blocking the
        // test.
        const int status = std::system(
            ("'" + program + "' --socket '" + socket + "' --idle-seconds 1 2>'" + log + "'")
                .c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_EQ(WEXITSTATUS(status), 78) << c.what;
        EXPECT_FALSE(fs::exists(socket)) << c.what;
        std::stringstream text;
        text << std::ifstream(log).rdbuf();
        // The space after the path keeps the folder from matching a line that names the program
        // inside it.
        EXPECT_NE(text.str().find("VorloHelper: not starting: " + expected + " "),
                  std::string::npos)
            << c.what << ": " << text.str();
    }
}

}  // namespace
