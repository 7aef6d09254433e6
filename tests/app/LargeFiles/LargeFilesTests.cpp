#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QHostAddress>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <thread>

#include "app/AccessibleTree.hpp"
#include "app/AppEnvironment.hpp"
#include "app/AppShell.hpp"
#include "app/FinderRevealRecorder.hpp"
#include "app/HeardDialog.hpp"
#include "app/HeardFocus.hpp"
#include "app/LargeFiles/LargeFilesViewModel.hpp"
#include "app/QuickLookPreview.hpp"
#include "app/ShownFocus.hpp"
#include "app/ShownNotifications.hpp"
#include "app/WindowTestFixture.hpp"
#include "app/WindowTestSupport.hpp"
#include "core/LargeFiles/LargeFileFilters.hpp"
#include "core/LargeFiles/LargeFileKind.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Screens/LargeFiles/LargeFileDeletionConfirmSheet.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Theme/AppColors.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/MainActor/ManualMainActor.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/AccessTimes.hpp"
#include "support/OwnCleanupRecords.hpp"
#include "support/OwnDataFolder.hpp"
#include "support/TempDir.hpp"

// The Large Files tab in the main window on a virtual display, over a store
// whose large-file scan the test answers with real files of a fixture folder:
// the rows, chips and summary card, select-all, the move-to-Trash sheet, the
// duplicate cleanup sheet and the last scan's banner.

using namespace vorlo;
using namespace std::chrono_literals;
using vorlo::testing::FakeScanSources;
using vorlo::testing::QmlWarnings;
using vorlo::testing::settleEvents;
using vorlo::testing::TempDir;

namespace {

class LargeFilesWindow : public vorlo::testing::WindowTestFixture<> {
  protected:
    void SetUp() override {
        if (const auto why = vorlo::testing::missingSessionBus()) {
            GTEST_SKIP() << *why;
        }
        // Before the window: some tests read the tree as a screen reader does.
        startAccessibilityBusFirst();
        useOwnDataHome();
        useOwnSettings();
        // Each test's files are its own, below the shared sandbox home.
        folder_ = StandardFolders::home() + "/Documents/" +
                  std::filesystem::path(dir_.path()).filename().string();
        std::filesystem::create_directories(folder_);
        watchQmlWarnings();
    }
    void TearDown() override {
        shell_.reset();
        environment_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        expectNoQmlWarnings();
    }

    void open(const std::string& appearance = "light") {
        defaults_->setString("appearance.mode", appearance);
        AppEnvironment::Options options;
        VorloStore::Dependencies deps;
        vorlo::testing::useOwnCleanupRecords(deps);
        if (!liveScans_) {
            deps.scanSources = fake_.make();
        }
        deps.initialFullDiskAccess = [this] { return fake_.fullDiskAccess; };
        options.storeDependencies = std::move(deps);
        options.diskReader = [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{500'000'000'000, 120'000'000'000});
        };
        options.timerActor = &timers_;
        environment_ = std::make_unique<AppEnvironment>(*defaults_, std::move(options));
        shell_ = std::make_unique<AppShell>(*environment_, SystemColorScheme::live());
        ASSERT_TRUE(shell_->load());
        window_ = shell_->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        store().setSelectedTab(VorloStore::Tab::largeFiles);
        settleEvents();
    }
    VorloStore& store() { return environment_->store(); }

    // A real file of `size` bytes of `fill` in the test's folder.
    LargeFile file(const std::string& name, std::size_t size, char fill,
                   LargeFileCategory category) {
        const auto path = folder_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << std::string(size, fill);
        LargeFile::Fields fields;
        fields.path = path;
        fields.sizeBytes = static_cast<std::int64_t>(size);
        fields.category = category;
        fields.lastUsed = std::chrono::system_clock::now() - 24h * 40;
        return LargeFile(fields);
    }
    // Answers the large-file scan the tab asked for last (when it came on
    // screen, or after a menu's choice) with these rows, then lets the
    // duplicate check run.
    void scan(const std::vector<LargeFile>& rows, std::optional<LargeFileScanSummary> summary) {
        const std::size_t earlier = scansAnswered_++;
        ASSERT_TRUE(eventually([&] { return fake_.knownModelStores.size() > earlier; }))
            << "showing the tab starts a scan";
        fake_.knownModelStores.back().finish();
        ASSERT_TRUE(eventually([&] { return fake_.largeFiles.size() > earlier; }));
        for (const auto& row : rows) {
            fake_.largeFiles.back().push(LargeFileScanEvent{row});
        }
        if (summary) {
            fake_.largeFiles.back().push(LargeFileScanEvent{*summary});
        }
        fake_.largeFiles.back().finish();
        ASSERT_TRUE(eventually([&] { return fake_.looseWeights.size() > earlier; }));
        fake_.looseWeights.back().finish();
        ASSERT_TRUE(eventually(
            [&] { return !store().isScanningLargeFiles() && !store().scanQueue().active; }, 5000));
        ASSERT_TRUE(eventually([&] { return !store().largeFileDuplicates().isChecking; }, 5000));
        settleEvents();
    }
    // Two identical films, a report, a song; the walk could not read Music.
    void scanKnownFiles() {
        film_ = file("Film.mov", 300'000, 'f', LargeFileCategory::video);
        copy_ = file("Old/Film copy.mov", 300'000, 'f', LargeFileCategory::video);
        report_ = file("Report.pdf", 200'000, 'r', LargeFileCategory::pdf);
        song_ = file("Song.mp3", 120'000, 's', LargeFileCategory::audio);
        LargeFileScanSummary summary(104'857'600);
        summary.unreadableRoots.push_back(
            {StandardFolders::home() + "/Music", "Permission denied."});
        scan({film_, copy_, report_, song_}, summary);
    }

    // The known files scanned, their chips shown in the active window.
    void showChips() {
        open();
        scanKnownFiles();
        ASSERT_TRUE(eventually([&] { return shown("chip_video"); }));
        window_->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    }
    // The chips' object names, in order.
    QStringList chipNames() {
        QStringList names;
        for (const ChipValue& chip : tabModel().chips()) {
            names << "chip_" + chip.filter;
        }
        return names;
    }

    // The window active, the duplicate cleanup sheet opened by the button
    // the Duplicates chip shows.
    void openDuplicateCleanup() {
        window_->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        click(named("chip_duplicates"));
        ASSERT_TRUE(eventually([&] { return shown("keepOneOfEach"); }));
        vorlo::testing::waitForStillFrames(window_, 200);
        click(named("keepOneOfEach"));
        ASSERT_TRUE(eventually([&] { return shown("sheet_duplicateCleanup"); }));
    }

    static bool eventually(const std::function<bool()>& condition, int milliseconds = 3000) {
        return QTest::qWaitFor(condition, milliseconds);
    }
    QQuickItem* named(const QString& name) {
        QObject* found = vorlo::testing::findObject(window_, name);
        if (found == nullptr) {
            found = vorlo::testing::findObject(window_->contentItem(), name);
        }
        return qobject_cast<QQuickItem*>(found);
    }
    bool shown(const QString& name) {
        auto* item = named(name);
        return item != nullptr && item->isVisible();
    }
    QString text(const QString& name) {
        auto* item = named(name);
        return item ? item->property("text").toString() : QString();
    }
    void click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        const QPointF center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, center.toPoint());
        settleEvents();
    }
    // Taken at rest: the chips and rows ease into the new appearance.
    void screenshots(const QString& name) {
        vorlo::testing::saveLightAndDarkScreenshots(window_, *defaults_, name);
    }
    std::vector<std::string> trashedNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "data/Trash/files")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A row the walk reports at `bytes`, over a small file of its own
    // content (so no two rows are copies).
    LargeFile listed(const std::string& name, std::int64_t bytes, LargeFileCategory category) {
        LargeFile row = file(name, 1, 'x', category);
        std::ofstream(row.path) << name;
        LargeFile::Fields fields;
        fields.path = row.path;
        fields.sizeBytes = bytes;
        fields.category = category;
        fields.lastUsed = row.lastUsed;
        return LargeFile(fields);
    }
    LargeFilesViewModel& tabModel() {
        return *qvariant_cast<LargeFilesViewModel*>(named("largeFilesTab")->property("viewModel"));
    }
    // The list holds exactly the rows the selected chip counts, and each is
    // drawn when scrolled to: the first, one in the middle and the last.
    void expectEveryCountedRowListed(const std::string& step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(eventually([&] { return shown("largeFileList"); }));
        int counted = -1;
        for (const ChipValue& chip : tabModel().chips()) {
            counted = chip.selected ? chip.count : counted;
        }
        auto* list = named("largeFileList");
        EXPECT_EQ(list->property("count").toInt(), counted);
        ASSERT_EQ(static_cast<int>(tabModel().state().visibleIndices().size()), counted);
        const auto& rows = tabModel().rowModel().rows();
        for (const int at : {0, counted / 2, counted - 1}) {
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, at),
                                      Q_ARG(int, 4 /* ListView.Contain */));
            vorlo::testing::waitForStillFrames(window_, 1000);
            QQuickItem* drawn = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, drawn),
                                      Q_ARG(int, at));
            ASSERT_NE(drawn, nullptr) << "row " << at << " of " << counted;
            EXPECT_EQ(drawn->objectName(), "row_" + rows[static_cast<std::size_t>(at)]->id);
            const QRectF inList = drawn->mapRectToItem(list, drawn->boundingRect());
            EXPECT_TRUE(inList.bottom() > 0 && inList.top() < list->height())
                << "row " << at << " lies outside the list";
            // Every row in sight is drawn whole, none left half faded in.
            for (QQuickItem* row :
                 list->property("contentItem").value<QQuickItem*>()->childItems()) {
                const QRectF place = row->mapRectToItem(list, row->boundingRect());
                if (row->objectName().startsWith("row_") && place.bottom() > 0 &&
                    place.top() < list->height()) {
                    EXPECT_TRUE(row->isVisible() && row->opacity() == 1.0 && row->scale() == 1.0)
                        << row->objectName().toStdString() << " at " << place.top() << ": opacity "
                        << row->opacity();
                }
            }
        }
    }

    bool liveScans_ = false;
    std::size_t scansAnswered_ = 0;
    std::string folder_;
    ManualMainActor timers_;
    FakeScanSources fake_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppShell> shell_;
    QQuickWindow* window_ = nullptr;
    LargeFile film_{LargeFile::Fields{}}, copy_{LargeFile::Fields{}}, report_{LargeFile::Fields{}},
        song_{LargeFile::Fields{}};
};

// Every row asks for a picture: the report gets the one the desktop's PDF
// thumbnailer makes; the song, which nothing can picture, keeps its symbol.
TEST_F(LargeFilesWindow, EveryRowAsksForAPictureAndOneNothingCanPictureKeepsItsSymbol) {
    QImage page(200, 120, QImage::Format_RGB32);
    page.fill(Qt::darkMagenta);
    ASSERT_TRUE(page.save(QString::fromStdString(dir_ / "page.png")));
    const auto program =
        dir_.writeScript("bin/pdf-thumbnailer", "cp '" + (dir_ / "page.png") + "' \"$2\"");
    dir_.writeFile("share/thumbnailers/pdf.thumbnailer",
                   "[Thumbnailer Entry]\nExec=" + program + " %i %o\nMimeType=application/pdf;\n");
    vorlo::testing::ScopedEnv dataDirs("XDG_DATA_DIRS",
                                       vorlo::testing::ownDataFolder(dir_, "share"));
    open();
    scanKnownFiles();
    const auto preview = [&](const LargeFile& file) -> QQuickItem* {
        auto* row = named("row_" + QString::fromStdString(file.id));
        return row ? qobject_cast<QQuickItem*>(
                         vorlo::testing::findObject(row, QStringLiteral("thumbnailPreview")))
                   : nullptr;
    };
    constexpr int ready = 1;  // Image.Ready and Image.Loading
    constexpr int loading = 2;
    const auto status = [&](const LargeFile& file) {
        auto* image = preview(file);
        return image ? image->property("status").toInt() : -1;
    };
    ASSERT_TRUE(eventually([&] { return status(report_) == ready; }, 10000));
    EXPECT_TRUE(preview(report_)->isVisible());
    ASSERT_TRUE(eventually([&] { return status(song_) != -1 && status(song_) != loading; }, 10000));
    EXPECT_FALSE(preview(song_)->isVisible()) << "the song's symbol stays";
    screenshots("large-files-thumbnails");
}

