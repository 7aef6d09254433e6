// The App Uninstaller tab with 500 installed apps in the main window on a
// virtual display: the frame times while the list and the grid scroll, and
// while the search narrows and widens the list. Run under a private session
// bus and a virtual display:
//   dbus-run-session -- xvfb-run -a build/bench_app_uninstaller_frames [list] [search] [grid]
//       [floor] [pointer-away] [dump=FILE]
// (naming passes runs only those; by default all run; floor scrolls a plain
// list of 500 flat rows in a window of the same size, paced the same way:
// what the display and its rasteriser give a scene with next to nothing to
// draw, the floor under the app's own figures; pointer-away keeps the
// pointer off the list, so no row takes the hover while the view moves;
// dump writes each scroll's frames and moves to FILE, one a line, to tell
// what made a long frame: "frame <sync start> <sync end> <swap>" and "move
// <due> <start> <end>", in nanoseconds on one clock; a "pass <name>" line ends
// each scroll's lines).
//
// A frame's interval is the time between two swapped frames while the view
// moves every frame; its render time is the render thread's part of it
// (synchronisation with the GUI thread, drawing and the swap; the sync part,
// which carries the scene's changes over, is also printed on its own). At 60 Hz a
// frame has 16.7 ms; an interval over 25 ms (one and a half frames) counts as
// a dropped frame. A scroll also prints the intervals between its scroll
// frames alone, the frames that show a move no earlier frame showed: frames
// drawn for something else (a hover passing on) split long intervals into
// short ones without showing the scroll any sooner, and this figure leaves
// them out. While typing, the view is still between letters, so only the
// render time counts. Each pass also prints the CPU time the process, its
// GUI thread and its render thread spent on it: on a busy machine that is the
// steadier figure. What the process spent beyond the two is mostly the software
// rasteriser's own threads drawing the frames (and the icon loader).

#include <pthread.h>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/QtMainActor.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Store/VorloStore.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/InstalledAppFixture.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;

