/*
 * Answers Qt's text lookups from the desktop words table, ignoring context, disambiguation and
 * plural count.
 */
#include "app/Shell/DesktopWordsTranslator.hpp"

#include <string>

#include "core/Screens/Shell/PlatformWords.hpp"

namespace vorlo {

QString DesktopWordsTranslator::translate(const char*, const char* sourceText, const char*,
                                          int) const {
    if (sourceText == nullptr) {
        return {};
    }
    const std::string source(sourceText);
    const std::string here = PlatformWords::onThisDesktop(source);
    // A null string tells Qt there is no translation, so it falls back to the source text.
    return here == source ? QString() : QString::fromStdString(here);
}

}  // namespace vorlo
