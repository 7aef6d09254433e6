#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtEndian>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/Base64/Base64.hpp"
#include "support/TempDir.hpp"

// `--list-apps` run as its own process over a fixture home: every installed
// app with the icon its bundle names, drawn as a 64-pixel PNG image.

using vorlo::testing::TempDir;

namespace {

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An icon file as the bundles of the desktop this app comes from carry it:
// an "icns" container holding one 128-pixel PNG image ("ic07").
QByteArray icnsHolding(const QByteArray& png) {
    auto bigEndian = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    };
    const QByteArray entry = "ic07" + bigEndian(static_cast<quint32>(png.size() + 8)) + png;
    return "icns" + bigEndian(static_cast<quint32>(entry.size() + 8)) + entry;
}

// A bundle under the home's Applications folder naming `iconFile` (nothing:
// no icon key).
void writeBundle(const TempDir& dir, const std::string& name,
                 const std::optional<std::string>& iconFile) {
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "  <key>CFBundleIdentifier</key><string>com.example." +
        name + "</string>\n";
    if (iconFile) {
        plist += "  <key>CFBundleIconFile</key><string>" + *iconFile + "</string>\n";
    }
    plist += "</dict>\n</plist>\n";
    dir.writeFile("home/Applications/" + name + ".app/Contents/Info.plist", plist);
}

TEST(ListApps, EachAppCarriesTheIconItsBundleNamesAsA64PixelPNG) {
    TempDir dir;
    // A wide red image: drawn in proportion, with transparent bands above and below.
    QImage wide(128, 64, QImage::Format_ARGB32);
    wide.fill(QColor(255, 0, 0));
    QImage square(128, 128, QImage::Format_ARGB32);
    square.fill(QColor(0, 0, 255));

    writeBundle(dir, "Plain", "Plain.png");
    dir.writeFile("home/Applications/Plain.app/Contents/Resources/Plain.png",
                  pngOf(wide).toStdString());
    // No extension: the icon file is "Boxed.icns".
    writeBundle(dir, "Boxed", "Boxed");
    dir.writeFile("home/Applications/Boxed.app/Contents/Resources/Boxed.icns",
                  icnsHolding(pngOf(square)).toStdString());
    writeBundle(dir, "Bare", std::nullopt);
    writeBundle(dir, "Broken", "Broken.icns");
    dir.writeFile("home/Applications/Broken.app/Contents/Resources/Broken.icns", "not an image");
    // A name that leaves the bundle's resources is not followed.
    writeBundle(dir, "Escaping", "../../../Plain.app/Contents/Resources/Plain.png");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(dir / "home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(dir / "config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dir / "data"));
    QProcess list;
    list.setProcessEnvironment(environment);
    list.start(QStringLiteral(GLIMBROOK_APP_EXECUTABLE), {QStringLiteral("--list-apps")});
    ASSERT_TRUE(list.waitForFinished(30000));
    ASSERT_EQ(list.exitCode(), 0) << list.readAllStandardError().toStdString();

    std::map<std::string, nlohmann::json> apps;
    for (const QByteArray& line : list.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty()) {
            const auto app = nlohmann::json::parse(line.toStdString());
            apps[app.at("name").get<std::string>()] = app;
        }
    }
    ASSERT_EQ(apps.size(), 5u);

    // The icon of each app as a decoded image (null when the line has none).
    auto iconOf = [&](const std::string& name) {
        const auto& field = apps.at(name).at("iconPNG");
        if (field.is_null()) {
            return QImage();
        }
        const auto bytes = vorlo::Base64::decode(field.get<std::string>());
        EXPECT_TRUE(bytes) << name;
        QImage image;
        EXPECT_TRUE(bytes &&
                    image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "PNG"))
            << name;
        return image;
    };
    const QImage plain = iconOf("Plain");
    ASSERT_EQ(plain.size(), QSize(64, 64));
    EXPECT_EQ(plain.pixelColor(32, 32), QColor(255, 0, 0));
    EXPECT_EQ(plain.pixelColor(32, 2).alpha(), 0) << "kept in proportion, not stretched";
    const QImage boxed = iconOf("Boxed");
    ASSERT_EQ(boxed.size(), QSize(64, 64));
    EXPECT_EQ(boxed.pixelColor(2, 2), QColor(0, 0, 255));
    for (const char* name : {"Bare", "Broken", "Escaping"}) {
        EXPECT_TRUE(apps.at(name).at("iconPNG").is_null()) << name;
    }
    EXPECT_EQ(apps.at("Bare").at("bundleID"), "com.example.Bare");
}

}  // namespace
