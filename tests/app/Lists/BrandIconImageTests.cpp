/*
 * Tests brand icon drawing at two levels. The provider tests ask a BrandIconProvider for images by
 * id string, a kind followed by percent-encoded parts, and read pixels of the result. The window
 * tests load a small QML scene on an engine with the same provider registered, change item
 * properties or the stored appearance mode, then read pixels from a window grab or count
 * accessibility events. The pictures are files written into a temporary folder.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/AccessibleTree.hpp"
#include "app/Lists/BrandIconProvider.hpp"
#include "app/Shell/ThemeViewModel.hpp"
#include "app/WindowTestSupport.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/FixedColorScheme.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;

namespace {

using vorlo::testing::FixedColorScheme;

// Slashes and the hash sign are escaped too, so a whole path or colour fits in one part of an id:
// "#336699" becomes "%23336699" and "/a/b.png" becomes "%2Fa%2Fb.png".
QString encoded(const QString& text) {
    return QString::fromUtf8(QUrl::toPercentEncoding(text));
}

// A 40-pixel glyph: an opaque black square in the middle of transparency.
std::string writeGlyph(const TempDir& dir) {
    QImage glyph(40, 40, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.fillRect(10, 10, 20, 20, Qt::black);
    painter.end();
    const std::string path = dir.path() + "/slack.png";
    EXPECT_TRUE(glyph.save(QString::fromStdString(path)));
    return path;
}

// An app bundle whose icon is a pure red square.
std::string writeRedApp(const TempDir& dir) {
    const std::string bundle = dir.path() + "/Red.app";
    dir.writeFile("Red.app/Contents/Info.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<plist version=\"1.0\"><dict><key>CFBundleIconFile</key>"
                  "<string>icon.png</string></dict></plist>\n");
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(QColor(255, 0, 0));
    // QImage::save creates no folders, so the caller has to make Red.app/Contents/Resources first.
    // The file name must match the CFBundleIconFile entry above.
    EXPECT_TRUE(icon.save(QString::fromStdString(bundle + "/Contents/Resources/icon.png")));
    return bundle;
}

bool isGrey(QRgb pixel) {
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
}

// Compares channel by channel and ignores alpha. With the default tolerance a red of 51 matches 48
// to 54; a tolerance of 0 asks for the exact colour.
bool near(QRgb pixel, QColor colour, int tolerance = 3) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

}  // namespace

TEST(BrandIconProvider, TintsGlyphsAndDrawsAppIconsInColourOrGreyscale) {
    TempDir dir;
    const QString glyph = encoded(QString::fromStdString(writeGlyph(dir)));
    std::filesystem::create_directories(dir.path() + "/Red.app/Contents/Resources");
    const QString red = encoded(QString::fromStdString(writeRedApp(dir)));
    BrandIconProvider provider;

    // The glyph's shape in the asked colour; its transparency kept.
    const QImage tinted = provider.image("glyph/" + encoded("#336699") + "/" + glyph, 40);
    ASSERT_FALSE(tinted.isNull());
    // The glyph is drawn at its own 40 pixels, so (20, 20) lies in the square, which spans 10 to
    // 29, and (2, 2) lies outside it.
    EXPECT_TRUE(near(tinted.pixel(20, 20), QColor("#336699"), 0));
    EXPECT_EQ(qAlpha(tinted.pixel(20, 20)), 255);
    EXPECT_EQ(qAlpha(tinted.pixel(2, 2)), 0);

    const QImage colour = provider.image("app/" + red, 32);
    ASSERT_EQ(colour.width(), 32);
    EXPECT_TRUE(near(colour.pixel(16, 16), QColor(255, 0, 0), 0));

    // Greyscale: red's luminance, still opaque.
    const QImage grey = provider.image("grey/" + red, 32);
    ASSERT_FALSE(grey.isNull());
    EXPECT_TRUE(isGrey(grey.pixel(16, 16)));
    // Red weighs 0.2126 in Rec. 709 luminance, and 0.2126 × 255 is about 54. The weights of Qt's
    // qGray would give 87 and miss the range.
    EXPECT_NEAR(qRed(grey.pixel(16, 16)), 54, 1);
    EXPECT_EQ(qAlpha(grey.pixel(16, 16)), 255);

    // A missing bundle still draws (the generic tile), without colour when asked.
    const QImage missing =
        provider.image("grey/" + encoded(dir.path().c_str() + QStringLiteral("/Gone.app")), 32);
    ASSERT_FALSE(missing.isNull());
    // An image of nothing but transparent black would pass the grey check at each pixel, so at
    // least one pixel must also have some alpha.
    bool drawn = false;
    for (int y = 0; y < missing.height(); ++y) {
        for (int x = 0; x < missing.width(); ++x) {
            ASSERT_TRUE(isGrey(missing.pixel(x, y))) << x << "," << y;
            drawn = drawn || qAlpha(missing.pixel(x, y)) > 0;
        }
    }
    EXPECT_TRUE(drawn);
}

TEST(BrandIconProvider, AnIdItCannotDrawGivesNoImage) {
    TempDir dir;
    const QString notAnImage = encoded(QString::fromStdString(dir.writeFile("x.png", "text")));
    const QString glyph = encoded(QString::fromStdString(writeGlyph(dir)));
    BrandIconProvider provider;
    // In order: a file that holds text, a colour name that does not parse, a glyph id without its
    // colour part, an unknown kind, an app path whose unencoded slash splits it in two, and an
    // empty id.
    for (const QString& id :
         {"glyph/" + encoded("#336699") + "/" + notAnImage,
          "glyph/" + encoded("no colour") + "/" + glyph, "glyph/" + glyph,
          QStringLiteral("logo/") + glyph, QStringLiteral("app/a/b"), QString()}) {
        EXPECT_TRUE(provider.image(id, 32).isNull()) << id.toStdString();
    }
}

namespace {

// The two file properties start empty and are set from C++ once the files exist. glyphColour
// exposes the theme colour the glyph should take, so the test compares with the live theme instead
// of a fixed value.
const char* iconsQml = R"(
import QtQuick
import Glimbrook
import "Lists"
Window {
    width: 200
    height: 60
    visible: true
    color: Theme.colors.surfaceBase
    property string glyphFile
    property string appBundle
    readonly property color glyphColour: Theme.colors.textSecondary
    Row {
        x: 10; y: 10; spacing: 12
        AdaptiveBrandIconImage { objectName: "glyph"; kind: "glyph"; identifier: glyphFile }
        AdaptiveBrandIconImage { objectName: "app"; kind: "appIcon"; identifier: appBundle; greyscale: true }
        AdaptiveBrandIconImage { objectName: "symbol"; kind: "symbol"; identifier: "folder" }
        AdaptiveBrandIconImage { objectName: "small"; kind: "symbol"; identifier: "folder"; squareSize: 14 }
    }
}
)";

// Shows iconsQml in an exposed window with its own settings file. Members are destroyed in reverse
// order, so the theme goes before the defaults and scheme it was built on, and the temporary
// folder goes last.
class AdaptiveBrandIconImageWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        defaults_ = std::make_unique<UserDefaults>(dir_.path() + "/defaults.json");
        defaults_->setString("appearance.mode", "light");
        theme_ = std::make_unique<ThemeViewModel>(*defaults_, scheme_);
        engine_ = std::make_unique<QQmlEngine>();
        ThemeViewModel::provide(*engine_, *theme_);
        engine_->addImageProvider(QStringLiteral("brandicon"), new BrandIconProvider);
        QQmlComponent component(engine_.get());
        // The URL is the base for relative imports: "Lists" resolves to qrc:/qml/Glimbrook/Lists.
        component.setData(iconsQml, QUrl(QStringLiteral("qrc:/qml/Glimbrook/IconsTestHost.qml")));
        window_.reset(qobject_cast<QQuickWindow*>(component.create()));
        // create() gives null on a QML error. A fatal failure here makes googletest skip the test
        // body but still run TearDown.
        ASSERT_NE(window_, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override {
        window_.reset();
        engine_.reset();
    }
    QQuickItem* icon(const char* name) {
        return qobject_cast<QQuickItem*>(
            vorlo::testing::findObject(window_->contentItem(), QString::fromLatin1(name)));
    }
    // Whether every image of the window has been read.
    bool imagesReady() {
        for (const char* name : {"glyph", "app"}) {
            auto* image = vorlo::testing::findObject(icon(name), QStringLiteral("brandIconImage"));
            // Status 1 is Image.Ready. A missing image item counts as not ready, so a polling
            // caller keeps waiting.
            if (image == nullptr || image->property("status").toInt() != 1) {
                return false;
            }
        }
        return true;
    }
    // The middle pixel of an icon in a grab of the window.
    static QRgb middle(const QImage& grab, QQuickItem* item) {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        // A grab is in device pixels while scene positions are not: at a ratio of 2, the first
        // icon's centre (24, 24) is read at (48, 48).
        return grab.pixel(static_cast<int>(centre.x() * grab.devicePixelRatio()),
                          static_cast<int>(centre.y() * grab.devicePixelRatio()));
    }

    TempDir dir_;
    FixedColorScheme scheme_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<ThemeViewModel> theme_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
};

}  // namespace

TEST_F(AdaptiveBrandIconImageWindow, GlyphsFollowTheAppearanceAndBrandAppsStayGrey) {
    std::filesystem::create_directories(dir_.path() + "/Red.app/Contents/Resources");
    window_->setProperty("glyphFile", QString::fromStdString(writeGlyph(dir_)));
    window_->setProperty("appBundle", QString::fromStdString(writeRedApp(dir_)));
    EXPECT_TRUE_WITHIN(imagesReady(), 3000);

    // The default square is 28 with an 18-point symbol; a 14 square halves it.
    EXPECT_EQ(icon("symbol")->width(), 28);
    EXPECT_DOUBLE_EQ(icon("symbol")->property("symbolPointSize").toDouble(), 18);
    EXPECT_DOUBLE_EQ(icon("small")->property("symbolPointSize").toDouble(), 9);

    const QColor light = window_->property("glyphColour").value<QColor>();
    for (const char* mode : {"light", "dark"}) {
        SCOPED_TRACE(mode);
        defaults_->setString("appearance.mode", mode);
        const bool dark = std::string(mode) == "dark";
        // In the light pass nothing changes and the wait ends at once; in the dark pass it lasts
        // until the theme colour differs from the light one.
        EXPECT_TRUE_WITHIN((window_->property("glyphColour").value<QColor>() != light) == dark,
                           3000);
        // Read after the wait, so it is the new mode's colour. The poll below tests the pixel as
        // well as readiness, since the image in the old colour may still report ready.
        const QColor glyphColour = window_->property("glyphColour").value<QColor>();
        // The glyph is read again in the new colour.
        EXPECT_TRUE_WITHIN(
            imagesReady() && near(middle(window_->grabWindow(), icon("glyph")), glyphColour), 3000);
        const QImage grab = window_->grabWindow();
        EXPECT_TRUE(near(middle(grab, icon("glyph")), glyphColour));
        const QRgb app = middle(grab, icon("app"));
        EXPECT_TRUE(isGrey(app)) << qRed(app) << "," << qGreen(app) << "," << qBlue(app);
        // Being grey would also hold for a pale pixel; red turns into about 54, under this bound.
        EXPECT_LT(qRed(app), 100);  // red's luminance, not red
        vorlo::testing::saveScreenshot(window_.get(),
                                       QStringLiteral("brand-icons-%1.png").arg(mode));
    }
}

// An icon carries no figure: changing what it draws sends the screen reader
// no value change (a row's icon changes as rows are reused, and each such
// event was one more for the reader to answer for nothing).
TEST_F(AdaptiveBrandIconImageWindow, ChangingAnIconSendsNoValueChange) {
    if (const auto why = vorlo::testing::startAccessibilityBus()) {
        GTEST_SKIP() << *why;
    }
    // Events are sent only while a screen reader's bridge listens.
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 3000));
    // Static because the update handler is a plain function pointer, so its lambda can capture
    // nothing. The separate reset matters when the test is repeated in one process, as the
    // initialiser runs only once.
    static int valueChanges = 0;
    valueChanges = 0;
    const auto previous = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->type() == QAccessible::ValueChanged) {
            ++valueChanges;
        }
    });
    for (const char* name : {"symbol", "small"}) {
        QQuickItem* item = icon(name);
        ASSERT_NE(item, nullptr) << name;
        // Read once, as a screen reader walking the rows does.
        ASSERT_NE(QAccessible::queryAccessibleInterface(item), nullptr);
        // The icons start as "folder", so each value differs from the one before and is a real
        // change.
        for (const char* symbol : {"trash", "folder", "doc"}) {
            item->setProperty("identifier", QString::fromLatin1(symbol));
        }
    }
    // Delivers events queued by the changes while the handler still counts them.
    QCoreApplication::processEvents();
    QAccessible::installUpdateHandler(previous);
    EXPECT_EQ(valueChanges, 0);
}