// Looking at the rows is no use of their files: the rows' pictures (the
// photo read by the app, the report by the desktop's thumbnailer), the
// comparison of the two identical films, and the previews of the photo and
// of a text leave every file's times as the scan found them.
TEST_F(LargeFilesWindow, LookingAtTheRowsAndPreviewsLeavesTheFilesTimes) {
    const auto program = dir_.writeScript(
        "bin/pdf-thumbnailer", "cat \"$1\" > /dev/null && cp '" + (dir_ / "page.png") + "' \"$2\"");
    QImage page(200, 120, QImage::Format_RGB32);
    page.fill(Qt::darkMagenta);
    ASSERT_TRUE(page.save(QString::fromStdString(dir_ / "page.png")));
    dir_.writeFile("share/thumbnailers/pdf.thumbnailer",
                   "[Thumbnailer Entry]\nExec=" + program + " %i %o\nMimeType=application/pdf;\n");
    vorlo::testing::ScopedEnv dataDirs("XDG_DATA_DIRS",
                                       vorlo::testing::ownDataFolder(dir_, "share"));
    film_ = file("Film.mov", 300'000, 'f', LargeFileCategory::video);
    copy_ = file("Old/Film copy.mov", 300'000, 'f', LargeFileCategory::video);
    report_ = file("Report.pdf", 200'000, 'r', LargeFileCategory::pdf);
    const LargeFile notes = file("Notes.txt", 150'000, 'n', LargeFileCategory::document);
    const LargeFile photo = file("Beach.png", 0, 'p', LargeFileCategory::image);
    QImage beach(900, 600, QImage::Format_RGB32);
    beach.fill(Qt::darkCyan);
    ASSERT_TRUE(beach.save(QString::fromStdString(photo.path)));
    const std::vector<LargeFile> rows = {film_, copy_, report_, notes, photo};
    for (const auto& row : rows) {
        ASSERT_TRUE(vorlo::testing::makeLongUnused(row.path));
    }
    if (!vorlo::testing::plainReadsRecordAccess(dir_.path())) {
        std::cout << "this file system records no reads: only the times kept are seen\n";
    }
    open();
    scan(rows, std::nullopt);
    ASSERT_EQ(store().largeFileDuplicates().index.groups.size(), 1u) << "the films were compared";
    const auto pictured = [&](const LargeFile& row) {
        auto* item = named("row_" + QString::fromStdString(row.id));
        auto* image =
            item ? vorlo::testing::findObject(item, QStringLiteral("thumbnailPreview")) : nullptr;
        return image != nullptr && image->property("status").toInt() == 1;  // Image.Ready
    };
    ASSERT_TRUE(eventually([&] { return pictured(report_) && pictured(photo); }, 10000));

    QuickLookPreview& preview = shell_->preview();
    preview.show(QString::fromStdString(photo.path));
    ASSERT_EQ(preview.kind(), QStringLiteral("image"));
    auto* shown = preview.window()->findChild<QObject*>(QStringLiteral("previewImage"));
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(eventually([&] { return shown->property("status").toInt() == 1; }, 5000));
    vorlo::testing::saveLightAndDarkScreenshots(preview.window(), *defaults_,
                                                "large-files-preview-picture");
    preview.show(QString::fromStdString(notes.path));
    ASSERT_EQ(preview.kind(), QStringLiteral("text"));
    EXPECT_EQ(preview.text().size(), QuickLookPreview::textPreviewBytes);
    vorlo::testing::saveLightAndDarkScreenshots(preview.window(), *defaults_,
                                                "large-files-preview-text");
    preview.window()->close();
    settleEvents();

    for (const auto& row : rows) {
        EXPECT_TRUE(vorlo::testing::isLongUnused(row.path)) << row.path;
    }
}

// Another user who may write the folder swaps the file for a FIFO between
// the preview's look at it and its reading, again and again: the window never
// waits on it, for the picture and the text alike.
TEST_F(LargeFilesWindow, APreviewOfAFileSwappedForAFifoNeverBlocks) {
    open();
    const std::string target = folder_ + "/Swapped";
    const std::string pipe = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    QImage still(120, 80, QImage::Format_RGB32);
    still.fill(Qt::darkRed);
    ASSERT_TRUE(still.save(QString::fromStdString(dir_ / "still.png")));
    dir_.writeFile("notes.txt", "plain words\n");
    std::atomic<bool> done{false};
    std::atomic<int> released{0};
    std::atomic<std::int64_t> showingSince{0};
    const auto nowMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    // Puts each in turn at the file's name; a preview held by the FIFO for
    // over a second is let go by opening its other end.
    std::thread swapper([&] {
        const std::string sources[] = {dir_ / "still.png", pipe, dir_ / "notes.txt", pipe};
        for (std::size_t turn = 0; !done; ++turn) {
            const std::string staged = dir_ / "staged";
            ::unlink(staged.c_str());
            if (::link(sources[turn % 4].c_str(), staged.c_str()) == 0) {
                ::rename(staged.c_str(), target.c_str());
            }
            const std::int64_t since = showingSince;
            if (since != 0 && nowMs() - since > 1000) {
                const int end = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                if (end >= 0) {
                    ++released;
                    ::close(end);
                }
            }
        }
    });
    QuickLookPreview& preview = shell_->preview();
    std::int64_t longest = 0;
    const auto until = nowMs() + 3000;
    while (nowMs() < until) {
        showingSince = nowMs();
        preview.show(QString::fromStdString(target));
        longest = std::max<std::int64_t>(longest, nowMs() - showingSince);
        showingSince = 0;
        QCoreApplication::processEvents();
    }
    done = true;
    swapper.join();
    EXPECT_EQ(released, 0) << "a preview waited on the FIFO";
    EXPECT_LT(longest, 1000);
    preview.window()->close();
    settleEvents();
}

TEST_F(LargeFilesWindow, AfterAScanTheRowsChipsAndSummaryShowAndTheSelectionMovesToTheTrash) {
    open();
    scanKnownFiles();
    ASSERT_TRUE(eventually([&] { return shown("largeFileList"); }));
    EXPECT_TRUE(shown("row_" + QString::fromStdString(film_.id)));
    EXPECT_TRUE(shown("row_" + QString::fromStdString(song_.id)));
    EXPECT_TRUE(shown("chip_all"));
    EXPECT_TRUE(shown("chip_duplicates"));
    EXPECT_TRUE(shown("chip_video"));
    EXPECT_TRUE(shown("chip_pdf"));
    EXPECT_EQ(named("chip_all")->property("count").toInt(), 4);
    EXPECT_EQ(named("chip_duplicates")->property("count").toInt(), 1);
    // The walk's unreadable folder is told under the rows.
    ASSERT_TRUE(eventually([&] { return shown("scanSummaryCard"); }));
    const auto lines = named("scanSummaryCard")->property("lines").toList();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QVariant& line) {
        return line.toMap().value("value").toString().contains("Music") ||
               line.toMap().value("text").toString().contains("Music");
    })) << "the card names the folder the walk could not read";
    screenshots("large-files-tab");

    // Coming back to the tab keeps this run's results: no second walk.
    store().setSelectedTab(VorloStore::Tab::overview);
    settleEvents();
    store().setSelectedTab(VorloStore::Tab::largeFiles);
    ASSERT_TRUE(eventually([&] { return shown("row_" + QString::fromStdString(song_.id)); }));
    EXPECT_EQ(fake_.largeFiles.size(), 1u);

    click(named("selectAll"));
    EXPECT_EQ(store().largeFileSelection().ids.size(), 4u);
    click(named("row_" + QString::fromStdString(song_.id)));
    EXPECT_EQ(store().largeFileSelection().ids.count(song_.id), 0u);

    // The header's delete action opens the sheet with what is selected now,
    // the keyboard on its default action, the confirm button.
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    store().presentLargeFileDeletionSheet();
    ASSERT_TRUE(eventually([&] { return shown("sheet_largeFileDeletion"); }));
    vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("sheetConfirm"));
    EXPECT_EQ(text("sheetTitle"), "Move selected files to Trash?");
    EXPECT_EQ(text("sheetConfirm"), "Move 3 to Trash");
    EXPECT_TRUE(shown("allCopiesWarning")) << "both film copies are selected";
    // The warning belongs to the rows the sheet shows: a change of the
    // selection behind it changes neither.
    store().setLargeFileSelected(copy_.id, false);
    settleEvents();
    EXPECT_TRUE(shown("allCopiesWarning"));
    EXPECT_EQ(text("sheetConfirm"), "Move 3 to Trash");
    screenshots("large-files-move-sheet");
    click(named("sheetConfirm"));
    ASSERT_TRUE(eventually([&] { return store().largeFiles().size() == 1; }, 5000));
    EXPECT_EQ(trashedNames(),
              (std::vector<std::string>{"Film copy.mov", "Film.mov", "Report.pdf"}));
    EXPECT_FALSE(std::filesystem::exists(film_.path));
    EXPECT_TRUE(std::filesystem::exists(song_.path));
    // The cleaning is recorded in this test's own data folder, and nowhere
    // that outlives the test.
    const auto history = CleanupHistoryStore(CleanupHistoryStore::fileURL()).archive().entries;
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].deletedItems.size(), 3u);
    EXPECT_FALSE(std::filesystem::is_empty(CleanupLedgerStore::defaultDirectory()));
}

// The file rows and the summary card under them run exactly as wide as the
// menus, chips and select-all row above the list.
TEST_F(LargeFilesWindow, RowsRunAsWideAsTheHeaderAbove) {
    open();
    scanKnownFiles();
    ASSERT_TRUE(eventually([&] { return shown("largeFileList"); }));
    QQuickItem* chips = named("categoryChips");
    const QString row = "row_" + QString::fromStdString(film_.id);
    ASSERT_TRUE(eventually([&] { return shown(row); }));
    vorlo::testing::expectSpansTheHeader(named(row), chips);
    ASSERT_TRUE(eventually([&] { return shown("scanSummaryCard"); }));
    vorlo::testing::expectSpansTheHeader(named("scanSummaryCard"), chips);
}

// While the search field edits, a click on a chip ends the editing (the
// capsule's border goes back to the subtle colour) and still chooses the
// chip; a click inside the text keeps the editing.
TEST_F(LargeFilesWindow, AClickElsewhereEndsTheSearchsEditingAndStillReachesWhatWasClicked) {
    open();
    scanKnownFiles();
    ASSERT_TRUE(eventually([&] { return shown("chip_video"); }));
    QQuickItem* field = named("largeFilesSearch");
    QQuickItem* editor = named("searchEditor");
    ASSERT_NE(editor, nullptr);
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    click(field);
    ASSERT_TRUE(editor->hasActiveFocus());
    QTest::keyClick(window_, Qt::Key_F);
    QTest::keyClick(window_, Qt::Key_I);
    settleEvents();
    const auto border = [&] {
        return field->property("border").value<QObject*>()->property("color").value<QColor>();
    };
    click(editor);
    EXPECT_TRUE(editor->hasActiveFocus()) << "a click in the text keeps the editing";
    EXPECT_TRUE(
        eventually([&] { return border() == QColor(QRgb(AppColors::actionPrimary.light)); }));

    click(named("chip_video"));
    EXPECT_FALSE(editor->hasActiveFocus());
    EXPECT_FALSE(field->property("model").value<QObject*>()->property("focused").toBool());
    EXPECT_TRUE(eventually([&] { return named("chip_video")->property("selected").toBool(); }));
    EXPECT_EQ(field->property("query").toString(), QStringLiteral("fi"));
    EXPECT_TRUE(
        eventually([&] { return border() == QColor(QRgb(AppColors::borderSubtle.light)); }));
}

TEST_F(LargeFilesWindow, TabReachesTheTabsControlsAndStaysInsideTheSheet) {
    open();
    scanKnownFiles();
    ASSERT_TRUE(eventually([&] { return shown("largeFileList"); }));
    // From the window's start: the sidebar, then the tab's menus, search,
    // the chosen chip (the chips are one group of choices), select-all, sort
    // and rows.
    const QStringList reached = vorlo::testing::tabOrder(window_, 30);
    for (const char* name : {"chip_all", "selectAll", "sortMenu"}) {
        EXPECT_TRUE(reached.contains(name)) << name << " in " << reached.join(", ").toStdString();
    }
    EXPECT_FALSE(reached.contains("chip_video")) << reached.join(", ").toStdString();

    click(named("selectAll"));
    store().presentLargeFileDeletionSheet();
    ASSERT_TRUE(eventually([&] { return shown("sheet_largeFileDeletion"); }));
    const QStringList inSheet = vorlo::testing::tabOrder(window_, 4, {.settleEachPress = true});
    EXPECT_TRUE(inSheet.contains("sheetConfirm")) << inSheet.join(", ").toStdString();
    for (const QString& name : inSheet) {
        EXPECT_TRUE(name.startsWith("sheet")) << "focus left the sheet for " << name.toStdString();
    }
}

