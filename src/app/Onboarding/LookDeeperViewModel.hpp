#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <memory>

#include "app/Onboarding/LookDeeperFindingsValue.hpp"
#include "app/Onboarding/LookDeeperTextsValue.hpp"
#include "core/Screens/Onboarding/LookDeeperState.hpp"
#include "core/Screens/Onboarding/OnboardingComponents.hpp"

namespace vorlo {

class AppEnvironment;

// One look-deeper view as QML sees it: its phase, texts, findings and hint,
// and its actions. It probes for access from `appear()` until it is destroyed
// (the view left the screen). "Not now" and the end of the flow are signals
// its host answers (the sheet closes; onboarding moves on).
class LookDeeperViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by LookDeeperFactory")
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(int phaseKey READ phaseKey NOTIFY changed)
    Q_PROPERTY(bool isSheet READ isSheet CONSTANT)
    Q_PROPERTY(bool reduceMotion READ reduceMotion CONSTANT)
    Q_PROPERTY(QString leadText READ leadText CONSTANT)
    Q_PROPERTY(bool didOpenSettings READ didOpenSettings NOTIFY changed)
    Q_PROPERTY(QString scanningTitle READ scanningTitle NOTIFY changed)
    Q_PROPERTY(vorlo::LookDeeperFindingsValue findings READ findings NOTIFY changed)
    Q_PROPERTY(vorlo::LookDeeperTextsValue texts READ texts CONSTANT)

  public:
    // Asking for access, scanning the places it opened, or showing what the
    // scan found.
    enum class Phase { Asking, Scanning, Revealed };
    Q_ENUM(Phase)

    LookDeeperViewModel(AppEnvironment& environment, LookDeeperState::Context context,
                        bool reduceMotion, LookDeeperState::Effects effects,
                        QObject* parent = nullptr);
    ~LookDeeperViewModel() override;

    Phase phase() const;
    int phaseKey() const { return state_->phaseKey(); }
    bool isSheet() const { return !state_->context().onboarding; }
    bool reduceMotion() const { return state_->reduceMotion(); }
    QString leadText() const { return QString::fromStdString(state_->leadText()); }
    bool didOpenSettings() const { return state_->didOpenSettings(); }
    QString scanningTitle() const;
    // In the revealed phase what the scan found; empty before.
    LookDeeperFindingsValue findings() const;
    LookDeeperTextsValue texts() const;

    LookDeeperState& state() { return *state_; }

    Q_INVOKABLE void appear();
    Q_INVOKABLE void letIn();
    Q_INVOKABLE void notNow();
    Q_INVOKABLE void finish();
    // When the row at `index` of the findings fades in, in seconds.
    Q_INVOKABLE double fadeInDelay(int index) const;

  signals:
    void changed();
    void notNowRequested();
    void finishRequested();

  private:
    std::unique_ptr<LookDeeperState> state_;
    OnboardingLoadingDots dots_;
};

// Makes look-deeper view models for QML ("LookDeeper"): each view creates its
// own, owned by the view.
class LookDeeperFactory final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
  public:
    LookDeeperFactory(AppEnvironment& environment, bool reduceMotion, QObject* parent = nullptr)
        : QObject(parent), environment_(environment), reduceMotion_(reduceMotion) {}

    // `context`: "sheet" or "onboarding".
    Q_INVOKABLE LookDeeperViewModel* create(const QString& context, bool didClean, QObject* owner);

    // The effects every created view gets (tests replace the probe and the clock).
    LookDeeperState::Effects effects;

  private:
    AppEnvironment& environment_;
    bool reduceMotion_;
};

}  // namespace vorlo
