/*
 * Passes the dial's figures from ScanRadar to QML, converting between Qt and standard types on the
 * way in and out. The geometry is computed there and nothing is kept here, so equal arguments to
 * tiles give a list built anew each time. appIcons is the one method that reads the disk, and its
 * result has the form tiles takes as icons: one string per app, empty where no image was found.
 */
#include "app/Shell/ScanRadarViewModel.hpp"

#include <QFileInfo>
#include <QImageReader>
#include <QUrl>
#include <QVariantMap>

#include "core/Screens/Shell/ScanRadar.hpp"
#include "platform/PropertyList/PropertyList.hpp"

namespace vorlo {

QVariantList ScanRadarViewModel::ringDiameters() const {
    QVariantList list;
    for (double diameter : ScanRadar::ringDiameters) {
        list.append(diameter);
    }
    return list;
}

double ScanRadarViewModel::tileCornerRadius() const {
    return ScanRadar::tileCornerRadius;
}

double ScanRadarViewModel::centreDotDiameter() const {
    return ScanRadar::centreDotDiameter;
}

double ScanRadarViewModel::side(double width, double height) const {
    return ScanRadar::side(width, height);
}

QVariantList ScanRadarViewModel::tiles(double side, const QStringList& symbols,
                                       const QStringList& icons) const {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(symbols.size()));
    for (const auto& symbol : symbols) {
        names.push_back(symbol.toStdString());
    }
    QVariantList list;
    // Only the number of icons goes in, not their contents, so an empty entry still counts as an
    // icon. The tile then carries an empty URL and QML keeps the symbol.
    const auto tiles = ScanRadar::tiles(side, names, static_cast<std::size_t>(icons.size()));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const auto& tile = tiles[i];
        // The index of a tile is also the index of its icon, so showsIcon may be true only for
        // indexes below icons.size(), as at() requires.
        list.append(QVariantMap{
            {QStringLiteral("x"), tile.offsetX},
            {QStringLiteral("y"), tile.offsetY},
            {QStringLiteral("side"), tile.side},
            {QStringLiteral("symbolSize"), tile.symbolSize},
            {QStringLiteral("symbol"), QString::fromStdString(tile.symbol)},
            {QStringLiteral("icon"),
             tile.showsIcon ? icons.at(static_cast<qsizetype>(i)) : QString()},
        });
    }
    return list;
}

bool ScanRadarViewModel::sweeps(bool isScanning, bool reduceMotion) const {
    return ScanRadar::sweeps(isScanning, reduceMotion);
}

double ScanRadarViewModel::sweepAngle(double seconds, bool isScanning, bool reduceMotion) const {
    return ScanRadar::sweepAngle(seconds, isScanning, reduceMotion);
}

QStringList ScanRadarViewModel::appIcons(const QStringList& appPaths) const {
    QStringList icons;
    for (const auto& path : appPaths) {
        QString found;
        const auto info =
            PropertyList::read((path + QStringLiteral("/Contents/Info.plist")).toStdString());
        if (info) {
            if (auto name = PropertyList::string(*info, "CFBundleIconFile")) {
                const QString base =
                    path + QStringLiteral("/Contents/Resources/") + QString::fromStdString(*name);
                // The name is tried as written, then with each extension: "AppIcon" tries AppIcon,
                // AppIcon.png and AppIcon.icns, while "AppIcon.icns" matches at once if readable.
                // The first that Qt can decode wins.
                for (const QString& candidate :
                     {base, base + QStringLiteral(".png"), base + QStringLiteral(".icns")}) {
                    if (QFileInfo(candidate).isFile() && QImageReader(candidate).canRead()) {
                        found = QUrl::fromLocalFile(candidate).toString();
                        break;
                    }
                }
            }
        }
        // Appended even when nothing was found, so that entry i still belongs to path i.
        icons.append(found);
    }
    return icons;
}

}  // namespace vorlo