// Each Large Files sheet reads in this desktop's words and, opened while a
// control of the tab has the focus, holds the keyboard: the focus inside, Tab and Shift+Tab round
// its own controls, Escape after any number of Tabs closes it (the result sheet as its Done does),
// and the focus goes back to that control.
// A screen reader hears `sheet` as a dialog named by its title whose
// description carries its message and footer line, each also a line of its own.
void expectHeardAsItsDialog(QQuickItem* sheet) {
    ASSERT_NE(sheet, nullptr);
    const auto line = [&](const char* name) {
        QObject* text = vorlo::testing::findObject(sheet, QString::fromLatin1(name));
        return text == nullptr ? QString() : text->property("text").toString();
    };
    const QString title = line("sheetTitle");
    ASSERT_FALSE(title.isEmpty());
    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    const auto heard = vorlo::testing::heardDialog(*tree, title);
    ASSERT_TRUE(heard.found) << vorlo::testing::shownDialogs(*tree).toStdString();
    // Lines are joined as sentences: no comma after a line's full stop.
    EXPECT_FALSE(heard.description.contains(QRegularExpression(QStringLiteral("[.!?], "))))
        << heard.description.toStdString();
    for (const char* name : {"sheetMessage", "sheetFooter"}) {
        const QString shown = line(name);
        if (shown.isEmpty()) {
            continue;
        }
        SCOPED_TRACE(name);
        EXPECT_TRUE(heard.description.contains(shown)) << heard.description.toStdString();
        EXPECT_TRUE(std::any_of(heard.inside.begin(), heard.inside.end(),
                                [&](const auto& element) { return element.name == shown; }))
            << shown.toStdString() << " is not a line of the dialog";
    }
}

