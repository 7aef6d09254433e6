/*
 * Gives C++ and QML the same words table, the QML method converting its text and calling
 * `desktopText`.
 */
#include "app/Shell/DesktopWordsViewModel.hpp"

#include "core/Screens/Shell/PlatformWords.hpp"

namespace vorlo {

QString desktopText(const std::string& text) {
    return QString::fromStdString(PlatformWords::onThisDesktop(text));
}

QString DesktopWordsViewModel::onThisDesktop(const QString& text) const {
    return desktopText(text.toStdString());
}

}  // namespace vorlo
