#include "app/Shell/DesktopWordsViewModel.hpp"

#include "core/Screens/Shell/PlatformWords.hpp"

namespace vorlo {

QString DesktopWordsViewModel::onThisDesktop(const QString& text) const {
    return QString::fromStdString(PlatformWords::onThisDesktop(text.toStdString()));
}

}  // namespace vorlo