TEST_F(LargeFilesWindow, EverySheetReadsInThisDesktopsWordsAndHoldsTheKeyboard) {
    open();
    LargeFile cloud = file("Cloud/Trip.mov", 250'000, 'c', LargeFileCategory::video);
    cloud.syncsWithICloud = true;
    cloud.canRemoveDownload = true;
    film_ = file("Film.mov", 300'000, 'f', LargeFileCategory::video);
    copy_ = file("Old/Film copy.mov", 300'000, 'f', LargeFileCategory::video);
    scan({film_, copy_, cloud}, std::nullopt);
    ASSERT_TRUE(eventually([&] { return shown("largeFileList"); }));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    click(named("selectAll"));
    ASSERT_FALSE(store().selectedLargeFiles().empty());

    struct Case {
        const char* sheet;
        const char* opener;
        int stops;
        std::function<void()> raise;
        std::function<bool()> gone;
    };
    const std::vector<Case> cases = {
        {"largeFileDeletionSheet", "sortMenu", 2, [&] { store().presentLargeFileDeletionSheet(); },
         [&] { return !store().showLargeFileDeletionSheet(); }},
        {"removeDownloadSheet", "sortMenu", 2, [&] { store().requestRemoveDownloads(cloud); },
         [&] { return !store().pendingRemoveDownload().has_value(); }},
        // The removal ends in its result, which the keyboard reaches too.
        {"removeDownloadResultSheet", "sortMenu", 1,
         [&] {
             store().requestRemoveDownloads(cloud);
             ASSERT_TRUE(eventually([&] {
                 QQuickItem* sheet = vorlo::testing::layerNamed(window_, "removeDownloadSheet");
                 return sheet != nullptr && sheet->isVisible();
             }));
             QTest::keyClick(window_, Qt::Key_Return);
             ASSERT_TRUE(
                 eventually([&] { return store().removeDownloadResult().has_value(); }, 5000));
         },
         [&] { return !store().removeDownloadResult().has_value(); }},
        {"duplicateCleanupSheet", "keepOneOfEach", 3,
         [&] { QTest::keyClick(window_, Qt::Key_Space); },
         [&] { return !store().pendingDuplicateCleanup().has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        if (QLatin1String(c.opener) == QLatin1String("keepOneOfEach")) {
            click(named("chip_duplicates"));
        }
        ASSERT_TRUE(eventually([&] { return shown(c.opener); }));
        QQuickItem* opener = named(c.opener);
        opener->forceActiveFocus(Qt::TabFocusReason);
        c.raise();
        // It reads in this desktop's words, its message and hints included.
        ASSERT_TRUE(eventually([&] {
            QQuickItem* sheet = vorlo::testing::layerNamed(window_, c.sheet);
            return sheet != nullptr && sheet->isVisible();
        }));
        QStringList texts;
        QQuickItem* overlay = vorlo::testing::overlayOf(window_);
        ASSERT_NE(overlay, nullptr);
        vorlo::testing::collectShownTexts(overlay, texts);
        EXPECT_GT(texts.size(), 2);
        const QStringList mac = vorlo::testing::inMacWords(texts, QString::fromLatin1(c.sheet));
        EXPECT_TRUE(mac.isEmpty()) << mac.join('\n').toStdString();
        if (!missingAccessibilityBus_) {
            expectHeardAsItsDialog(vorlo::testing::layerNamed(window_, c.sheet));
        }
        vorlo::testing::expectHoldsTheKeyboard(window_, QString::fromLatin1(c.sheet), c.stops,
                                               opener);
        EXPECT_TRUE(eventually(c.gone)) << "closing left the store's request open";
    }
    EXPECT_TRUE(std::filesystem::exists(film_.path) && std::filesystem::exists(copy_.path));
}

TEST_F(LargeFilesWindow, TheDuplicateSheetLeavesASetWhoseKeeperChanged) {
    open("dark");
    scanKnownFiles();
    click(named("chip_duplicates"));
    ASSERT_TRUE(eventually([&] { return shown("keepOneOfEach"); }));
    const auto header =
        "setHeader_set:" + QString::fromStdString(store().largeFileDuplicates().index.groups[0].id);
    EXPECT_TRUE(eventually([&] { return shown(header); }));
    click(named("keepOneOfEach"));
    ASSERT_TRUE(eventually([&] { return shown("sheet_duplicateCleanup"); }));
    EXPECT_EQ(text("sheetTitle"), "Delete extra copies");
    EXPECT_EQ(text("sheetConfirm"), "Move 1 to Trash");
    screenshots("large-files-duplicate-sheet");

    // The copy to keep changes after the comparison: nothing of its set moves.
    const auto& set = store().pendingDuplicateCleanup()->sets.front();
    const auto keeper = set.suggestedKeeperID;
    { std::ofstream(keeper) << std::string(300'000, 'x'); }
    click(named("sheetConfirm"));
    ASSERT_TRUE(eventually([&] { return store().lastDeletionReport().has_value(); }, 5000));
    EXPECT_TRUE(trashedNames().empty());
    EXPECT_TRUE(std::filesystem::exists(film_.path));
    EXPECT_TRUE(std::filesystem::exists(copy_.path));
    ASSERT_EQ(store().lastDeletionReport()->skippedItems.size(), 1u);
    EXPECT_EQ(store().lastDeletionReport()->skippedItems[0].path, keeper);
}

TEST_F(LargeFilesWindow, TheSizeAndLastUsedMenusListTheThresholdsAndStoreTheChoice) {
    open();
    scanKnownFiles();
    ASSERT_TRUE(eventually([&] { return shown("sizeMenu"); }));
    // The tab's menus, and a model of the same store that makes the choices.
    LargeFilesViewModel model(store(), *defaults_);
    struct Menu {
        QString name;
        QStringList titles;
        std::function<int()> storedIndex;
        std::function<void(int)> choose;
        std::function<int()> shownIndex;
    };
    const auto indexIn = [](const auto& cases, auto value) {
        return static_cast<int>(std::find(cases.begin(), cases.end(), value) - cases.begin());
    };
    QStringList sizes, ages;
    for (auto threshold : LargeFileSizeThresholds::allCases()) {
        sizes << QString::fromStdString(LargeFileSizeThresholds::label(threshold));
    }
    for (auto threshold : LargeFileAgeThresholds::allCases()) {
        ages << QString::fromStdString(LargeFileAgeThresholds::label(threshold));
    }
    const std::vector<Menu> menus{
        {"sizeMenu", sizes,
         [&] {
             return indexIn(LargeFileSizeThresholds::allCases(),
                            LargeFileSizeThresholds::current(*defaults_));
         },
         [&](int index) { model.chooseSizeAt(index); }, [&] { return model.sizeIndex(); }},
        {"ageMenu", ages,
         [&] {
             return indexIn(LargeFileAgeThresholds::allCases(),
                            LargeFileAgeThresholds::current(*defaults_));
         },
         [&](int index) { model.chooseAgeAt(index); }, [&] { return model.ageIndex(); }}};
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.name.toStdString());
        auto* dropdown = named(menu.name);
        ASSERT_NE(dropdown, nullptr);
        EXPECT_EQ(dropdown->property("options").toStringList(), menu.titles);
        EXPECT_EQ(dropdown->property("selection").toInt(), menu.storedIndex());
    }
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.name.toStdString());
        // Each option, chosen, is stored and becomes the menu's selection.
        for (int index = static_cast<int>(menu.titles.size()) - 1; index >= 0; --index) {
            menu.choose(index);
            EXPECT_EQ(menu.storedIndex(), index);
            EXPECT_EQ(menu.shownIndex(), index);
        }
        // An index off either end changes nothing.
        menu.choose(-1);
        menu.choose(static_cast<int>(menu.titles.size()));
        EXPECT_EQ(menu.storedIndex(), 0);
    }
}

// The size and last-used lists work by keyboard as a desktop's pop-up lists
// do, and a screen reader hears them: Space opens the list, a menu named by
// the list, with the keyboard on the option in force, heard checked; the
// arrows move, round from one end to the other; Escape closes it back on its
// button and changes nothing; Return or Space chooses (the tab scans anew,
// and its controls come back with the new rows).
TEST_F(LargeFilesWindow, TheSizeAndLastUsedListsWorkByKeyboardAndAreHeard) {
    if (missingAccessibilityBus_) {
        GTEST_SKIP() << *missingAccessibilityBus_;
    }
    open();
    scanKnownFiles();
    ASSERT_TRUE(eventually([&] { return shown("sizeMenu"); }));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    LargeFilesViewModel model(store(), *defaults_);
    struct List {
        QString name;
        QString heard;
        std::function<int()> chosen;
    };
    const std::vector<List> lists{
        {"sizeMenu", "Size filter", [&] { return model.sizeIndex(); }},
        {"ageMenu", "Last used filter", [&] { return model.ageIndex(); }}};
    // What a screen reader finds focused: "role: name", checked or not.
    const auto heardFocus = [&] { return vorlo::testing::heardFocus(window_); };
    vorlo::testing::HeardFocus heard;
    ASSERT_TRUE(heard.start());
    for (const List& list : lists) {
        SCOPED_TRACE(list.name.toStdString());
        const QStringList options = named(list.name)->property("options").toStringList();
        const int last = static_cast<int>(options.size()) - 1;
        // The list's button and menu, as the tab has them now.
        const auto trigger = [&] {
            return qobject_cast<QQuickItem*>(vorlo::testing::findObject(
                named(list.name), list.name + QStringLiteral("Trigger")));
        };
        const auto panel = [&] {
            return vorlo::testing::findObject(named(list.name), QStringLiteral("dropdownPanel"));
        };
        const auto opensBySpace = [&] {
            ASSERT_TRUE(eventually([&] { return shown(list.name); }, 5000));
            trigger()->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(window_, Qt::Key_Space);
            ASSERT_TRUE(eventually([&] { return panel()->property("opened").toBool(); }));
        };
        const auto heardOption = [&](int index, bool checked) {
            return (QStringLiteral("menu item: ") + options[index] +
                    (checked ? QStringLiteral(" (checked)") : QString()))
                .toStdString();
        };
        // Chosen from the keyboard, the option is stored and the list closes;
        // the tab's new scan is answered.
        const auto chooses = [&](Qt::Key key, int index) {
            QTest::keyClick(window_, key);
            ASSERT_TRUE(eventually([&] { return list.chosen() == index; }));
            EXPECT_FALSE(panel() != nullptr && panel()->property("visible").toBool());
            scan({film_, copy_, report_, song_}, std::nullopt);
        };

        heard.clear();
        opensBySpace();
        const int start = list.chosen();
        ASSERT_LT(start, last) << "the test steps down from the option in force";
        EXPECT_EQ(heardFocus(), heardOption(start, true));
        // A reader says the list's name as it opens: the nearest named holder
        // of the option it lands on is one it voices (it says nothing of a
        // popup menu).
        EXPECT_TRUE(heard.waitFor([&](const vorlo::testing::FocusedElement& element) {
            return element.role == QStringLiteral("menu item") && !element.ancestors.isEmpty() &&
                   element.ancestors.front() == QStringLiteral("list: ") + list.heard;
        })) << heard.transcript();
        const auto tree = vorlo::testing::readAccessibleTree();
        ASSERT_TRUE(tree.has_value());
        EXPECT_TRUE(std::any_of(tree->begin(), tree->end(),
                                [&](const auto& element) {
                                    return element.role == QStringLiteral("popup menu") &&
                                           element.name == list.heard;
                                }))
            << "no menu named " << list.heard.toStdString();
        QTest::keyClick(window_, Qt::Key_Down);
        EXPECT_EQ(heardFocus(), heardOption(start + 1, false));
        QTest::keyClick(window_, Qt::Key_Escape);
        ASSERT_TRUE(eventually([&] { return !panel()->property("visible").toBool(); }));
        EXPECT_TRUE(eventually([&] { return window_->activeFocusItem() == trigger(); }))
            << "the keyboard is not back on the list's button";
        vorlo::testing::expectFocusedWithRing(window_, list.name + QStringLiteral("Trigger"));
        EXPECT_EQ(heardFocus(), ("push button: " + list.heard).toStdString());
        EXPECT_EQ(list.chosen(), start);

        // Up from the first option goes round to the last; Return chooses it.
        opensBySpace();
        for (int press = 0; press <= start; ++press) {
            QTest::keyClick(window_, Qt::Key_Up);
        }
        EXPECT_EQ(heardFocus(), heardOption(last, false));
        chooses(Qt::Key_Return, last);

        // Down from the last goes round to the first; Space chooses it.
        opensBySpace();
        EXPECT_EQ(heardFocus(), heardOption(last, true));
        QTest::keyClick(window_, Qt::Key_Down);
        EXPECT_EQ(heardFocus(), heardOption(0, false));
        chooses(Qt::Key_Space, 0);
        // The rescan makes the tab's controls anew: the keyboard is back on
        // this list's button, not on the first one.
        EXPECT_TRUE(eventually([&] { return window_->activeFocusItem() == trigger(); }, 5000))
            << "the keyboard is not back on the list's button after the rescan";
        vorlo::testing::expectFocusedWithRing(window_, list.name + QStringLiteral("Trigger"));
    }
    // The open list, as it shows (taking the pictures makes the tab anew).
    ASSERT_TRUE(eventually([&] { return shown("sizeMenu"); }, 5000));
    qobject_cast<QQuickItem*>(
        vorlo::testing::findObject(named("sizeMenu"), QStringLiteral("sizeMenuTrigger")))
        ->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_Space);
    ASSERT_TRUE(eventually([&] {
        return vorlo::testing::findObject(named("sizeMenu"), QStringLiteral("dropdownPanel"))
            ->property("opened")
            .toBool();
    }));
    screenshots("large-files-size-list-open");
}

// The sort list is heard by what it sorts, not by the order in force, which a
// reader hears next as the list opens on it: the choice is said once.
TEST_F(LargeFilesWindow, TheSortListIsHeardByItsNameAndTheOrderInForceOnce) {
    if (missingAccessibilityBus_) {
        GTEST_SKIP() << *missingAccessibilityBus_;
    }
    open();
    scanKnownFiles();
    ASSERT_TRUE(eventually([&] { return shown("sortMenu"); }));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    vorlo::testing::HeardFocus heard;
    ASSERT_TRUE(heard.start());
    named("sortMenu")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_Space);
    EXPECT_TRUE(heard.waitFor([&](const vorlo::testing::FocusedElement& element) {
        return element.role == QStringLiteral("menu item") && element.name.startsWith("Size") &&
               !element.ancestors.isEmpty() &&
               element.ancestors.front() == QStringLiteral("list: Sort by");
    })) << heard.transcript();
    QTest::keyClick(window_, Qt::Key_Escape);
}

// After each filter change (the size and last-used menus rescan; the chips
// and the search pick from the rows) the list holds every row the count
// names, and they are drawn where the list is scrolled to.
TEST_F(LargeFilesWindow, EveryCountedRowIsListedAndDrawnAfterEachFilterChange) {
    open();
    std::vector<LargeFile> big;
    for (int i = 0; i < 8; ++i) {
        big.push_back(listed("Big " + std::to_string(i) + ".zip", 200'000'000 + i,
                             i < 4 ? LargeFileCategory::other : LargeFileCategory::archive));
    }
    scan(big, LargeFileScanSummary(104'857'600));
    expectEveryCountedRowListed("the first scan");

    std::vector<LargeFile> all = big;
    // Six hundred copies of one file: a set whose comparison rebuilds every
    // row with its copy count while the list shows them.
    for (int i = 0; i < 600; ++i) {
        LargeFile part =
            listed("Part " + std::to_string(i) + ".bin", 6'000'000, LargeFileCategory::other);
        std::ofstream(part.path) << "the same part";
        all.push_back(part);
    }
    const auto index = [](const auto& cases, auto value) {
        return static_cast<int>(std::find(cases.begin(), cases.end(), value) - cases.begin());
    };
    tabModel().chooseSizeAt(
        index(LargeFileSizeThresholds::allCases(), LargeFileSizeThreshold::mb5));
    scan(all, LargeFileScanSummary(5'242'880));
    expectEveryCountedRowListed("larger than 5 MB");

    tabModel().chooseAgeAt(
        index(LargeFileAgeThresholds::allCases(), LargeFileAgeThreshold::oneMonth));
    scan(std::vector<LargeFile>(all.begin(), all.begin() + 300), LargeFileScanSummary(5'242'880));
    expectEveryCountedRowListed("last used over a month ago");

    click(named("chip_other"));
    expectEveryCountedRowListed("the Other chip");
    click(named("chip_all"));
    expectEveryCountedRowListed("back to All");
    // Typed in the field: the page header's count follows at once.
    auto* search = named("largeFilesSearch");
    ASSERT_NE(search, nullptr);
    search->setProperty("query", QStringLiteral("Part 1"));
    settleEvents();
    expectEveryCountedRowListed("a search");
    std::int64_t bytes = 0;
    const auto visible = tabModel().state().visibleIndices();
    for (auto at : visible) {
        bytes += store().largeFiles()[at].sizeBytes;
    }
    EXPECT_EQ(text("pageSubtitle").toStdString(),
              std::to_string(visible.size()) + " files · " + formatBytes(bytes) + " to review");
    screenshots("large-files-after-filter-changes");
}

// At the default window width the chips of every kind overflow their row:
// each is reached by dragging, by the wheel and from the keyboard, and the
// row shows at each end whether it continues.
TEST_F(LargeFilesWindow, EveryChipIsReachedByDragWheelAndKeyboardAndTheRowShowsItContinues) {
    open();
    std::vector<LargeFile> rows = {
        file("Film.mov", 300'000, 'f', LargeFileCategory::video),
        file("Old/Film copy.mov", 300'000, 'f', LargeFileCategory::video)};
    for (auto category : LargeFileCategories::allCases()) {
        rows.push_back(listed(std::string(LargeFileCategories::rawValue(category)) + ".bin",
                              200'000'000, category));
    }
    rows.back().syncsWithICloud = true;
    rows.back().canRemoveDownload = true;
    scan(rows, std::nullopt);
    ASSERT_TRUE(eventually([&] { return shown("chip_other") && shown("chip_duplicates"); }));
    vorlo::testing::waitForStillFrames(window_, 1000);
    auto* flick = named("categoryChips");
    ASSERT_NE(flick, nullptr);
    ASSERT_GT(flick->property("contentWidth").toReal(), flick->width())
        << "the chips overflow at " << window_->width() << " px";
    const auto contentX = [&] { return flick->property("contentX").toReal(); };
    const auto atStart = [&] {
        flick->setProperty("contentX", 0.0);
        settleEvents();
    };
    const auto inView = [&](const QString& name) {
        const QRectF chip = named(name)->mapRectToItem(flick, named(name)->boundingRect());
        return chip.left() >= -0.5 && chip.right() <= flick->width() + 0.5;
    };
    EXPECT_FALSE(inView("chip_other"));
    EXPECT_FALSE(shown("chipsContinueBefore"));
    EXPECT_TRUE(shown("chipsContinueAfter")) << "the row shows it continues";
    screenshots("large-files-chip-row-continues");

    // A drag across the chips scrolls them and chooses none.
    const QString before = tabModel().state().activeCategoryFilter().c_str();
    QPoint at = named("chip_pdf")->mapToScene(QPointF(10, 10)).toPoint();
    QTest::mousePress(window_, Qt::LeftButton, Qt::NoModifier, at);
    for (int step = 0; step < 12; ++step) {
        at.rx() -= 25;
        QTest::mouseMove(window_, at, 16);
    }
    QTest::mouseRelease(window_, Qt::LeftButton, Qt::NoModifier, at, 16);
    vorlo::testing::waitForStillFrames(window_, 2000);
    EXPECT_GT(contentX(), 100.0) << "dragging scrolls the row";
    EXPECT_EQ(QString::fromStdString(tabModel().state().activeCategoryFilter()), before);
    EXPECT_TRUE(shown("chipsContinueBefore"));

    // The wheel scrolls it as well.
    atStart();
    const QPointF over = named("chip_all")->mapToScene(QPointF(10, 10));
    QWheelEvent wheel(over, window_->mapToGlobal(over), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window_, &wheel);
    vorlo::testing::waitForStillFrames(window_, 2000);
    EXPECT_GT(contentX(), 0.0) << "the wheel scrolls the row";

    // The arrows, from chip to chip, bring the focused chip into view.
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    const auto chipIDs = [&] {
        QStringList ids;
        for (const ChipValue& chip : tabModel().chips()) {
            ids << "chip_" + chip.filter;
        }
        return ids;
    }();
    const auto focusedName = [&] {
        QQuickItem* item = window_->activeFocusItem();
        return item ? item->objectName() : QString();
    };
    atStart();
    named("chip_all")->forceActiveFocus(Qt::TabFocusReason);
    for (int i = 1; i < chipIDs.size(); ++i) {
        QTest::keyClick(window_, Qt::Key_Right);
        ASSERT_TRUE(eventually([&] { return focusedName() == chipIDs[i]; }));
        EXPECT_TRUE(eventually([&] { return inView(chipIDs[i]); })) << chipIDs[i].toStdString();
    }
    EXPECT_FALSE(shown("chipsContinueAfter")) << "the row ends with its last chip";
    for (int i = static_cast<int>(chipIDs.size()) - 2; i >= 0; --i) {
        QTest::keyClick(window_, Qt::Key_Left);
        ASSERT_TRUE(eventually([&] { return focusedName() == chipIDs[i]; }));
        EXPECT_TRUE(eventually([&] { return inView(chipIDs[i]); })) << chipIDs[i].toStdString();
    }
    EXPECT_FALSE(shown("chipsContinueBefore"));
}

// The chips are a group of choices, as a desktop's radio group: Tab reaches
// the chosen chip alone; Right or Down and Left or Up choose the next or the
// one before, round from one end to the other; Space or Return chooses the
// chip the keyboard is on. The chosen chip keeps the keyboard, the chips
// taking the new selection in place, and a screen reader finds it focused
// and checked.
TEST_F(LargeFilesWindow, TheArrowsMoveTheChoiceAmongTheChipsAndTheChosenChipKeepsTheFocus) {
    if (missingAccessibilityBus_) {
        GTEST_SKIP() << *missingAccessibilityBus_;
    }
    open();
    scanKnownFiles();
    ASSERT_TRUE(eventually([&] { return shown("chip_video"); }));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    const auto focusedName = [&] {
        QQuickItem* item = window_->activeFocusItem();
        return item != nullptr && item->isVisible() ? item->objectName().toStdString()
                                                    : std::string();
    };
    QStringList chips;
    for (const ChipValue& chip : tabModel().chips()) {
        chips << "chip_" + chip.filter;
    }
    ASSERT_GE(chips.size(), 3) << "the test goes round the ends of three chips or more";
    ASSERT_EQ(chips.front(), QStringLiteral("chip_all"));
    const auto selectedChip = [&] {
        for (const ChipValue& chip : tabModel().chips()) {
            if (chip.selected) {
                return ("chip_" + chip.filter).toStdString();
            }
        }
        return std::string();
    };
    // Shift+Tab from the select-all box reaches the chosen chip, the last.
    named("selectAll")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(eventually([&] { return focusedName() == "chip_all"; })) << focusedName();

    struct Step {
        Qt::Key key;
        QString chip;
    };
    for (const Step& step : {Step{Qt::Key_Right, chips[1]}, Step{Qt::Key_Down, chips[2]},
                             Step{Qt::Key_Up, chips[1]}, Step{Qt::Key_Left, chips[0]},
                             Step{Qt::Key_Left, chips.back()}, Step{Qt::Key_Right, chips[0]}}) {
        SCOPED_TRACE(step.chip.toStdString());
        QPointer<QQuickItem> before = named(step.chip);
        QTest::keyClick(window_, step.key);
        ASSERT_TRUE(eventually([&] { return selectedChip() == step.chip.toStdString(); }));
        EXPECT_EQ(named(step.chip), before.data()) << "the chip was made anew";
        EXPECT_TRUE(eventually([&] { return focusedName() == step.chip.toStdString(); }))
            << "the chosen chip lost the focus to " << focusedName();
    }
    vorlo::testing::waitForStillFrames(window_, 300);
    const auto focused = vorlo::testing::focusedElement();
    ASSERT_TRUE(focused.has_value()) << "a screen reader finds nothing focused";
    EXPECT_EQ(focused->role.toStdString(), "radio button");
    EXPECT_TRUE(focused->has("checked")) << focused->states.join(',').toStdString();
    // Tab goes on past the other chips.
    QTest::keyClick(window_, Qt::Key_Tab);
    EXPECT_TRUE(eventually([&] { return !focusedName().starts_with("chip_"); })) << focusedName();
}

// A click on a chip hands it the keyboard, with no ring drawn for the click:
// Left then chooses the chip before it, its ring shown.
TEST_F(LargeFilesWindow, AClickOnAChipHandsItTheKeyboardWithoutARing) {
    ASSERT_NO_FATAL_FAILURE(showChips());
    const QStringList chips = chipNames();
    const int clicked = static_cast<int>(chips.indexOf(QStringLiteral("chip_video")));
    ASSERT_GT(clicked, 0) << "the test needs a chip before the one it clicks";
    const auto ringShown = [&] { return vorlo::testing::focusRingShown(window_); };
    click(named(chips[clicked]));
    EXPECT_TRUE(eventually([&] { return named(chips[clicked])->property("selected").toBool(); }));
    QQuickItem* focused = vorlo::testing::shownFocusedControl(window_);
    ASSERT_NE(focused, nullptr) << "nothing shown has the focus";
    EXPECT_EQ(focused->objectName(), chips[clicked]);
    EXPECT_FALSE(ringShown()) << "a click draws a focus ring";
    QTest::keyClick(window_, Qt::Key_Left);
    EXPECT_TRUE(
        eventually([&] { return named(chips[clicked - 1])->property("selected").toBool(); }));
    vorlo::testing::expectFocusedWithRing(window_, chips[clicked - 1]);
}

// No arrow on the chips is lost: a second arrow that comes as the first one's
// choice reaches the chips (a screen reader hands keys on in bursts, the
// second some 12 ms after the first) takes its step too, and the keyboard
// ends on the chip chosen last.
TEST_F(LargeFilesWindow, AnArrowThatComesAsTheChipsTakeTheLastChoiceIsTaken) {
    ASSERT_NO_FATAL_FAILURE(showChips());
    const QStringList chips = chipNames();
    ASSERT_GE(chips.size(), 3) << "the test takes two steps on from the first chip";
    const auto selectedChip = [&] {
        for (const ChipValue& chip : tabModel().chips()) {
            if (chip.selected) {
                return "chip_" + chip.filter;
            }
        }
        return QString();
    };
    const auto focusedName = [&] {
        QQuickItem* item = window_->activeFocusItem();
        return item != nullptr && item->isVisible() ? item->objectName() : QString();
    };
    named(chips[0])->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_Space);
    ASSERT_TRUE(eventually([&] { return selectedChip() == chips[0]; }));
    // The second Right arrives the moment the tab shows the first one's choice.
    bool sent = false;
    const QMetaObject::Connection second =
        QObject::connect(&tabModel(), &LargeFilesViewModel::changed, window_, [&] {
            if (!sent && selectedChip() == chips[1]) {
                sent = true;
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
                QCoreApplication::sendEvent(window_, &press);
                QCoreApplication::sendEvent(window_, &release);
            }
        });
    QTest::keyClick(window_, Qt::Key_Right);
    EXPECT_TRUE(eventually([&] { return sent; })) << "the first Right chose nothing";
    QObject::disconnect(second);
    EXPECT_TRUE(eventually([&] { return selectedChip() == chips[2]; }))
        << "the second Right was lost: " << selectedChip().toStdString();
    EXPECT_TRUE(eventually([&] { return focusedName() == chips[2]; }))
        << focusedName().toStdString();
}

// The Duplicate File Finder counts on its chips the copies it lists, and
// offers "Delete extra copies" only while a set is there to thin out.
TEST_F(LargeFilesWindow, TheDuplicateFinderCountsWhatItListsAndOffersNoCleanupWithoutASet) {
    open();
    scanKnownFiles();
    click(named("navRow_duplicates"));
    ASSERT_TRUE(eventually([&] { return text("pageTitle") == "Duplicate File Finder"; }));
    ASSERT_TRUE(eventually([&] { return shown("keepOneOfEach"); }));
    const auto count = [&](const char* chip) { return named(chip)->property("count").toInt(); };
    EXPECT_EQ(count("chip_all"), 2) << "the two copies of the film";
    EXPECT_EQ(count("chip_duplicates"), 1);
    EXPECT_EQ(count("chip_video"), 2);
    EXPECT_FALSE(shown("chip_pdf")) << "no copy of the report is listed";
    EXPECT_FALSE(shown("chip_audio"));
    EXPECT_TRUE(named("keepOneOfEach")->isEnabled());
    screenshots("duplicate-finder");

    // A search no set matches: nothing listed, counted or left to clean.
    named("largeFilesSearch")->setProperty("query", QStringLiteral("Report"));
    ASSERT_TRUE(eventually([&] { return shown("emptyFilterState"); }));
    EXPECT_EQ(text("emptyFilterDetail"), "No files match \"Report\".");
    EXPECT_EQ(count("chip_all"), 0);
    EXPECT_FALSE(shown("chip_video"));
    ASSERT_TRUE(shown("keepOneOfEach"));
    EXPECT_FALSE(named("keepOneOfEach")->isEnabled()) << "it could do nothing";
    click(named("keepOneOfEach"));
    EXPECT_FALSE(store().pendingDuplicateCleanup().has_value());
    screenshots("duplicate-finder-no-set");
}

// The Duplicate File Finder's scan ends once its copies are checked: it is
// told once, with the count the page then shows, never the empty count the
// page had while the check ran.
TEST_F(LargeFilesWindow, TheDuplicateFindersScanIsToldWithTheCopiesItFound) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    open();
    click(named("navRow_duplicates"));
    ASSERT_TRUE(eventually([&] { return text("pageTitle") == "Duplicate File Finder"; }));
    vorlo::testing::ShownNotifications told;
    scanKnownFiles();
    ASSERT_TRUE(eventually([&] { return !told.names().isEmpty(); }));
    vorlo::testing::waitForStillFrames(window_, 300);
    ASSERT_EQ(told.names().size(), 1) << told.names().join(" | ").toStdString();
    const QString subtitle = text("pageSubtitle");
    EXPECT_TRUE(subtitle.startsWith(QStringLiteral("2 files"))) << subtitle.toStdString();
    EXPECT_TRUE(told.names().front().startsWith(subtitle)) << told.names().front().toStdString();
}

// The same on the real walk and comparison of the disk: a size change whose
// new scan brings back the rows the old one showed, and two hundred more
// copies of one file, draws every row in sight whole, none of them left
// faded in half way.
TEST_F(LargeFilesWindow, ASizeChangeOverARealWalkDrawsEveryRowInSightWhole) {
    const auto allocated = [&](const std::string& name, off_t bytes) {
        const auto path = folder_ + "/" + name;
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        const int error = fd < 0 ? errno : ::posix_fallocate(fd, 0, bytes);
        ::close(fd);
        return error == 0;
    };
    for (int i = 0; i < 8; ++i) {
        if (!allocated("Big " + std::to_string(i) + ".zip", 53'000'000 + i * 1000)) {
            GTEST_SKIP() << "the test's file system reserves no blocks";
        }
    }
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(allocated("Part " + std::to_string(i) + ".bin", 6 * 1024 * 1024));
    }
    liveScans_ = true;
    defaults_->setInteger(LargeFileFilterDefaults::kSizeKey, 50);
    open();
    const auto scanned = [&] {
        return eventually(
            [&] {
                return store().hasCompletedLargeFileScan() && !store().isScanningLargeFiles() &&
                       !store().largeFileDuplicates().isChecking;
            },
            60000);
    };
    ASSERT_TRUE(scanned());
    expectEveryCountedRowListed("larger than 50 MB");
    const auto& sizes = LargeFileSizeThresholds::allCases();
    tabModel().chooseSizeAt(static_cast<int>(
        std::find(sizes.begin(), sizes.end(), LargeFileSizeThreshold::mb5) - sizes.begin()));
    QTest::qWait(200);
    ASSERT_TRUE(scanned());
    EXPECT_EQ(store().largeFiles().size(), 208u);
    expectEveryCountedRowListed("larger than 5 MB");
    screenshots("large-files-after-a-size-change");
}

TEST_F(LargeFilesWindow, TheEmptyStateOffersTheNextLowerSize) {
    open();
    scan({}, LargeFileScanSummary(104'857'600));
    ASSERT_TRUE(eventually([&] { return shown("emptyState"); }));
    EXPECT_FALSE(text("emptyTitle").isEmpty());
    ASSERT_TRUE(shown("tryLowerThreshold"));
    EXPECT_EQ(text("tryLowerThreshold"),
              "Try " + QString::fromStdString(
                           LargeFileSizeThresholds::label(LargeFileSizeThreshold::mb50)));
    click(named("tryLowerThreshold"));
    EXPECT_EQ(LargeFileSizeThresholds::current(*defaults_), LargeFileSizeThreshold::mb50);
}

// The button that starts the scan at the lower size gives way to it and to
// the rows it finds: once the scan has answered, the focus is on a shown
// control of the tab, as a screen reader hears it, and Tab goes on from
// there among shown ones.
TEST_F(LargeFilesWindow, TryingTheLowerSizeLeavesTheFocusOnAShownControl) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open();
    scan({}, LargeFileScanSummary(104'857'600));
    ASSERT_TRUE(eventually([&] { return shown("tryLowerThreshold"); }));
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QQuickItem* column = named("detailColumn");
    named("tryLowerThreshold")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_Space);
    EXPECT_EQ(LargeFileSizeThresholds::current(*defaults_), LargeFileSizeThreshold::mb50);
    // The scan at the lower size finds a file: its row shows in place of
    // the empty state.
    scan({file("Film.mov", 300'000, 'f', LargeFileCategory::video)},
         LargeFileScanSummary(52'428'800));
    ASSERT_TRUE(eventually([&] { return shown("largeFileList") && !shown("emptyState"); }));
    EXPECT_NE(vorlo::testing::shownFocusedControl(window_, column), nullptr)
        << "the focus stayed on the hidden button";
    const auto focused = vorlo::testing::focusedElement();
    ASSERT_TRUE(focused.has_value());
    EXPECT_TRUE(focused->interactive) << focused->role.toStdString();
    QTest::keyClick(window_, Qt::Key_Tab);
    EXPECT_NE(vorlo::testing::shownFocusedControl(window_), nullptr);
}

// The items below `item` (popups' content included) that show a file card.
void collectCards(QQuickItem* item, QStringList& names) {
    const QVariant file = item->property("file");
    if (file.isValid() && item->isVisible()) {
        names << file.toMap().value("name").toString();
    }
    for (QQuickItem* child : item->childItems()) {
        collectCards(child, names);
    }
}

bool headingShown(QQuickItem* item, const QString& text) {
    if (item->isVisible() && item->property("text").toString() == text) {
        return true;
    }
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(),
                       [&](QQuickItem* child) { return headingShown(child, text); });
}

