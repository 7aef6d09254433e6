#pragma once

#include <QTranslator>

namespace vorlo {

// Every text the QML writes with qsTr() read in the words of this desktop:
// the one words table applied where Qt looks a text up, so no text of a view
// can pass it by. Texts the table leaves alone keep their source.
class DesktopWordsTranslator : public QTranslator {
  public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};

}  // namespace vorlo
