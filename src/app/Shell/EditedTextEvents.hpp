#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

class QQuickItem;

namespace vorlo {

// Hands what an editor's text gains and loses to assistive technology as it
// changes, as the insertions and removals a screen reader voices (the letter
// deleted by Backspace, the word typed). A plain text input tells the reader
// only that its caret moved.
class EditedTextEvents : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The editor: an item with a "text" property and its change signal.
    Q_PROPERTY(QQuickItem* editor READ editor WRITE setEditor NOTIFY editorChanged)

  public:
    explicit EditedTextEvents(QObject* parent = nullptr);

    QQuickItem* editor() const;
    void setEditor(QQuickItem* editor);

  signals:
    void editorChanged();

  private slots:
    void textChanged();

  private:
    QPointer<QQuickItem> editor_;
    QString last_;
};

}  // namespace vorlo