TEST_F(LargeFilesWindow, TheDownloadResultListsRemovedFilesThenTheOnesLeftUnderAHeading) {
    open();
    QQmlComponent component(&shell_->engine());
    component.setData("import Glimbrook\nRemoveDownloadResultSheet {}",
                      QUrl(QStringLiteral("qrc:/qml/Glimbrook/DownloadResultTestHost.qml")));
    const auto card = [](const char* name) {
        return QVariantMap{{"name", name}, {"folder", "Documents"}, {"size", "1 MB"}};
    };
    std::unique_ptr<QObject> sheet(component.createWithInitialProperties(
        {{"parent", QVariant::fromValue(window_->contentItem())},
         {"sheetData", QVariantMap{{"title", "Done"},
                                   {"removed", QVariantList{card("Film.mov"), card("Song.mp3")}},
                                   {"skipped", QVariantList{card("Report.pdf")}}}}}));
    ASSERT_NE(sheet, nullptr) << component.errorString().toStdString();
    sheet->setProperty("visible", true);
    settleEvents();
    auto* body = qvariant_cast<QQuickItem*>(sheet->property("contentItem"));
    ASSERT_NE(body, nullptr);
    QStringList cards;
    collectCards(body, cards);
    EXPECT_EQ(cards, (QStringList{"Film.mov", "Song.mp3", "Report.pdf"}));
    EXPECT_TRUE(headingShown(body, "Left on this computer"));
    sheet->setProperty("visible", false);
    settleEvents();
}

TEST_F(LargeFilesWindow, TheTabScansOnceAccessIsGrantedWhileItShows) {
    fake_.fullDiskAccess = false;
    open();
    settleEvents();
    EXPECT_TRUE(fake_.knownModelStores.empty() && fake_.largeFiles.empty());
    EXPECT_EQ(named("largeFilesTab"), nullptr) << "the locked screen stands in";

    fake_.fullDiskAccess = true;
    store().refreshPermission();
    scan({file("Film.mov", 1000, 'f', LargeFileCategory::video)}, std::nullopt);
    EXPECT_TRUE(eventually([&] { return shown("largeFileList"); }));
    EXPECT_EQ(fake_.largeFiles.size(), 1u);
}