namespace {

constexpr int kApps = 500;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// Frame intervals and frame work, collected from the window's signals. With
// the threaded render loop both signals arrive on the render thread, so the
// figures are kept under a lock, and the clock must outlive the window.
class FrameClock {
  public:
    explicit FrameClock(QQuickWindow* window) {
        connections_[0] = QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [this] {
                const std::lock_guard lock(mutex_);
                workStart_ = clock_.nsecsElapsed();
                syncedMoves_ = moves_;
                if (!renderThreadKnown_) {
                    renderThread_ = ::pthread_self();
                    renderThreadKnown_ = true;
                    if (recording_) {
                        renderCpuStart_ = threadCpuSeconds();
                    }
                }
            },
            Qt::DirectConnection);
        connections_[1] = QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window,
            [this] {
                const std::lock_guard lock(mutex_);
                if (recording_ && workStart_ >= 0) {
                    syncEnd_ = clock_.nsecsElapsed();
                    sync_.push_back(static_cast<double>(syncEnd_ - workStart_) / 1e6);
                }
            },
            Qt::DirectConnection);
        connections_[2] = QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [this] { swapped(); },
            Qt::DirectConnection);
        clock_.start();
    }
    ~FrameClock() {
        for (const auto& connection : connections_) {
            QObject::disconnect(connection);
        }
    }
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // Counts a move of the view (the GUI thread is held while a frame syncs,
    // so a frame shows every move counted before its sync began).
    void moved() {
        const std::lock_guard lock(mutex_);
        ++moves_;
    }

    // Nanoseconds on the clock the frames are timed by.
    qint64 now() const { return clock_.nsecsElapsed(); }

    void start() {
        const std::lock_guard lock(mutex_);
        intervals_.clear();
        work_.clear();
        sync_.clear();
        frames_.clear();
        scrollIntervals_.clear();
        lastScrollSwap_ = -1;
        shownMoves_ = moves_;
        lastSwap_ = -1;
        recording_ = true;
        cpuStart_ = bench::ownCpuSeconds();
        guiCpuStart_ = threadCpuSeconds();
        renderCpuStart_ = renderThreadCpuSeconds();
    }
    void stop() {
        const std::lock_guard lock(mutex_);
        recording_ = false;
        cpu_ = bench::ownCpuSeconds() - cpuStart_;
        guiCpu_ = threadCpuSeconds() - guiCpuStart_;
        renderCpu_ = renderThreadCpuSeconds() - renderCpuStart_;
    }

    // Writes each frame of the last pass: its sync's start and end and its
    // swap (-1 where the frame had no sync of its own).
    void dump(std::FILE* file) const {
        const std::lock_guard lock(mutex_);
        for (const auto& frame : frames_) {
            std::fprintf(file, "frame %lld %lld %lld\n", static_cast<long long>(frame.syncStart),
                         static_cast<long long>(frame.syncEnd), static_cast<long long>(frame.swap));
        }
    }

    // The calling thread's CPU time so far.
    static double threadCpuSeconds() {
        timespec time{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
    }
    static double percentile(std::vector<double> values, double p) {
        if (values.empty()) {
            return 0;
        }
        std::sort(values.begin(), values.end());
        const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
        return values[at];
    }

    void report(const char* what) const {
        std::vector<double> intervals;
        std::vector<double> work;
        std::vector<double> sync;
        std::vector<double> scroll;
        {
            const std::lock_guard lock(mutex_);
            intervals = intervals_;
            work = work_;
            sync = sync_;
            scroll = scrollIntervals_;
        }
        std::printf(
            "%-22s frames %4zu  interval p50 %5.1f p95 %5.1f max %6.1f ms  "
            "render p50 %5.1f p95 %5.1f max %6.1f ms (sync p95 %4.1f max %5.1f)  "
            "over 25 ms: %3zu  cpu %6.0f ms (gui thread %6.0f ms, render thread %6.0f ms)\n",
            what, intervals.size(), percentile(intervals, 0.5), percentile(intervals, 0.95),
            percentile(intervals, 1.0), percentile(work, 0.5), percentile(work, 0.95),
            percentile(work, 1.0), percentile(sync, 0.95), percentile(sync, 1.0),
            overBudget(intervals), cpu_ * 1000, guiCpu_ * 1000, renderCpu_ * 1000);
        if (!scroll.empty()) {
            std::printf(
                "%-22s scroll frames %4zu  interval p50 %5.1f p95 %5.1f max %6.1f ms  "
                "over 25 ms: %3zu\n",
                "", scroll.size(), percentile(scroll, 0.5), percentile(scroll, 0.95),
                percentile(scroll, 1.0), overBudget(scroll));
        }
    }

  private:
    void swapped() {
        const std::lock_guard lock(mutex_);
        const qint64 now = clock_.nsecsElapsed();
        if (recording_) {
            frames_.push_back({workStart_, workStart_ >= 0 ? syncEnd_ : -1, now});
            if (workStart_ >= 0 && syncedMoves_ > shownMoves_) {
                if (lastScrollSwap_ >= 0) {
                    scrollIntervals_.push_back(static_cast<double>(now - lastScrollSwap_) / 1e6);
                }
                lastScrollSwap_ = now;
                shownMoves_ = syncedMoves_;
            }
        }
        if (recording_ && lastSwap_ >= 0) {
            intervals_.push_back(static_cast<double>(now - lastSwap_) / 1e6);
            if (workStart_ >= 0) {
                work_.push_back(static_cast<double>(now - workStart_) / 1e6);
            }
        }
        lastSwap_ = now;
        workStart_ = -1;
    }
    // The render thread's CPU time so far (0 until it drew a frame; with a
    // render loop on the GUI thread it is the GUI thread's). Called under the lock.
    double renderThreadCpuSeconds() const {
        clockid_t clock{};
        if (!renderThreadKnown_ || ::pthread_getcpuclockid(renderThread_, &clock) != 0) {
            return 0;
        }
        timespec time{};
        ::clock_gettime(clock, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
    }
    // The intervals over one and a half frames: dropped frames.
    static std::size_t overBudget(const std::vector<double>& intervals) {
        return static_cast<std::size_t>(
            std::count_if(intervals.begin(), intervals.end(),
                          [](double ms) { return ms > kFrameBudgetMs * 1.5; }));
    }

    QMetaObject::Connection connections_[3];
    mutable std::mutex mutex_;
    QElapsedTimer clock_;
    qint64 lastSwap_ = -1;
    qint64 workStart_ = -1;
    qint64 syncEnd_ = -1;
    struct Frame {
        qint64 syncStart;
        qint64 syncEnd;
        qint64 swap;
    };
    std::vector<Frame> frames_;
    int moves_ = 0;
    int syncedMoves_ = 0;
    int shownMoves_ = 0;
    qint64 lastScrollSwap_ = -1;
    std::vector<double> scrollIntervals_;
    bool recording_ = false;
    std::vector<double> intervals_;
    std::vector<double> work_;
    std::vector<double> sync_;
    pthread_t renderThread_{};
    bool renderThreadKnown_ = false;
    double cpuStart_ = 0;
    double guiCpuStart_ = 0;
    double renderCpuStart_ = 0;
    double cpu_ = 0;
    double guiCpu_ = 0;
    double renderCpu_ = 0;
};

QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Handles events until `deadline` (nanoseconds on `clock`). QTest::qWait would
// sleep in 10 ms slices between rounds of events, holding back the frame a
// move asks for in a way no real event loop does.
void waitUntil(const QElapsedTimer& clock, qint64 deadline) {
    const qint64 leftMs = (deadline - clock.nsecsElapsed()) / 1'000'000;
    if (leftMs <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(leftMs), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    loop.exec();
}

// Moves the view 48 px a frame on a 60 Hz schedule (a slow move does not
// push the later ones back), down to the end and back up; answers the number
// of moves (more frames than moves are frames drawn for something else, such
// as the hover passing to the row now under the pointer). With `dump`, writes
// each move's due time, start and end on the frames' clock.
int scrollThrough(QQuickItem* view, FrameClock& frames, std::FILE* dump) {
    const double end = view->property("contentHeight").toDouble() - view->height();
    QElapsedTimer clock;
    clock.start();
    const qint64 offset = frames.now() - clock.nsecsElapsed();
    int moves = 0;
    const auto moveTo = [&](double y) {
        const qint64 start = clock.nsecsElapsed();
        view->setProperty("contentY", y);
        frames.moved();
        if (dump != nullptr) {
            std::fprintf(
                dump, "move %lld %lld %lld\n",
                static_cast<long long>(offset + static_cast<qint64>(moves * kFrameBudgetMs * 1e6)),
                static_cast<long long>(offset + start),
                static_cast<long long>(offset + clock.nsecsElapsed()));
        }
        ++moves;
        waitUntil(clock, static_cast<qint64>(moves * kFrameBudgetMs * 1e6));
    };
    for (double y = 0; y < end; y += 48) {
        moveTo(y);
    }
    for (double y = end; y > 0; y -= 48) {
        moveTo(y);
    }
    return moves;
}

// The floor pass: the same scroll over 500 flat rows beside a flat side
// panel, in a window of the app's size, with nothing else to draw.
int scrollFloor(const QSize& size, std::FILE* dump) {
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(QColor(244, 244, 244));
    vorlo::testing::TempDir dir;
    const std::string source = dir / "Floor.qml";
    if (std::FILE* file = std::fopen(source.c_str(), "w")) {
        std::fputs(
            "import QtQuick\n"
            "Item {\n"
            "  Rectangle { width: 220; height: parent.height; color: '#e8e8e8' }\n"
            "  ListView { objectName: 'floorList'; x: 240; width: parent.width - 260;\n"
            "    height: parent.height; model: 500\n"
            "    delegate: Rectangle { required property int index; width: ListView.view.width;\n"
            "      height: 60; color: index % 2 ? 'white' : '#eeeeee' } }\n"
            "}\n",
            file);
        std::fclose(file);
    }
    view.setSource(QUrl::fromLocalFile(QString::fromStdString(source)));
    view.resize(size);
    view.show();
    if (view.rootObject() == nullptr || !QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "the floor scene did not show\n");
        return 1;
    }
    QQuickItem* list = findItem(view.rootObject(), QStringLiteral("floorList"));
    QTest::qWait(300);
    FrameClock frames(&view);
    for (const char* pass : {"floor, first scroll", "floor, second scroll"}) {
        frames.start();
        const int moves = scrollThrough(list, frames, dump);
        frames.stop();
        frames.report(pass);
        if (dump != nullptr) {
            frames.dump(dump);
            std::fprintf(dump, "pass %s\n", pass);
        }
        std::printf("%-22s %d moves\n", "", moves);
    }
    view.hide();
    QTest::qWait(100);
    return 0;
}

std::string appName(int i) {
    static const char* words[] = {"Atlas",  "Beacon",  "Cinder", "Delta",  "Ember",
                                  "Fathom", "Granite", "Harbor", "Indigo", "Juniper"};
    return std::string(words[i % 10]) + " " + words[(i / 10) % 10] + " " + std::to_string(i);
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        std::fprintf(stderr, "needs a session bus: run under dbus-run-session\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication application(argc, argv);
    QStringList chosen = application.arguments().mid(1);
    const bool pointerAway = chosen.removeAll(QStringLiteral("pointer-away")) > 0;
    std::FILE* dump = nullptr;
    const auto dumpOption = std::find_if(chosen.begin(), chosen.end(), [](const QString& option) {
        return option.startsWith(QStringLiteral("dump="));
    });
    if (dumpOption != chosen.end()) {
        const QString path = dumpOption->mid(5);
        chosen.erase(dumpOption);
        dump = std::fopen(path.toLocal8Bit().constData(), "w");
        if (dump == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 2;
        }
    }
    const auto runs = [&](const char* pass) {
        return chosen.isEmpty() || chosen.contains(QLatin1String(pass));
    };
    AppShell::configureApplication();
    QtMainActor actor;
    MainActor::setShared(&actor);
    {
        vorlo::testing::TempDir dir;
        vorlo::testing::ScopedEnv dataHome("XDG_DATA_HOME", dir.makeDir("data"));
        vorlo::testing::ScopedEnv home("HOME", dir.makeDir("home"));
        Locations::setSystemRoot(dir / "system");
        UserDefaults defaults(dir / "defaults.json");
        defaults.setBool("hasCompletedOnboarding", true);

        std::vector<InstalledApp> installed;
        for (int i = 0; i < kApps; ++i) {
            InstalledApp app;
            app.name = appName(i);
            app.bundleID = "com.example.app" + std::to_string(i);
            app.bundleURL = vorlo::testing::writeInstalledApp(
                dir, "system/Applications/" + app.name + ".app", app.bundleID);
            app.bundleSizeBytes = 10'000'000 + static_cast<std::int64_t>(i) * 1'234'567;
            installed.push_back(app);
        }

        vorlo::testing::FakeScanSources fake;
        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        deps.scanSources = fake.make();
        deps.scanSources->fullAccessStep = [](ScanStep, bool) -> MainTask<void> { co_return; };
        deps.initialFullDiskAccess = [] { return true; };
        options.storeDependencies = std::move(deps);
        options.diskReader = [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{500'000'000'000, 120'000'000'000});
        };
        // The clock outlives the window: the render thread may still swap a
        // frame while the window goes.
        std::unique_ptr<FrameClock> frames;
        AppEnvironment environment(defaults, std::move(options));
        AppShell shell(environment, SystemColorScheme::live());
        if (!shell.load()) {
            std::fprintf(stderr, "the window did not load\n");
            return 1;
        }
        QQuickWindow* window = shell.mainWindow();
        // The window keeps its own fixed width; the height is the screenshots'.
        window->resize(window->width(), 760);
        if (!QTest::qWaitForWindowExposed(window)) {
            return 1;
        }
        VorloStore& store = environment.store();
        store.refreshAppFolderPaths();
        if (!QTest::qWaitFor([&] { return !store.appFolderPaths().roots.empty(); }, 5000)) {
            std::fprintf(stderr, "no app folders\n");
            return 1;
        }
        store.setInstalledApps(installed);
        store.setHasCompletedInstalledAppsScan(true);
        store.setSelectedTab(VorloStore::Tab::uninstaller);
        QTest::qWait(100);

        UninstallViewModel& tab = shell.uninstall();
        tab.selectViewMode(QStringLiteral("list"));
        QQuickItem* list = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    list = findItem(window->contentItem(), QStringLiteral("appList"));
                    return list != nullptr && list->property("count").toInt() == kApps;
                },
                10000)) {
            std::fprintf(stderr, "the list did not show %d apps (%d rows)\n", kApps,
                         list != nullptr ? list->property("count").toInt() : -1);
            return 1;
        }
        std::printf("%d apps, %dx%d window, %s, load %.2f\n", kApps, window->width(),
                    window->height(),
                    window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software
                        ? "software renderer"
                        : "OpenGL renderer",
                    bench::loadAverage());

        // The pointer rests over the middle of the list, as it does while a
        // wheel scrolls it: the rows passing under it take and lose the hover.
        const QPointF pointer = pointerAway ? QPointF(-40, list->height() / 2)
                                            : QPointF(list->width() / 2, list->height() / 2);
        QCursor::setPos(list->mapToGlobal(pointer).toPoint());
        QTest::qWait(100);

        frames = std::make_unique<FrameClock>(window);
        // The first pass meets each icon once; the second shows steady scrolling.
        for (const char* pass : {"list, first scroll", "list, second scroll"}) {
            if (!runs("list")) {
                break;
            }
            frames->start();
            const int moves = scrollThrough(list, *frames, dump);
            frames->stop();
            frames->report(pass);
            if (dump != nullptr) {
                frames->dump(dump);
                std::fprintf(dump, "pass %s\n", pass);
            }
            std::printf("%-22s %d moves\n", "", moves);
        }

        // Typing a search one letter at a time, then deleting it again.
        if (runs("search")) {
            // Per keystroke: the filter itself (the new query to the list's
            // last change) and all the GUI thread's CPU until the next key
            // (the filter, then laying out and preparing the frames it asks).
            const QString query = QStringLiteral("atlas beacon");
            std::vector<double> filterMs;
            std::vector<double> guiMs;
            // The filter's own CPU time: on a busy machine the wall time also
            // holds the turns other processes took.
            std::vector<double> filterCpuMs;
            QStringList queries;
            auto type = [&](const QString& text) {
                queries.append(text);
                const double cpuStart = FrameClock::threadCpuSeconds();
                QElapsedTimer filter;
                filter.start();
                tab.setSearchQuery(text);
                filterMs.push_back(static_cast<double>(filter.nsecsElapsed()) / 1e6);
                filterCpuMs.push_back((FrameClock::threadCpuSeconds() - cpuStart) * 1000);
                QTest::qWait(50);
                guiMs.push_back((FrameClock::threadCpuSeconds() - cpuStart) * 1000);
            };
            frames->start();
            for (int i = 1; i <= query.size(); ++i) {
                type(query.left(i));
            }
            for (int i = static_cast<int>(query.size()) - 1; i >= 0; --i) {
                type(query.left(i));
            }
            frames->stop();
            frames->report("list, search typed");
            auto over = [](const std::vector<double>& ms) {
                return std::count_if(ms.begin(), ms.end(),
                                     [](double v) { return v > kFrameBudgetMs; });
            };
            // Each figure's median, 95th percentile and maximum, with the
            // keystroke that took the longest, to tell a first-time cost
            // from a wide list's.
            auto line = [&](const char* what, const std::vector<double>& ms) {
                const auto slowest =
                    static_cast<std::size_t>(std::max_element(ms.begin(), ms.end()) - ms.begin());
                std::printf(
                    "%-22s %-34s p50 %5.1f p95 %5.1f max %5.1f ms (over one frame: %td; "
                    "slowest: keystroke %zu, \"%s\")\n",
                    "", what, FrameClock::percentile(ms, 0.5), FrameClock::percentile(ms, 0.95),
                    FrameClock::percentile(ms, 1.0), over(ms), slowest + 1,
                    queries[slowest].toUtf8().constData());
            };
            std::printf("%-22s %zu keystrokes, load %.2f\n", "", filterMs.size(),
                        bench::loadAverage());
            line("filter wall", filterMs);
            line("filter CPU", filterCpuMs);
            line("gui thread CPU to the next key", guiMs);
        }

        if (runs("grid")) {
            tab.selectViewMode(QStringLiteral("grid"));
            QQuickItem* grid = findItem(window->contentItem(), QStringLiteral("appGrid"));
            QTest::qWait(100);
            for (const char* pass : {"grid, first scroll", "grid, second scroll"}) {
                frames->start();
                const int moves = scrollThrough(grid, *frames, dump);
                frames->stop();
                frames->report(pass);
                if (dump != nullptr) {
                    frames->dump(dump);
                    std::fprintf(dump, "pass %s\n", pass);
                }
                std::printf("%-22s %d moves\n", "", moves);
            }
        }
        tab.selectViewMode(QStringLiteral("list"));
        QTest::qWait(100);
        if (runs("floor")) {
            // Hidden, so that its window draws nothing while the floor runs.
            window->hide();
            QTest::qWait(100);
            if (scrollFloor(window->size(), dump) != 0) {
                return 1;
            }
        }
        Locations::setSystemRoot("");
    }
    MainActor::setShared(nullptr);
    if (dump != nullptr) {
        std::fclose(dump);
    }
    return 0;
}
