#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>
#include <memory>

#include "core/Screens/Onboarding/LaunchIntroState.hpp"

namespace vorlo {

// The launch intro as QML sees it ("Intro"): whether it is on screen, how its
// layers look in the current phase and how long the change into it animates,
// the landscape to paint, and the start and skip actions. Once it ends the
// window shows its content.
class LaunchIntroViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(bool showing READ showing NOTIFY changed)
    Q_PROPERTY(int phase READ phase NOTIFY changed)
    Q_PROPERTY(double blurRadius READ blurRadius NOTIFY changed)
    Q_PROPERTY(double groupOpacity READ groupOpacity NOTIFY changed)
    Q_PROPERTY(double iconScale READ iconScale NOTIFY changed)
    Q_PROPERTY(double titleOpacity READ titleOpacity NOTIFY changed)
    Q_PROPERTY(int transitionMs READ transitionMs NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion CONSTANT)

  public:
    // `shows` false: the window starts with its content (a hosted run).
    LaunchIntroViewModel(MainActor& actor, bool shows, bool reduceMotion,
                         LaunchIntroState::Sound sound = LaunchIntroState::Sound::live(),
                         QObject* parent = nullptr);
    ~LaunchIntroViewModel() override;

    bool showing() const { return showing_; }
    int phase() const { return state_->phase(); }
    double blurRadius() const { return state_->look().blurRadius; }
    double groupOpacity() const { return state_->look().groupOpacity; }
    double iconScale() const { return state_->look().iconScale; }
    double titleOpacity() const { return state_->look().titleOpacity; }
    int transitionMs() const;
    bool reduceMotion() const { return state_->reduceMotion(); }

    // The intro came on screen.
    Q_INVOKABLE void start();
    // "Skip Intro" or Escape.
    Q_INVOKABLE void skip();
    // The painted background for a canvas of this size: {sky, hills, specks}.
    Q_INVOKABLE QVariantMap landscape(double width, double height) const;

  signals:
    void changed();
    void finished();

  private:
    bool showing_;
    std::unique_ptr<LaunchIntroState> state_;
};

}  // namespace vorlo