TEST_F(LargeFilesWindow, TheLastScansFigureStandsInUntilANewScanHasRows) {
    {
        // A scan of an earlier run of the app, under the same settings.
        ScanRecord record;
        record.completedAt = std::chrono::system_clock::now() - 2h;
        record.bytes = 8'400'000'000;
        record.count = 12;
        record.largeFileFilter = LargeFileFilterSnapshot(100, 0);
        record.largeFileCategories = std::vector<ScanRecord::LargeFileCategoryTotal>{
            {"video", 9, 7'000'000'000}, {"archive", 3, 1'400'000'000}};
        ScanRecordStore(*defaults_).save(record, OverviewCategory::largeFiles);
    }
    open();
    ASSERT_TRUE(eventually([&] { return shown("lastScanBanner"); }));
    EXPECT_TRUE(text("lastScanSubtitle").startsWith("Last scan: 12 files, "));
    screenshots("large-files-last-scan");
    scan({file("Film.mov", 1000, 'f', LargeFileCategory::video)}, std::nullopt);
    EXPECT_TRUE(eventually([&] { return shown("largeFileList") && !shown("lastScanBanner"); }));
}

// A screen reader hears each row's preview button in this desktop's words,
// and none of the iCloud parts that only files iCloud keeps would show.
TEST_F(LargeFilesWindow, PreviewButtonsReadInThisDesktopsWordsAndHiddenICloudPartsAreNotRead) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open();
    scanKnownFiles();
    vorlo::testing::waitForStillFrames(window_, 300);
    const auto tree = vorlo::testing::readAccessibleTree(true);
    ASSERT_TRUE(tree.has_value());
    std::set<QString> buttons;
    for (const auto& element : *tree) {
        if (element.role == QStringLiteral("push button") && !element.hidden) {
            buttons.insert(element.name);
        }
    }
    for (const LargeFile* file : {&film_, &report_, &song_}) {
        const QString name =
            QString::fromStdString(std::filesystem::path(file->path).filename().string());
        EXPECT_EQ(buttons.count(QStringLiteral("Preview ") + name), 1u) << name.toStdString();
    }
    const QStringList mac = vorlo::testing::macElements(*tree);
    EXPECT_TRUE(mac.isEmpty()) << mac.join(QStringLiteral("\n")).toStdString();

    // The screen reader's press opens the preview, as a click does.
    auto* row = named("row_" + QString::fromStdString(film_.id));
    ASSERT_NE(row, nullptr);
    auto* picture = qobject_cast<QQuickItem*>(
        vorlo::testing::findObject(row, QStringLiteral("thumbnailPreview")));
    ASSERT_NE(picture, nullptr);
    vorlo::testing::actAsScreenReader(picture->parentItem());
    QuickLookPreview& preview = shell_->preview();
    ASSERT_TRUE(eventually([&] { return preview.window() && preview.window()->isVisible(); }));
    EXPECT_EQ(preview.path().toStdString(), film_.path);
    preview.window()->close();
}

