#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "app/Onboarding/TileShadowProvider.hpp"

// The launch icon's shadow as a picture: the tile's shape, blurred and
// coloured, at the size and scale asked for.

using vorlo::TileShadowProvider;

namespace {

const QColor kGreen = QColor::fromRgbF(0, 0.5F, 0, 0.4F);

// The shadow's coverage at a point of the picture, given in points.
double coverageAt(const QImage& shadow, double scale, double x, double y) {
    const QRgb pixel = shadow.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
    return qAlpha(pixel) / (255.0 * kGreen.alphaF());
}

TEST(TileShadow, BlursTheTilesShapeInItsColourAtEveryScale) {
    // A 160-point tile with 21.3-point corners, 28 points soft, as the intro has it.
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage shadow = TileShadowProvider::render(160, 21.3, 28, kGreen, scale);
        ASSERT_EQ(shadow.size(), QSize(216, 216) * scale);
        // Full under the tile's middle, in the colour, premultiplied.
        const QRgb middle = shadow.pixel(shadow.width() / 2, shadow.height() / 2);
        EXPECT_NEAR(qAlpha(middle), 102, 1);
        EXPECT_EQ(qRed(middle), 0);
        EXPECT_EQ(qBlue(middle), 0);
        EXPECT_NEAR(qGreen(middle), 51, 1);
        // Half at the middle of each side, nothing at the picture's edge.
        EXPECT_NEAR(coverageAt(shadow, scale, 108, 28), 0.5, 0.03);
        EXPECT_NEAR(coverageAt(shadow, scale, 28, 108), 0.5, 0.03);
        EXPECT_NEAR(coverageAt(shadow, scale, 187.5, 108), 0.5, 0.03);
        EXPECT_LT(coverageAt(shadow, scale, 1, 108), 0.01);
        EXPECT_EQ(qAlpha(shadow.pixel(0, 0)), 0);
        // The rounded corner lets less through than a side, and both fade
        // outwards.
        EXPECT_LT(coverageAt(shadow, scale, 28, 28), 0.3);
        EXPECT_LT(coverageAt(shadow, scale, 108, 14), coverageAt(shadow, scale, 108, 28));
        EXPECT_GT(coverageAt(shadow, scale, 108, 14), 0.02);
        // Mirror images left and right, top and bottom.
        const int last = shadow.width() - 1;
        for (const int at : {10, 40, 70}) {
            EXPECT_NEAR(qAlpha(shadow.pixel(at, at)), qAlpha(shadow.pixel(last - at, at)), 1);
            EXPECT_NEAR(qAlpha(shadow.pixel(at, at)), qAlpha(shadow.pixel(at, last - at)), 1);
        }
    }
}

TEST(TileShadow, WithoutSoftnessTheShadowIsTheTileItself) {
    const QImage shadow = TileShadowProvider::render(40, 0, 0, kGreen, 1);
    ASSERT_EQ(shadow.size(), QSize(40, 40));
    EXPECT_NEAR(qAlpha(shadow.pixel(0, 0)), 102, 1);
    EXPECT_NEAR(qAlpha(shadow.pixel(39, 39)), 102, 1);
}

TEST(TileShadow, TheProviderReadsTheIdAndTheRequestedSize) {
    TileShadowProvider provider;
    struct Case {
        QString id;
        QSize requested;
        QSize expected;  // an empty size: no picture
    };
    const Case cases[] = {
        {"160/21.3/28/%2366008000", QSize(432, 432), QSize(432, 432)},
        {"160/21.3/28/%2366008000", QSize(), QSize(216, 216)},
        {"160/21.3/28/%23008000", QSize(216, 216), QSize(216, 216)},
        {"160/21.3/28", QSize(), QSize()},
        {"160/21.3/28/notacolour", QSize(), QSize()},
        {"0/21.3/28/%23008000", QSize(), QSize()},
        {"160/21.3/-4/%23008000", QSize(), QSize()},
        {"99999/21.3/28/%23008000", QSize(), QSize()},
        {"160/21.3/28/%23008000", QSize(216 * 20, 216 * 20), QSize()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        QSize size(-5, -5);
        const QImage image = provider.requestImage(c.id, &size, c.requested);
        EXPECT_EQ(image.isNull(), c.expected.isEmpty());
        EXPECT_EQ(image.size(), image.isNull() ? QSize(0, 0) : c.expected);
        EXPECT_EQ(size, image.size());
    }
    const QImage opaque = provider.requestImage("40/0/0/%23008000", nullptr, QSize());
    EXPECT_EQ(qAlpha(opaque.pixel(20, 20)), 255);
}

}  // namespace
