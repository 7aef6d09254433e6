#include <gtest/gtest.h>
#include <signal.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "app/LargeFiles/LargeFileThumbnailProvider.hpp"
#include "support/AccessTimes.hpp"
#include "support/OwnDataFolder.hpp"
#include "support/TempDir.hpp"

// The large-file rows' pictures as the desktop makes them: its thumbnailers
// for what Qt cannot read (a PDF), stopped at their time limit or when the
// row goes away.

using namespace vorlo;
using vorlo::testing::ScopedEnv;
using vorlo::testing::TempDir;

namespace {

class ThumbnailProviderTest : public ::testing::Test {
  protected:
    TempDir dir;
    ScopedEnv cache{"XDG_CACHE_HOME", dir.makeDir("cache")};
    ScopedEnv dataHome{"XDG_DATA_HOME", dir.makeDir("data")};
    // The fixture's thumbnailers and the MIME database, nothing else.
    ScopedEnv dataDirs{"XDG_DATA_DIRS", vorlo::testing::ownDataFolder(dir, "share")};
    ScopedEnv temporary{"TMPDIR", dir.makeDir("tmp")};
    QString report = QString::fromStdString(dir.writeFile("Report.pdf", "%PDF-1.4\n%%EOF\n"));

    // The PDF thumbnailer: copies a 200 × 120 picture to its output, or
    // hangs when `hangs`.
    void installPdfThumbnailer(bool hangs) const {
        QImage page(200, 120, QImage::Format_RGB32);
        page.fill(Qt::darkMagenta);
        ASSERT_TRUE(page.save(QString::fromStdString(dir / "page.png")));
        const auto program = dir.writeScript(
            "bin/pdf-thumbnailer",
            "echo $$ > '" + (dir / "thumbnailer.pid") + "'\n" +
                (hangs ? std::string("exec sleep 60") : "cp '" + (dir / "page.png") + "' \"$4\""));
        dir.writeFile(
            "share/thumbnailers/pdf.thumbnailer",
            "[Thumbnailer Entry]\nExec=" + program + " -s %s %u %o\nMimeType=application/pdf;\n");
    }
    // A thumbnailer that cannot picture the PDF: each run adds a line to its
    // record.
    void installFailingPdfThumbnailer() const {
        const auto program = dir.writeScript(
            "bin/pdf-thumbnailer", "echo run >> '" + (dir / "thumbnailer.runs") + "'\nexit 1");
        dir.writeFile(
            "share/thumbnailers/pdf.thumbnailer",
            "[Thumbnailer Entry]\nExec=" + program + " -s %s %u %o\nMimeType=application/pdf;\n");
    }
    // A thumbnailer that reads the PDF it is handed, as a real one does.
    void installReadingPdfThumbnailer() const {
        QImage page(200, 120, QImage::Format_RGB32);
        page.fill(Qt::darkMagenta);
        ASSERT_TRUE(page.save(QString::fromStdString(dir / "page.png")));
        const auto program =
            dir.writeScript("bin/pdf-thumbnailer",
                            "cat \"$1\" > /dev/null && cp '" + (dir / "page.png") + "' \"$2\"");
        dir.writeFile(
            "share/thumbnailers/pdf.thumbnailer",
            "[Thumbnailer Entry]\nExec=" + program + " %i %o\nMimeType=application/pdf;\n");
    }
    // A picture of `side` pixels in `colour`.
    QString picture(const std::string& name, int side, Qt::GlobalColor colour) const {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QString::fromStdString(dir / name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    int thumbnailerRuns() const {
        std::ifstream in(dir / "thumbnailer.runs");
        int lines = 0;
        for (std::string line; std::getline(in, line);) {
            ++lines;
        }
        return lines;
    }
    bool thumbnailerEnded() const {
        std::ifstream in(dir / "thumbnailer.pid");
        int pid = 0;
        in >> pid;
        return pid > 0 && ::kill(pid, 0) != 0;
    }
};

}  // namespace

TEST_F(ThumbnailProviderTest, APdfGetsThePictureTheDesktopsThumbnailerMakes) {
    installPdfThumbnailer(false);
    LargeFileThumbnailProvider thumbnails;
    const QImage picture = thumbnails.thumbnail(report, 56);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(56, 56)) << "fitted to the row's square";
    EXPECT_EQ(picture.pixelColor(28, 28), QColor(Qt::darkMagenta));
    EXPECT_TRUE(thumbnails.isCached(report));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp")) << "its output is removed at once";
}

TEST_F(ThumbnailProviderTest, AThumbnailerThatHangsIsStoppedAtItsLimitAndNothingIsPictured) {
    installPdfThumbnailer(true);
    ThumbnailGenerator generator;
    generator.timeLimit = 0.3;
    LargeFileThumbnailProvider thumbnails(generator);
    EXPECT_TRUE(thumbnails.thumbnail(report, 56).isNull()) << "the row keeps its symbol";
    EXPECT_FALSE(thumbnails.isCached(report));
    EXPECT_TRUE(thumbnailerEnded());
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
}

TEST_F(ThumbnailProviderTest, ARowThatGoesAwayStopsItsThumbnailer) {
    installPdfThumbnailer(true);
    // Goes after the provider, whose pool is done with it by then.
    std::unique_ptr<QQuickImageResponse> response;
    LargeFileThumbnailProvider thumbnails;  // the live time limit, far beyond this test
    response.reset(thumbnails.requestImageResponse(
        QString::fromUtf8(QUrl::toPercentEncoding(report)), QSize(56, 56)));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return std::filesystem::exists(dir / "thumbnailer.pid"); }, 5000));
    const auto asked = std::chrono::steady_clock::now();
    response->cancel();
    ASSERT_TRUE(finished.wait(5000) || finished.count() == 1);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
    EXPECT_TRUE(thumbnailerEnded());
    EXPECT_FALSE(thumbnails.isCached(report));
}

