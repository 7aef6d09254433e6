#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>
#include <QUrl>

namespace vorlo {

// The preview window of the Large Files screen: one window, made on the first
// preview and reused, showing the last item asked for: an image through Qt's
// image readers, the beginning of a text file, or otherwise the item's icon
// and facts.
class QuickLookPreview final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(QString path READ path NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString facts READ facts NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)

  public:
    explicit QuickLookPreview(QQmlEngine& engine, QObject* parent = nullptr);
    // The window goes first, while what its bindings read still exists.
    ~QuickLookPreview() override { delete window_; }

    // Shows the item at `path` (standardised) in the preview window and
    // brings the window to the front.
    Q_INVOKABLE void show(const QString& path);

    QString path() const { return path_; }
    // "image", "text" or "facts".
    QString kind() const { return kind_; }
    QUrl imageSource() const { return imageSource_; }
    QString text() const { return text_; }
    QString name() const { return name_; }
    QString facts() const { return facts_; }
    QString symbol() const { return symbol_; }
    QQuickWindow* window() const { return window_; }

    // Text files larger than this show only their beginning.
    static constexpr qint64 textPreviewBytes = 64 * 1024;

  signals:
    void changed();

  protected:
    // Escape or Space, pressed anywhere in the preview window (its text
    // included), closes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void describe();

    QQmlEngine& engine_;
    QQuickWindow* window_ = nullptr;
    QString path_ = QStringLiteral("/");
    QString kind_ = QStringLiteral("facts");
    QUrl imageSource_;
    QString text_;
    QString name_;
    QString facts_;
    QString symbol_;
};

}  // namespace vorlo
