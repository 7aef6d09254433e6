#include <gtest/gtest.h>

#include <deque>

#include "core/Scheduling/WindowCloseQuitter.hpp"

namespace vorlo {
namespace {

namespace Quitter = WindowCloseQuitter;
using Window = Quitter::WindowInfo;

class WindowCloseQuitterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Quitter::stop();
        Quitter::start({[this] { return windows; }, [this] { ++terminations; },
                        [this] { return menuBarIcon; },
                        [this](std::function<void()> work) { nextTurn.push_back(work); }});
    }
    void TearDown() override { Quitter::stop(); }

    // Closes `index`: the will-close notice, the window goes, then the next turn.
    void close(std::size_t index) {
        Quitter::windowWillClose(windows[index]);
        windows[index].isVisible = false;
        windows[index].isMinimized = false;
        runNextTurn();
    }
    void runNextTurn() {
        auto work = std::exchange(nextTurn, {});
        for (auto& item : work) {
            item();
        }
    }

    int id[4] = {};
    std::vector<Window> windows;
    std::deque<std::function<void()>> nextTurn;
    int terminations = 0;
    bool menuBarIcon = false;

    Window mainWindow(int n, bool visible = true) {
        Window window;
        window.identity = &id[n];
        window.identifier = "vorlo.main-" + std::to_string(n);
        window.isVisible = visible;
        return window;
    }
};

TEST_F(WindowCloseQuitterTest, ClosingTheOnlyMainWindowQuitsUnlessTheMenuBarIconIsOn) {
    windows = {mainWindow(1)};
    close(0);
    EXPECT_EQ(terminations, 1);

    windows = {mainWindow(1)};
    menuBarIcon = true;
    close(0);
    EXPECT_EQ(terminations, 1);
}

TEST_F(WindowCloseQuitterTest, AnotherMainWindowOnScreenKeepsTheAppButAHiddenOneDoesNot) {
    windows = {mainWindow(1), mainWindow(2)};
    close(0);
    EXPECT_EQ(terminations, 0);

    windows = {mainWindow(1), mainWindow(2, false)};
    windows[1].isMinimized = true;
    close(0);
    EXPECT_EQ(terminations, 0);

    // Hidden, neither visible nor minimised: keeps nothing alive, and
    // closing it quits nothing.
    windows = {mainWindow(1), mainWindow(2, false)};
    close(1);
    EXPECT_EQ(terminations, 0);
    close(0);
    EXPECT_EQ(terminations, 1);
}

TEST_F(WindowCloseQuitterTest, SheetsPanelsAndOtherWindowsNeverQuit) {
    Window sheet = mainWindow(1);
    sheet.isSheet = true;
    Window panel = mainWindow(2);
    panel.isPanel = true;
    Window untitled = mainWindow(3);
    untitled.hasTitleBar = false;
    Window preview;
    preview.identity = &id[0];
    preview.identifier = "preview";
    preview.isVisible = true;
    for (const auto& window : {sheet, panel, untitled, preview}) {
        windows = {window};
        EXPECT_FALSE(Quitter::closeWouldQuit(window)) << window.identifier;
        close(0);
    }
    EXPECT_EQ(terminations, 0);
}

TEST_F(WindowCloseQuitterTest, TheAppsOwnClosesNeverQuit) {
    windows = {mainWindow(1)};
    bool ran = false;
    Quitter::closeWithoutQuitting([&] {
        ran = true;
        Quitter::windowWillClose(windows[0]);
    });
    EXPECT_TRUE(ran);
    runNextTurn();
    EXPECT_EQ(terminations, 0);
    // The flag lasts only for that close.
    EXPECT_TRUE(Quitter::closeWouldQuit(windows[0]));
}

TEST_F(WindowCloseQuitterTest, AMainWindowOpenedBeforeTheNextTurnKeepsTheAppRunning) {
    windows = {mainWindow(1)};
    Quitter::windowWillClose(windows[0]);
    windows[0].isVisible = false;
    windows.push_back(mainWindow(2));
    runNextTurn();
    EXPECT_EQ(terminations, 0);
}

TEST_F(WindowCloseQuitterTest, StartingTwiceKeepsTheFirstHostAndTheRuleIsItsFourConditions) {
    Quitter::start({[] { return std::vector<Window>{}; }, [] { FAIL(); }, [] { return true; },
                    [](std::function<void()> work) { work(); }});
    windows = {mainWindow(1)};
    close(0);
    EXPECT_EQ(terminations, 1);

    for (int bits = 0; bits < 16; ++bits) {
        const bool menu = bits & 1, own = bits & 2, onScreen = bits & 4, other = bits & 8;
        EXPECT_EQ(Quitter::shouldQuit(menu, own, onScreen, other), bits == 4) << bits;
    }
}

}  // namespace
}  // namespace vorlo