// After a sort, a chip or a search the screen reader meets the rows the list
// draws, in the order it draws them, and none it no longer draws.
TEST_F(LargeFilesWindow, TheAccessibleRowsFollowTheDrawnOrderAfterSortFilterAndSearch) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open();
    std::vector<LargeFile> rows;
    const char* names[] = {"Alpha.mov", "Bravo.zip", "Charlie.mov", "Delta.zip", "Echo.mov"};
    for (int i = 0; i < 5; ++i) {
        LargeFile row = listed(names[i], 100'000'000 + (i * 37 % 5) * 1'000'000,
                               i % 2 == 0 ? LargeFileCategory::video : LargeFileCategory::archive);
        LargeFile::Fields fields;
        fields.path = row.path;
        fields.sizeBytes = row.sizeBytes;
        fields.category = row.category;
        fields.lastUsed = std::chrono::system_clock::now() - 24h * (10 + (i * 3 % 5));
        rows.push_back(LargeFile(fields));
    }
    scan(rows, std::nullopt);
    ASSERT_TRUE(eventually([&] { return shown("largeFileList"); }));
    const auto drawnTitles = [&] {
        QStringList titles;
        for (const auto& row : tabModel().rowModel().rows()) {
            titles << row->title;
        }
        return titles;
    };
    const auto spokenTitles = [&] {
        vorlo::testing::waitForStillFrames(window_, 2000);
        QStringList titles;
        const auto tree = vorlo::testing::readAccessibleTree();
        EXPECT_TRUE(tree.has_value());
        for (const auto& element : tree.value_or(std::vector<vorlo::testing::SpokenElement>{})) {
            if (element.role == QStringLiteral("check box")) {
                for (const char* name : names) {
                    if (element.name.startsWith(QLatin1String(name) + QStringLiteral(","))) {
                        titles << QString::fromLatin1(name);
                    }
                }
            }
        }
        return titles;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Step> steps = {
        {"largest", [] {}},
        {"smallest", [&] { tabModel().selectSort(QStringLiteral("sizeAsc")); }},
        {"newest", [&] { tabModel().selectSort(QStringLiteral("dateNewest")); }},
        {"the Videos chip", [&] { click(named("chip_video")); }},
        {"a search",
         [&] {
             click(named("chip_all"));
             named("largeFilesSearch")->setProperty("query", QStringLiteral("o"));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        settleEvents();
        EXPECT_EQ(spokenTitles(), drawnTitles());
    }
}

// A screen reader's toggle or press on a file row selects as a click does, a
// press on a chip shows its files, and a toggle on a copy in the duplicate
// sheet keeps that copy.
// A screen reader hears a row's named actions, its badges by what they mean
// and the size, last-used and sort menus by their labels and values; the
// actions exclude the file, or its folder, from scans as the menu does.
TEST_F(LargeFilesWindow, AScreenReaderHearsRowActionsBadgesAndMenusAndTheActionsExclude) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    open();
    film_ = file("Film.mov", 300'000, 'f', LargeFileCategory::video);
    copy_ = file("Old/Film copy.mov", 300'000, 'f', LargeFileCategory::video);
    LargeFile download = file("Setup.pkg.part", 150'000, 'd', LargeFileCategory::archive);
    download.kind = LargeFileKind::unfinishedDownload();
    scan({film_, copy_, download}, std::nullopt);
    vorlo::testing::waitForStillFrames(window_, 300);
    const auto heardName = [&](const LargeFile& file) {
        auto* row = named("row_" + QString::fromStdString(file.id));
        return row != nullptr ? QAccessible::queryAccessibleInterface(row)->text(QAccessible::Name)
                              : QString();
    };

    const auto sizeMenu = vorlo::testing::readAccessibleElements("Size filter");
    ASSERT_EQ(sizeMenu.size(), 1u);
    EXPECT_EQ(sizeMenu[0].role, QStringLiteral("push button"));
    EXPECT_EQ(sizeMenu[0].description, QStringLiteral("Larger than 100 MB"));
    const auto ageMenu = vorlo::testing::readAccessibleElements("Last used filter");
    ASSERT_EQ(ageMenu.size(), 1u);
    const QString age = named("ageMenu")->property("triggerText").toString();
    EXPECT_FALSE(age.isEmpty());
    EXPECT_EQ(ageMenu[0].description, age);
    EXPECT_EQ(vorlo::testing::readAccessibleElements("Sort by Size (largest first)").size(), 1u);
    // Both copies say how many others there are, the download what it is, in
    // their rows' names. A reader says the lines of the tab's panel with it as
    // the focus enters the panel: none says again what a row says.
    const QString copies = QStringLiteral("1 other identical copy found");
    EXPECT_TRUE(heardName(copy_).endsWith(copies)) << heardName(copy_).toStdString();
    const LargeFileKind kind = LargeFileKind::unfinishedDownload();
    EXPECT_TRUE(heardName(download).contains(
        QString::fromStdString(kind.badgeText() + ". " + kind.explanation())))
        << heardName(download).toStdString();
    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    const auto panel =
        vorlo::testing::heardHolder(*tree, QStringLiteral("panel"), QStringLiteral("Large Files"));
    ASSERT_TRUE(panel.found);
    for (const QString& line :
         vorlo::testing::unrelatedLabels(panel, QStringLiteral("Large Files"))) {
        for (const auto& element : panel.inside) {
            EXPECT_FALSE(element.name != line && element.name.contains(line))
                << line.toStdString() << " is said again in " << element.name.toStdString();
        }
    }

    // What the row shows, once, its last use and copies included; the state
    // is the check box's, not a line of its own.
    const QString shownLastUse =
        named("row_" + QString::fromStdString(film_.id))->property("lastUsed").toString();
    ASSERT_TRUE(shownLastUse.startsWith(QStringLiteral("Last used ")))
        << shownLastUse.toStdString();
    const QString filmName = "Film.mov, " + QString::fromStdString(formatBytes(film_.sizeBytes)) +
                             ", " + QString::fromStdString(film_.locationLabel) + ", " +
                             shownLastUse + ", 1 other identical copy found";
    EXPECT_EQ(heardName(film_), filmName);
    const auto films = vorlo::testing::readAccessibleElements(filmName);
    ASSERT_EQ(films.size(), 1u);
    EXPECT_EQ(films[0].description, QString());
    EXPECT_EQ(films[0].actions.mid(films[0].actions.size() - 4),
              (QStringList{"Exclude from scans", "Exclude folder from scans",
                           "Show in File Manager", "Copy Path"}));
    ASSERT_TRUE(vorlo::testing::doAccessibleAction(heardName(download), "Exclude from scans"));
    EXPECT_TRUE(eventually([&] { return store().largeFiles().size() == 2; }));
    ASSERT_TRUE(vorlo::testing::doAccessibleAction(heardName(copy_), "Exclude folder from scans"));
    EXPECT_TRUE(eventually([&] { return store().largeFiles().size() == 1; }));
    EXPECT_EQ(store().largeFiles().front().id, film_.id);
    ExcludedPathsStore::resetForTesting();
    EXPECT_TRUE(ExcludedPathsStore::isExcluded(download.path));
    EXPECT_TRUE(ExcludedPathsStore::isExcluded(folder_ + "/Old"));
    EXPECT_FALSE(ExcludedPathsStore::isExcluded(film_.path));
}

// The iCloud mark of a file in the sheets: the Move-to-Trash sheet's tells on
// hover what trashing such a file does; the remove-download sheet's is heard
// as where the file lives.
TEST_F(LargeFilesWindow, EachSheetsICloudMarkReadsAsThatSheetSays) {
    open();
    LargeFile cloud = file("Cloud/Trip.mov", 250'000, 'c', LargeFileCategory::video);
    cloud.syncsWithICloud = true;
    cloud.canRemoveDownload = true;
    scan({cloud}, std::nullopt);
    ASSERT_TRUE(eventually([&] { return shown("largeFileList"); }));
    click(named("selectAll"));
    const auto mark = [&] {
        std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == QLatin1String("iCloudMark") && item->isVisible()) {
                return item;
            }
            for (QQuickItem* child : item->childItems()) {
                if (QQuickItem* found = find(child)) {
                    return found;
                }
            }
            return nullptr;
        };
        return find(vorlo::testing::overlayOf(window_));
    };
    const auto sheetShown = [&](const QString& name) {
        return eventually([&] {
            QQuickItem* sheet = vorlo::testing::layerNamed(window_, name);
            return sheet != nullptr && sheet->isVisible() && mark() != nullptr;
        });
    };
    const QString trashHelp =
        QStringLiteral("Syncs with iCloud. Trashing it also removes it from your other devices.");

    store().presentLargeFileDeletionSheet();
    ASSERT_TRUE(sheetShown(QStringLiteral("largeFileDeletionSheet")));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(mark())->text(QAccessible::Name),
              QStringLiteral("Syncs with iCloud"));
    QStringList texts;
    vorlo::testing::collectShownTexts(vorlo::testing::overlayOf(window_), texts);
    EXPECT_TRUE(texts.contains(trashHelp)) << texts.join('\n').toStdString();
    QTest::keyClick(window_, Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return !store().showLargeFileDeletionSheet(); }));

    // The result of a removal marks the files it left in iCloud only.
    QQmlComponent component(&shell_->engine());
    component.setData("import Glimbrook\nRemoveDownloadResultSheet {}",
                      QUrl(QStringLiteral("qrc:/qml/Glimbrook/DownloadResultTestHost.qml")));
    std::unique_ptr<QObject> sheet(component.createWithInitialProperties(
        {{"parent", QVariant::fromValue(window_->contentItem())},
         {"sheetData", QVariantMap{{"title", "Done"},
                                   {"removed", QVariantList{QVariantMap{{"name", "Trip.mov"},
                                                                        {"folder", "Cloud"},
                                                                        {"size", "250 KB"},
                                                                        {"syncs", true}}}}}}}));
    ASSERT_NE(sheet, nullptr) << component.errorString().toStdString();
    sheet->setProperty("visible", true);
    ASSERT_TRUE(eventually([&] { return mark() != nullptr; }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(mark())->text(QAccessible::Name),
              QStringLiteral("In iCloud Drive"));
    texts.clear();
    vorlo::testing::collectShownTexts(vorlo::testing::overlayOf(window_), texts);
    EXPECT_FALSE(texts.contains(trashHelp));
    sheet->setProperty("visible", false);
    settleEvents();
}

TEST_F(LargeFilesWindow, AScreenReadersToggleOrPressDoesWhatAClickDoesOnRowsChipsAndCopies) {
    open();
    scanKnownFiles();
    ASSERT_TRUE(eventually([&] { return shown("row_" + QString::fromStdString(song_.id)); }));
    const auto act = [](QQuickItem* item, const QString& action) {
        vorlo::testing::actAsScreenReader(item, action);
    };
    // The rows may be made anew as the selection changes: each step looks
    // its row up again.
    const QString songRow = "row_" + QString::fromStdString(song_.id);
    ASSERT_EQ(store().largeFileSelection().ids.count(song_.id), 0u);
    act(named(songRow), QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(eventually([&] { return store().largeFileSelection().ids.count(song_.id) == 1; }));
    EXPECT_TRUE(eventually([&] { return named(songRow)->property("isSelected").toBool(); }));
    act(named(songRow), QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(eventually([&] { return store().largeFileSelection().ids.count(song_.id) == 0; }));

    // A press on a chip shows its files, as a click does.
    act(named("chip_duplicates"), QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(
        eventually([&] { return named("chip_duplicates")->property("selected").toBool(); }));
    ASSERT_TRUE(eventually([&] { return shown("keepOneOfEach"); }));
    vorlo::testing::waitForStillFrames(window_, 200);
    click(named("keepOneOfEach"));
    ASSERT_TRUE(eventually([&] { return shown("sheet_duplicateCleanup"); }));
    const auto& set = store().pendingDuplicateCleanup()->sets.front();
    const std::string other = set.suggestedKeeperID == film_.id ? copy_.id : film_.id;
    const QString otherRow = "copy_" + QString::fromStdString(other);
    const auto kept = [&] {
        auto* row = named(otherRow);
        return row != nullptr && QAccessible::queryAccessibleInterface(row)->state().checked;
    };
    ASSERT_TRUE(shown(otherRow));
    ASSERT_FALSE(kept());
    act(named(otherRow), QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(eventually(kept));
    EXPECT_EQ(text("sheetConfirm"), "Move 1 to Trash");
}

// In the duplicate cleanup each copy is named by its file and its folder,
// and Space on the copy to keep keeps the focus on that copy, made anew with
// its set, now checked.
TEST_F(LargeFilesWindow, ChoosingTheCopyToKeepKeepsTheFocusOnItsChoiceNamedByFileAndFolder) {
    open();
    scanKnownFiles();
    ASSERT_NO_FATAL_FAILURE(openDuplicateCleanup());
    const auto& set = store().pendingDuplicateCleanup()->sets.front();
    const LargeFile& other = set.suggestedKeeperID == film_.id ? copy_ : film_;
    const QString otherRow = "copy_" + QString::fromStdString(other.id);
    ASSERT_TRUE(eventually([&] { return shown(otherRow); }));
    const auto heard = [&] { return QAccessible::queryAccessibleInterface(named(otherRow)); };
    const QString folder = QString::fromStdString(LargeFileDeletionConfirmSheet::folderOf(other));
    EXPECT_EQ(heard()->text(QAccessible::Name),
              QString::fromStdString(other.displayName()) + " in " + folder);
    EXPECT_FALSE(heard()->state().checked);
    named(otherRow)->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_Space);
    ASSERT_TRUE(eventually([&] { return heard() != nullptr && heard()->state().checked; }));
    QQuickItem* focused = vorlo::testing::shownFocusedControl(window_);
    ASSERT_NE(focused, nullptr) << "nothing shown has the focus";
    EXPECT_EQ(focused->objectName(), otherRow);
}

// The copies of a set are a radio group: each arrow keeps the copy after
// (Down, Right) or before (Up, Left) the focused one, round from one end to
// the other, and the keyboard goes with it, heard focused and checked.
TEST_F(LargeFilesWindow, TheArrowsKeepTheNextCopyOfASetAndTheKeyboardGoesWithIt) {
    if (missingAccessibilityBus_) {
        GTEST_SKIP() << *missingAccessibilityBus_;
    }
    open();
    scanKnownFiles();
    ASSERT_NO_FATAL_FAILURE(openDuplicateCleanup());
    const auto& set = store().pendingDuplicateCleanup()->sets.front();
    ASSERT_EQ(set.copies.size(), 2u) << "the test goes round a set of two";
    const QString keptFirst = QString::fromStdString(set.suggestedKeeperID);
    const QString other = QString::fromStdString(
        set.copies[0].id == set.suggestedKeeperID ? set.copies[1].id : set.copies[0].id);
    // The copy the sheet keeps, as a screen reader hears it checked.
    const auto kept = [&] {
        for (const QString& copy : {keptFirst, other}) {
            QQuickItem* row = named("copy_" + copy);
            if (row != nullptr && QAccessible::queryAccessibleInterface(row)->state().checked) {
                return copy;
            }
        }
        return QString();
    };
    ASSERT_TRUE(eventually([&] { return kept() == keptFirst; }));
    named("copy_" + keptFirst)->forceActiveFocus(Qt::TabFocusReason);
    for (const auto& [key, copy] : {std::pair{Qt::Key_Down, other},
                                    {Qt::Key_Down, keptFirst},
                                    {Qt::Key_Up, other},
                                    {Qt::Key_Right, keptFirst},
                                    {Qt::Key_Left, other}}) {
        SCOPED_TRACE(QTest::toString(key));
        QTest::keyClick(window_, key);
        EXPECT_TRUE(eventually([&] { return kept() == copy; })) << "kept " << kept().toStdString();
        QQuickItem* focused = vorlo::testing::shownFocusedControl(window_);
        ASSERT_NE(focused, nullptr) << "nothing shown has the focus";
        EXPECT_EQ(focused->objectName(), "copy_" + copy);
        vorlo::testing::waitForStillFrames(window_, 200);
        const auto heard = vorlo::testing::focusedElement();
        ASSERT_TRUE(heard.has_value()) << "a screen reader finds nothing focused";
        EXPECT_EQ(heard->role.toStdString(), "radio button");
        EXPECT_EQ(heard->name,
                  QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name));
        EXPECT_TRUE(heard->has("checked")) << heard->states.join(',').toStdString();
    }
}

// A row's menu opens by right-click, by the Menu key and by Shift+F10, named
// by its file and on its first entry, and offers every entry of the row; its
// entries and the row's matching actions act on that file.
TEST_F(LargeFilesWindow, ARowsMenuOpensByClickOrKeyOnItsFirstEntryAndItsEntriesAct) {
    open();
    scanKnownFiles();
    vorlo::testing::FinderRevealRecorder finder(
        vorlo::testing::FinderRevealRecorder::Copies::recorded);
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    const QString reportRow = "row_" + QString::fromStdString(report_.id);
    ASSERT_TRUE(eventually([&] { return shown(reportRow); }));
    QObject* menu = vorlo::testing::findObject(window_->contentItem(), "rowMenu");
    ASSERT_NE(menu, nullptr);
    const QString folder = QString::fromStdString(std::filesystem::path(folder_).filename());
    const QStringList entries{
        "Exclude from scans",
        QString::fromUtf8("Exclude folder “") + folder + QString::fromUtf8("” from scans"),
        QString(), "Show in File Manager", "Copy Path"};
    const auto opensOnItsFirstEntry = [&](const char* how) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(eventually([&] { return menu->property("opened").toBool(); }));
        EXPECT_EQ(vorlo::testing::menuTitles(menu), entries);
        EXPECT_EQ(menu->property("title").toString(), QStringLiteral("Report.pdf"));
        const auto items = vorlo::testing::menuItems(menu);
        EXPECT_TRUE(eventually([&] { return window_->activeFocusItem() == items.at(0); }));
        EXPECT_EQ(menu->property("currentIndex").toInt(), 0);
        vorlo::testing::waitForStillFrames(window_, 300);
        EXPECT_TRUE(vorlo::testing::showsHighlight(menu, items.at(0)))
            << "the entry with the keyboard is drawn as any other";
        // The menu is as wide as its entries, within the window: none is cut.
        for (QQuickItem* entry : items) {
            const auto* label = entry->property("contentItem").value<QQuickItem*>();
            ASSERT_NE(label, nullptr);
            EXPECT_FALSE(label->property("truncated").toBool())
                << label->property("text").toString().toStdString();
        }
        const auto* panel = menu->property("contentItem").value<QQuickItem*>()->parentItem();
        const QRectF placed = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        EXPECT_GE(placed.left(), 0);
        EXPECT_LE(placed.right(), window_->width());
    };
    const auto closeAndRefocus = [&] {
        QTest::keyClick(window_, Qt::Key_Escape);
        ASSERT_TRUE(eventually([&] { return !menu->property("visible").toBool(); }));
        named(reportRow)->forceActiveFocus(Qt::TabFocusReason);
    };

    vorlo::testing::clickItem(window_, named(reportRow), Qt::RightButton);
    opensOnItsFirstEntry("right-click");
    EXPECT_TRUE(named(reportRow)->property("menuActive").toBool());
    screenshots("large-files-row-menu");
    closeAndRefocus();
    QTest::keyClick(window_, Qt::Key_Menu);
    opensOnItsFirstEntry("Menu key");
    // The keyboard goes down the entries, past the separator, and chooses.
    QTest::keyClick(window_, Qt::Key_Down);
    QTest::keyClick(window_, Qt::Key_Down);
    QTest::keyClick(window_, Qt::Key_Return);
    EXPECT_TRUE(eventually([&] { return !finder.revealed.empty(); }));
    EXPECT_EQ(finder.revealed, (std::vector<std::vector<std::string>>{{report_.path}}));
    named(reportRow)->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window_, Qt::Key_F10, Qt::ShiftModifier);
    opensOnItsFirstEntry("Shift+F10");
    vorlo::testing::clickItem(window_, vorlo::testing::menuItems(menu).at(4));
    EXPECT_EQ(finder.copied, (std::vector<std::string>{report_.path}));
    EXPECT_EQ(store().largeFiles().size(), 4u) << "nothing was excluded";

    // The row's named actions do what those entries do.
    vorlo::testing::actAsScreenReader(named(reportRow), QStringLiteral("Show in File Manager"));
    vorlo::testing::actAsScreenReader(named(reportRow), QStringLiteral("Copy Path"));
    EXPECT_EQ(finder.revealed.size(), 2u);
    EXPECT_EQ(finder.copied, (std::vector<std::string>{report_.path, report_.path}));
}

// A row's menu, heard as a menu named by its file, opens on its first entry
// though the pointer rests where a later entry opens, and Up and Down go
// round its ends; once the pointer moves, the entry under it takes the
// keyboard, as a desktop's menus do.
TEST_F(LargeFilesWindow, ARowsMenuOpensOnItsFirstEntryUnderAStillPointerAndGoesRound) {
    if (missingAccessibilityBus_) {
        GTEST_SKIP() << *missingAccessibilityBus_;
    }
    open();
    scanKnownFiles();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    const QString reportRow = "row_" + QString::fromStdString(report_.id);
    ASSERT_TRUE(eventually([&] { return shown(reportRow); }));
    QObject* menu = vorlo::testing::findObject(window_->contentItem(), "rowMenu");
    ASSERT_NE(menu, nullptr);
    const auto opensByMenuKey = [&] {
        named(reportRow)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_, Qt::Key_Menu);
        ASSERT_TRUE(eventually([&] { return menu->property("opened").toBool(); }));
        vorlo::testing::waitForStillFrames(window_, 300);
    };
    const auto heardFocus = [&] {
        const auto focused = vorlo::testing::focusedElement();
        return (focused ? focused->role + ": " + focused->name : QStringLiteral("nothing"))
            .toStdString();
    };
    opensByMenuKey();
    const QQuickItem* showEntry = vorlo::testing::menuItems(menu).at(3);
    ASSERT_EQ(showEntry->property("text").toString(), QStringLiteral("Show in File Manager"));
    const QPoint over =
        showEntry->mapToScene(QPointF(showEntry->width() / 2, showEntry->height() / 2)).toPoint();
    QTest::keyClick(window_, Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return !menu->property("visible").toBool(); }));

    // The pointer rests where "Show in File Manager" opens.
    QTest::mouseMove(window_, over);
    opensByMenuKey();
    const auto entries = vorlo::testing::menuItems(menu);
    EXPECT_EQ(window_->activeFocusItem(), entries.at(0));
    EXPECT_EQ(heardFocus(), "menu item: Exclude from scans");
    EXPECT_TRUE(vorlo::testing::showsHighlight(menu, entries.at(0)));
    EXPECT_FALSE(vorlo::testing::showsHighlight(menu, entries.at(3)))
        << "the still pointer's entry";
    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    EXPECT_TRUE(std::any_of(tree->begin(), tree->end(), [](const auto& element) {
        return element.role == QStringLiteral("popup menu") &&
               element.name == QStringLiteral("Report.pdf");
    })) << "no menu named by its file";
    QTest::keyClick(window_, Qt::Key_Up);
    EXPECT_EQ(heardFocus(), "menu item: Copy Path");
    QTest::keyClick(window_, Qt::Key_Down);
    EXPECT_EQ(heardFocus(), "menu item: Exclude from scans");
    QTest::mouseMove(window_, over + QPoint(4, 0));
    EXPECT_TRUE(eventually([&] { return window_->activeFocusItem() == entries.at(3); }))
        << "the moving pointer does not take the keyboard";
    QTest::keyClick(window_, Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return named(reportRow)->hasActiveFocus(); }));
    EXPECT_EQ(store().largeFiles().size(), 4u) << "nothing was excluded";
}