// Scrolling past a row again asks nothing for a file nothing could picture,
// until the file changes.
TEST_F(ThumbnailProviderTest, AFileNothingCanPictureIsNotAskedForAgainUntilItChanges) {
    installFailingPdfThumbnailer();
    LargeFileThumbnailProvider thumbnails;
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_TRUE(thumbnails.thumbnail(report, 56).isNull()) << "the row keeps its symbol";
    }
    EXPECT_EQ(thumbnailerRuns(), 1);

    const auto path = report.toStdString();
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) + std::chrono::seconds(10));
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(thumbnails.thumbnail(report, 56).isNull());
    }
    EXPECT_EQ(thumbnailerRuns(), 2) << "asked once more for the file as it is now";
}

// The desktop's own tools cached a picture of a file whose name holds ';' and
// stored its URI compressed, as Qt's writer stores a long text.
TEST_F(ThumbnailProviderTest, APictureTheDesktopCachedIsFoundByItsEscapedAndCompressedURI) {
    const QString document = QString::fromStdString(dir.writeFile("Q3;final.pdf", "%PDF-1.4\n"));
    const QString uri =
        QString::fromUtf8(QUrl::fromLocalFile(QString::fromStdString(dir.path())).toEncoded()) +
        "/Q3%3Bfinal.pdf";
    QImage picture(128, 128, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.setText("Thumb::URI", uri);
    picture.setText("Thumb::MTime",
                    QString::number(QFileInfo(document).lastModified().toSecsSinceEpoch()));
    const QString cached = QString::fromStdString(dir.makeDir("cache/thumbnails/normal")) + "/" +
                           QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex() +
                           ".png";
    ASSERT_TRUE(picture.save(cached));
    QFile written(cached);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(written.readAll().contains("zTXt")) << "Qt stores the long URI compressed";

    LargeFileThumbnailProvider thumbnails;
    const QImage shown = thumbnails.thumbnail(document, 56);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(28, 28), QColor(Qt::darkCyan));
}

// A row's picture is no use of its file: neither reading the picture, nor
// its type by content, nor the desktop's thumbnailer reading it moves its
// access time, which the list shows as "last used".
TEST_F(ThumbnailProviderTest, PicturingAFileLeavesItsTimes) {
    installReadingPdfThumbnailer();
    const QString photo = picture("Beach.png", 300, Qt::darkGreen);
    for (const QString& path : {photo, report}) {
        ASSERT_TRUE(vorlo::testing::makeLongUnused(path.toStdString()));
    }
    if (!vorlo::testing::plainReadsRecordAccess(dir.path())) {
        std::cout << "this file system records no reads: only the times kept are seen\n";
    }
    LargeFileThumbnailProvider thumbnails;
    EXPECT_EQ(thumbnails.thumbnail(photo, 56).pixelColor(28, 28), QColor(Qt::darkGreen));
    EXPECT_EQ(thumbnails.thumbnail(report, 56).pixelColor(28, 28), QColor(Qt::darkMagenta))
        << "the thumbnailer's picture";
    for (const QString& path : {photo, report}) {
        EXPECT_TRUE(vorlo::testing::isLongUnused(path.toStdString())) << path.toStdString();
    }
}

// Scrolling a long list fast: the view asks for many pictures, cancels most
// and drops them at once, in any order with their work on the pool. Each
// response kept finishes once, on its own thread, where the view deletes
// it; none is touched after it went away.
TEST_F(ThumbnailProviderTest, ManyResponsesCancelledAndDroppedAtOnceFinishSafely) {
    std::vector<QString> pictures;
    for (int i = 0; i < 12; ++i) {
        pictures.push_back(picture("p" + std::to_string(i) + ".png", 200, Qt::darkBlue));
    }
    auto thumbnails = std::make_unique<LargeFileThumbnailProvider>();
    int kept = 0;
    int finished = 0;
    int offThread = 0;
    for (int i = 0; i < 600; ++i) {
        const QString id =
            QString::fromUtf8(QUrl::toPercentEncoding(pictures[i % pictures.size()]));
        QQuickImageResponse* response =
            thumbnails->requestImageResponse(id, QSize(40 + i % 7, 40 + i % 7));
        switch (i % 4) {
            case 0:
                response->cancel();
                delete response;
                break;
            case 1:
                delete response;
                break;
            case 2:
                response->cancel();
                [[fallthrough]];
            default:
                ++kept;
                QObject::connect(response, &QQuickImageResponse::finished, response, [&, response] {
                    ++finished;
                    offThread += QThread::currentThread() != response->thread() ? 1 : 0;
                    response->deleteLater();
                });
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == kept; }, 30000))
        << finished << " of " << kept;
    EXPECT_EQ(offThread, 0) << "finished on the pool's threads";
    // The provider goes first, with responses still asked for; they go after.
    std::vector<std::unique_ptr<QQuickImageResponse>> late;
    for (int i = 0; i < 50; ++i) {
        late.emplace_back(thumbnails->requestImageResponse(
            QString::fromUtf8(QUrl::toPercentEncoding(pictures[0])), QSize(30 + i, 30 + i)));
    }
    thumbnails.reset();
    QTest::qWait(50);
    late.clear();
    EXPECT_EQ(finished, kept) << "each finished once";
}
