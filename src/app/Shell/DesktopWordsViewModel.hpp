#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <string>

namespace vorlo {

// A text of the core, written for the Mac, as this desktop's screen shows it.
QString desktopText(const std::string& text);

// Texts written for the Mac in the words of this desktop, for QML (the "Words"
// singleton). It holds no state, so each engine makes its own.
class DesktopWordsViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Words)
    QML_SINGLETON

  public:
    explicit DesktopWordsViewModel(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString onThisDesktop(const QString& text) const;
};

}  // namespace vorlo