// "Exclude from scans" in a row's menu takes the row out of the list and
// hands the keyboard to the row after it, or to the one before it where it
// was the last: a screen reader goes on down the list, not from the top of
// the screen.
TEST_F(LargeFilesWindow, ExcludingARowHandsTheKeyboardToTheNextRowOrThePreviousOne) {
    if (missingAccessibilityBus_) {
        GTEST_SKIP() << *missingAccessibilityBus_;
    }
    open();
    const LargeFile first = listed("First.mov", 500'000'000, LargeFileCategory::video);
    const LargeFile middle = listed("Middle.zip", 400'000'000, LargeFileCategory::archive);
    const LargeFile last = listed("Last.pdf", 300'000'000, LargeFileCategory::pdf);
    scan({first, middle, last}, std::nullopt);
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    const auto row = [&](const LargeFile& file) {
        return named("row_" + QString::fromStdString(file.id));
    };
    ASSERT_TRUE(eventually([&] { return shown("row_" + QString::fromStdString(last.id)); }));
    const auto heardName = [&](const LargeFile& file) {
        return QAccessible::queryAccessibleInterface(row(file))->text(QAccessible::Name);
    };
    struct Case {
        const LargeFile& excluded;
        const LargeFile& next;
        std::size_t left;
    };
    for (const Case& step : {Case{middle, last, 2}, Case{last, first, 1}}) {
        SCOPED_TRACE(step.excluded.path);
        const QString nextName = heardName(step.next);
        row(step.excluded)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_, Qt::Key_Menu);
        QObject* menu = vorlo::testing::findObject(window_->contentItem(), "rowMenu");
        ASSERT_TRUE(eventually([&] { return menu->property("opened").toBool(); }));
        ASSERT_EQ(vorlo::testing::menuTitles(menu).value(0), QStringLiteral("Exclude from scans"));
        QTest::keyClick(window_, Qt::Key_Return);
        ASSERT_TRUE(eventually([&] { return store().largeFiles().size() == step.left; }));
        EXPECT_TRUE(eventually([&] { return window_->activeFocusItem() == row(step.next); }))
            << "the keyboard is on "
            << (window_->activeFocusItem() ? window_->activeFocusItem()->objectName()
                                           : QStringLiteral("nothing"))
                   .toStdString();
        vorlo::testing::waitForStillFrames(window_, 300);
        const auto focused = vorlo::testing::focusedElement();
        ASSERT_TRUE(focused.has_value()) << "a screen reader finds nothing focused";
        EXPECT_EQ(focused->name.toStdString(), nextName.toStdString());
    }
    ExcludedPathsStore::resetForTesting();
    EXPECT_TRUE(ExcludedPathsStore::isExcluded(middle.path));
}

// Where nothing on the desktop shows the file (no file manager on the bus,
// the opener fails), an alert says so and where the folder is. It opens with
// the focus on its OK, heard inside the alert, so Return answers it; Escape
// does too, and either gives the keyboard back to the row.
TEST_F(LargeFilesWindow, AShowInFileManagerNothingAnsweredIsSaidInAnAlert) {
    const std::string opener = dir_.writeFile("tools/xdg-open", "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    Locations::setOverride("/usr/bin/xdg-open", opener);
    open();
    scanKnownFiles();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    const QString reportRow = "row_" + QString::fromStdString(report_.id);
    ASSERT_TRUE(eventually([&] { return shown(reportRow); }));
    const QString said =
        QString::fromStdString("Nothing on this desktop opened the folder. It is at " +
                               displayDirectoryPath(folder_) + ".");
    vorlo::testing::HeardFocus focus;
    const bool listens = !missingAccessibilityBus_ && focus.start();
    for (const Qt::Key answer : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(answer == Qt::Key_Return ? "Return" : "Escape");
        named(reportRow)->forceActiveFocus(Qt::TabFocusReason);
        focus.clear();
        vorlo::testing::actAsScreenReader(named(reportRow), QStringLiteral("Show in File Manager"));

        ASSERT_TRUE(eventually([&] { return shown("alert_folderNotShown"); }, 10000));
        QQuickItem* alert = named("alert_folderNotShown");
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(alert);
        EXPECT_EQ(heard->role(), QAccessible::AlertMessage);
        EXPECT_EQ(heard->text(QAccessible::Name), said);
        vorlo::testing::expectFocusedWithRing(window_, QStringLiteral("alertButton_0"));
        if (listens) {
            EXPECT_TRUE(focus.waitFor([&](const vorlo::testing::FocusedElement& element) {
                return element.said() == QStringLiteral("push button: OK") &&
                       element.dialog == said;
            })) << focus.transcript();
        }
        if (answer == Qt::Key_Return) {
            screenshots("large-files-folder-not-shown");
        }
        QTest::keyClick(window_, answer);
        EXPECT_TRUE(eventually([&] { return !shown("alert_folderNotShown"); }));
        EXPECT_TRUE(eventually([&] { return named(reportRow)->hasActiveFocus(); }));
    }
}

// A file whose folder and name are markup (bold, an image from a server) is
// shown as the names read on disk, in its row and in the alert that says
// where its folder is: every text showing them is plain text, and nothing is
// fetched from the server the markup names.
TEST_F(LargeFilesWindow, MarkupInANameFromDiskIsShownAsItsLiteralText) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // A name on disk holds no slash: the image's address is written in
    // entities, as markup may, the file's bold is left open, and the bold
    // folder is two folders, "<b>x<" and "b>", that its path shows as one.
    // The image's folder holds an ampersand, which is no mnemonic here.
    const std::string image =
        "<img src=\"http:&#47;&#47;127.0.0.1:" + std::to_string(server.serverPort()) +
        "&#47;x.png\">";
    const std::string opener = dir_.writeFile("tools/xdg-open", "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    Locations::setOverride("/usr/bin/xdg-open", opener);
    open();
    const LargeFile odd = file("<b>x</b>/" + image + " & Co/Clip <b>y&amp;.mov", 300'000, 'c',
                               LargeFileCategory::video);
    scan({odd}, std::nullopt);
    const QString row = "row_" + QString::fromStdString(odd.id);
    ASSERT_TRUE(eventually([&] { return shown(row); }));
    // The texts under `item` that show `markup`, each with its format.
    const auto formatsShowing = [](QQuickItem* item, const QString& markup) {
        std::vector<std::pair<QString, int>> found;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
            if (at->inherits("QQuickText") && at->isVisible() &&
                at->property("text").toString().contains(markup)) {
                found.emplace_back(at->property("text").toString(),
                                   at->property("textFormat").toInt());
            }
            for (QQuickItem* child : at->childItems()) {
                walk(child);
            }
        };
        walk(item);
        return found;
    };
    const auto expectPlain = [&](QQuickItem* item, const QString& markup) {
        SCOPED_TRACE(markup.toStdString());
        const auto found = formatsShowing(item, markup);
        EXPECT_FALSE(found.empty()) << "no text shows " << markup.toStdString();
        for (const auto& [text, format] : found) {
            EXPECT_EQ(format, int(Qt::PlainText)) << text.toStdString();
        }
    };
    expectPlain(named(row), QStringLiteral("Clip <b>y&amp;.mov"));
    screenshots("large-files-markup-name");

    // The row's menu names the file's folder in its exclude entry.
    QObject* menu = vorlo::testing::findObject(window_->contentItem(), "rowMenu");
    ASSERT_NE(menu, nullptr);
    vorlo::testing::clickItem(window_, named(row), Qt::RightButton);
    ASSERT_TRUE(eventually([&] { return menu->property("opened").toBool(); }));
    // A screen reader hears the menu by the file's name as it is on disk.
    const auto tree = vorlo::testing::readAccessibleTree();
    ASSERT_TRUE(tree.has_value());
    EXPECT_TRUE(std::any_of(tree->begin(), tree->end(), [](const auto& element) {
        return element.role == QStringLiteral("popup menu") &&
               element.name == QStringLiteral("Clip <b>y&amp;.mov");
    })) << "no menu named by the file";
    const auto entries = vorlo::testing::menuItems(menu);
    ASSERT_GT(entries.size(), 1u);
    expectPlain(entries.at(1), QString::fromUtf8("Exclude folder “") +
                                   QString::fromStdString(image) +
                                   QString::fromUtf8(" & Co” from scans"));
    screenshots("large-files-markup-name-menu");
    QTest::keyClick(window_, Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return !menu->property("visible").toBool(); }));

    named(row)->forceActiveFocus(Qt::TabFocusReason);
    vorlo::testing::actAsScreenReader(named(row), QStringLiteral("Show in File Manager"));
    ASSERT_TRUE(eventually([&] { return shown("alert_folderNotShown"); }, 10000));
    expectPlain(named("alert_folderNotShown"), QString::fromStdString("<b>x</b>/" + image));
    vorlo::testing::waitForStillFrames(window_, 2000);
    settleEvents();
    EXPECT_FALSE(server.hasPendingConnections()) << "the image was fetched";
    QTest::keyClick(window_, Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return !shown("alert_folderNotShown"); }));
}

}  // namespace

// "Keep Only in iCloud" shows the selected downloads' size in parentheses,
// which slides out towards the trailing edge when the selection empties;
// a screen reader hears the title with what is selected.
TEST_F(LargeFilesWindow, KeepOnlyInICloudShowsTheSelectionsSizeWhichSlidesOutWhenItEmpties) {
    open();
    LargeFile trip = file("Cloud/Trip.mov", 250'000, 't', LargeFileCategory::video);
    LargeFile talk = file("Cloud/Talk.mov", 1'250'000, 'k', LargeFileCategory::video);
    for (LargeFile* cloud : {&trip, &talk}) {
        cloud->syncsWithICloud = true;
        cloud->canRemoveDownload = true;
    }
    scan({trip, talk, file("Report.pdf", 200'000, 'r', LargeFileCategory::pdf)}, std::nullopt);
    store().setLargeFileCategoryFilter("icloud");
    settleEvents();
    auto* button = named(QStringLiteral("removeDownloads"));
    ASSERT_NE(button, nullptr);
    auto* suffix = qobject_cast<QQuickItem*>(
        vorlo::testing::findObject(button, QStringLiteral("deleteLabelSuffix")));
    auto* size = vorlo::testing::findObject(button, QStringLiteral("deleteLabelSize"));
    ASSERT_TRUE(suffix != nullptr && size != nullptr);
    const auto heard = [&] {
        return QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
    };
    EXPECT_EQ(heard(), QStringLiteral("Keep Only in iCloud"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(suffix->opacity(), 0);

    store().setLargeFileSelected(trip.id, true);
    store().setLargeFileSelected(talk.id, true);
    const QString both = QString::fromStdString(formatBytes(1'500'000));
    EXPECT_TRUE(eventually([&] { return size->property("text").toString() == both; }));
    EXPECT_TRUE(eventually([&] { return suffix->opacity() == 1; }));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(heard(),
              QStringLiteral("Keep Only in iCloud, ") + both + QStringLiteral(" selected"));
    EXPECT_EQ(button->property("text").toString(),
              QStringLiteral("Keep Only in iCloud (") + both + QStringLiteral(")"));
    screenshots(QStringLiteral("large-files-keep-only-in-icloud"));

    // Emptied, the suffix keeps its figure while it fades and slides out.
    const qreal inPlace = suffix->x();
    store().setLargeFileSelected(trip.id, false);
    store().setLargeFileSelected(talk.id, false);
    qreal furthest = inPlace;
    bool seenFading = false;
    for (int i = 0; i < 40 && suffix->opacity() > 0; ++i) {
        QTest::qWait(10);
        furthest = std::max(furthest, suffix->x());
        seenFading = seenFading || (suffix->opacity() > 0 && suffix->opacity() < 1);
        EXPECT_EQ(size->property("text").toString(), both);
    }
    EXPECT_TRUE(seenFading);
    EXPECT_GT(furthest, inPlace);
    EXPECT_TRUE(eventually([&] { return suffix->opacity() == 0; }));
    EXPECT_EQ(heard(), QStringLiteral("Keep Only in iCloud"));
    EXPECT_FALSE(button->isEnabled());
}
