#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// The images the rows and the uninstaller draw for app bundles and brand
// glyphs. Every function reads files or walks pixels: call them off the GUI
// thread.
namespace vorlo::AppIconImage {

// The bundle's own icon scaled to fit `side` pixels, or, for a bundle that is
// missing or has no readable icon, a rounded tile with its first letter.
QImage of(const QString& bundlePath, int side);

// A copy without colour: every pixel keeps its alpha and takes its luminance.
QImage greyscale(const QImage& image);

// A glyph as a one-colour shape: its alpha in `colour`, scaled to fit `side`
// pixels. A file that is no image gives a null image.
QImage glyph(const QString& file, const QColor& colour, int side);

}  // namespace vorlo::AppIconImage
