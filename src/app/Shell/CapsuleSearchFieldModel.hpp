#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <string>

#include "core/Screens/Shell/CapsuleSearchFieldState.hpp"

namespace vorlo {

// One search field's behaviour for its QML view: the text, the focus, and
// what Escape, the clear button, Find and outside clicks do to them.
class CapsuleSearchFieldModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(bool focused READ focused NOTIFY changed)
    Q_PROPERTY(bool hasText READ hasText NOTIFY changed)
    Q_PROPERTY(bool watchingOutsideClicks READ watchingOutsideClicks NOTIFY changed)

  public:
    explicit CapsuleSearchFieldModel(QObject* parent = nullptr);

    QString query() const { return QString::fromStdString(query_); }
    void setQuery(const QString& query);
    bool focused() const { return state_.isFocused(); }
    bool hasText() const { return state_.hasText(); }
    bool watchingOutsideClicks() const { return state_.isWatchingOutsideClicks(); }

    // Escape in the editor (named so that QML tools do not take it for the
    // script global of that name).
    Q_INVOKABLE void escapePressed();
    Q_INVOKABLE void clearButton();
    Q_INVOKABLE void find();
    Q_INVOKABLE void focusChanged(bool focused);
    Q_INVOKABLE void outsideClick(bool hitsEditor);
    Q_INVOKABLE void disappear();

  signals:
    void changed();
    // The view should select the whole text of its editor.
    void selectAllRequested();

  private:
    std::string query_;
    CapsuleSearchFieldState state_{query_};
};

}  // namespace vorlo
