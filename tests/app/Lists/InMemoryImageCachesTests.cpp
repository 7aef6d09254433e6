/*
 * Fills the image caches of separately built providers and the lookup memory of a
 * BrandIconService, runs the clear effect of RAMToolsViewModel, and checks that what they held is
 * gone. The providers report their own cache contents, while the service is watched through a
 * counter in one of its injected effects. A second test covers a file that cannot be decoded.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QUrl>

#include "app/LargeFiles/LargeFileThumbnailProvider.hpp"
#include "app/Lists/BrandIconProvider.hpp"
#include "app/RAMTools/RAMToolsViewModel.hpp"
#include "app/Uninstaller/AppIconProvider.hpp"
#include "core/Screens/Lists/BrandIconService.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;

// "Clear RAM Cache" empties every in-memory image cache of the app: the app
// and brand icons the lists draw, the brand lookups behind them and the large
// files' thumbnails. Each fills again on the next request.
TEST(InMemoryImageCaches, ClearRAMCacheEmptiesEveryImageCacheOfTheApp) {
    TempDir dir;
    QImage picture(300, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString photo = QString::fromStdString(dir / "photo.png");
    ASSERT_TRUE(picture.save(photo));

    AppIconProvider appIcons;
    BrandIconProvider brandIcons;
    LargeFileThumbnailProvider thumbnails;
    int glyphLookups = 0;
    BrandIconService::Effects effects;
    // Only lookups that reach this effect are counted, so an answer from memory leaves the count
    // alone. The locals captured by reference are declared before the service and so outlive it.
    effects.glyphFile = [&](const std::string& slug) -> std::optional<std::string> {
        ++glyphLookups;
        return dir / (slug + ".png");
    };
    effects.applicationFor = [](const std::string&) { return std::nullopt; };
    effects.exists = [](const std::string&) { return false; };
    BrandIconService brandLookups(effects);

    // The bundle is never created: both icon providers still return an image for it, and that
    // image is cached too.
    const QString bundle = QString::fromStdString(dir / "Missing.app");
    const auto fill = [&] {
        EXPECT_FALSE(appIcons.icon(bundle, 32).isNull());
        EXPECT_FALSE(
            brandIcons
                .image(QStringLiteral("app/") + QString::fromUtf8(QUrl::toPercentEncoding(bundle)),
                       32)
                .isNull());
        const QImage thumbnail = thumbnails.thumbnail(photo, 56);
        EXPECT_EQ(thumbnail.size(), QSize(56, 56)) << "fitted to the row's square";
        brandLookups.brandGlyph("mail");
        brandLookups.brandGlyph("mail");
    };
    fill();
    // Checked with ASSERT because empty caches after the clear prove nothing unless they held
    // something before it.
    ASSERT_EQ(appIcons.cachedCount(), 1);
    ASSERT_EQ(brandIcons.cachedCount(), 1);
    ASSERT_TRUE(thumbnails.isCached(photo));
    ASSERT_EQ(glyphLookups, 1) << "the second lookup is remembered";

    // None of the objects above is passed in; the effect has to reach them by itself.
    RAMToolsViewModel::liveEffects().clearImageCaches();
    EXPECT_EQ(appIcons.cachedCount(), 0);
    EXPECT_EQ(brandIcons.cachedCount(), 0);
    EXPECT_FALSE(thumbnails.isCached(photo));
    brandLookups.brandGlyph("mail");
    EXPECT_EQ(glyphLookups, 2) << "the remembered lookup was forgotten";

    fill();
    EXPECT_EQ(appIcons.cachedCount(), 1);
    EXPECT_TRUE(thumbnails.isCached(photo));
}

// A file no reader can picture gets no thumbnail and nothing is kept for it.
TEST(InMemoryImageCaches, AFileThatIsNoPictureLeavesNothingInTheThumbnailCache) {
    TempDir dir;
    const QString notes = QString::fromStdString(dir.writeFile("notes.png", "not a picture"));
    LargeFileThumbnailProvider thumbnails;
    EXPECT_TRUE(thumbnails.thumbnail(notes, 56).isNull());
    EXPECT_FALSE(thumbnails.isCached(notes));
}
