#include "app/Shell/FirstFrame.hpp"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>
#include <atomic>
#include <memory>

// Start-up work waits for the window's first frame: it runs once, after the
// frame, and at once for a window that draws none.

using namespace vorlo;

namespace {

TEST(FirstFrame, RunsOnceAfterTheVisibleWindowsFirstFrame) {
    QQuickWindow window;
    window.resize(200, 100);
    window.show();
    std::atomic<int> framesWhenRun{-1};
    std::atomic<int> frames{0};
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; },
        Qt::DirectConnection);
    int runs = 0;
    // The fallback is far off: only the frame can run the work here.
    FirstFrame::then(
        window,
        [&] {
            ++runs;
            framesWhenRun = frames.load();
        },
        std::chrono::minutes(1));
    EXPECT_EQ(runs, 0);
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 30'000);
    EXPECT_GE(framesWhenRun.load(), 1);
    // Later frames run nothing more.
    window.requestUpdate();
    QTest::qWait(300);
    EXPECT_EQ(runs, 1);
}

TEST(FirstFrame, AWindowThatDrawsNothingInTimeGetsTheWorkAllTheSame) {
    QQuickWindow window;
    window.show();
    int runs = 0;
    FirstFrame::then(
        window, [&runs] { ++runs; }, std::chrono::milliseconds(0));
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 1000);
    // Its frame, when it comes, runs nothing more.
    QTest::qWait(300);
    EXPECT_EQ(runs, 1);
}

TEST(FirstFrame, RunsOnTheNextTurnForAHiddenWindow) {
    QQuickWindow window;
    int runs = 0;
    FirstFrame::then(window, [&runs] { ++runs; });
    EXPECT_EQ(runs, 0);
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 500);
}

TEST(FirstFrame, RunsNothingOnceTheWindowIsGone) {
    int runs = 0;
    {
        auto window = std::make_unique<QQuickWindow>();
        window->show();
        FirstFrame::then(
            *window, [&runs] { ++runs; }, std::chrono::milliseconds(100));
    }
    QTest::qWait(400);
    EXPECT_EQ(runs, 0);
}

}  // namespace
