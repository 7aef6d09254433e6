#include <gtest/gtest.h>
#include <signal.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/LargeFiles/LargeFileThumbnailProvider.hpp"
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
    // The fixture's thumbnailers first; the system's MIME database after them.
    ScopedEnv dataDirs{"XDG_DATA_DIRS", dir.makeDir("share") + ":/usr/share"};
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
