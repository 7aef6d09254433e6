#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "core/Screens/Overview/SettingsGuidePanel.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// The settings guide panel as QML sees it: whether it is shown, its texts, its
// Cancel, and where it goes on the screen (re-placed once a second while shown).
class SettingsGuidePanelViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList steps READ steps NOTIFY changed)
    Q_PROPERTY(QString footer READ footer CONSTANT)

  public:
    explicit SettingsGuidePanelViewModel(SettingsGuidePanel& panel, QObject* parent = nullptr);
    ~SettingsGuidePanelViewModel() override;

    bool shown() const { return panel_.shown().has_value(); }
    QString title() const;
    QStringList steps() const;
    QString footer() const;

    Q_INVOKABLE void cancel() { panel_.cancel(); }
    // The top-left corner, in the desktop's coordinates, of a panel of the
    // given size: no System Settings window exists here, so the top-right
    // corner of the primary screen's available area, 16 points in.
    Q_INVOKABLE QPoint position(int width, int height) const;

  signals:
    void changed();

  private:
    SettingsGuidePanel& panel_;
    Subscription subscription_;
};

}  // namespace vorlo
