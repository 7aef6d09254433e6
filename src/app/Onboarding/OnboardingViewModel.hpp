#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

#include "app/Shell/CoalescedRefresh.hpp"

#include "app/Lists/ScanRowListModel.hpp"
#include "app/Onboarding/OnboardingButtonValue.hpp"
#include "app/Onboarding/OnboardingCelebrationValue.hpp"
#include "core/Screens/Onboarding/OnboardingComponents.hpp"
#include "core/Screens/Onboarding/OnboardingFlowState.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class AppEnvironment;
class MainWindowViewModel;

// The first-run flow as QML sees it ("Onboarding"): whether the window shows
// onboarding, the main content or both while onboarding fades out, the step
// on screen with its footer, the first scan's bar and rows, the results, the
// cleaning overlay's done button, and the onboarding celebration the main
// window lays over its content after the first clean that follows a review.
class OnboardingViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    // The root view.
    Q_PROPERTY(bool showsOnboarding READ showsOnboarding NOTIFY changed)
    Q_PROPERTY(bool onboardingTakesClicks READ onboardingTakesClicks NOTIFY changed)
    Q_PROPERTY(bool showsMainAppContent READ showsMainAppContent NOTIFY changed)
    Q_PROPERTY(bool showsMainApp READ showsMainApp NOTIFY changed)
    Q_PROPERTY(double exitOpacity READ exitOpacity NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY changed)
    // The flow.
    Q_PROPERTY(Step step READ step NOTIFY changed)
    Q_PROPERTY(bool showsFooter READ showsFooter NOTIFY changed)
    Q_PROPERTY(double footerTopInset READ footerTopInset NOTIFY changed)
    Q_PROPERTY(vorlo::OnboardingButtonValue primaryButton READ primaryButton NOTIFY changed)
    Q_PROPERTY(bool showsSecondaryButton READ showsSecondaryButton NOTIFY changed)
    Q_PROPERTY(bool secondaryEnabled READ secondaryEnabled NOTIFY changed)
    // The first scan.
    Q_PROPERTY(QString loadingTitle READ loadingTitle NOTIFY changed)
    Q_PROPERTY(QString loadingTitleSpoken READ loadingTitleSpoken NOTIFY changed)
    Q_PROPERTY(double scanProgress READ scanProgress NOTIFY changed)
    Q_PROPERTY(ProgressAnimation progressAnimation READ progressAnimation NOTIFY changed)
    Q_PROPERTY(QObject* findings READ findings CONSTANT)
    Q_PROPERTY(QString findingsSpoken READ findingsSpoken NOTIFY changed)
    // The results: {total, totalSpoken, comparison: [{symbol, label}],
    // comparisonSpoken, categories: [{kind, symbol, title, size, spoken}]}.
    Q_PROPERTY(QVariantMap results READ results NOTIFY changed)
    // The cleaning overlay.
    Q_PROPERTY(bool showsCleaningOverlay READ showsCleaningOverlay NOTIFY changed)
    Q_PROPERTY(QString overlayDoneTitle READ overlayDoneTitle NOTIFY changed)
    // The access step.
    Q_PROPERTY(bool lookDeeperDidClean READ lookDeeperDidClean NOTIFY changed)
    Q_PROPERTY(vorlo::OnboardingCelebrationValue celebration READ celebration NOTIFY changed)

  public:
    // The step on screen; `Done` once onboarding has ended.
    enum class Step { Welcome, FirstScan, Results, LookDeeper, Done };
    Q_ENUM(Step)
    // How the first scan's bar moves to a new value: `Reveal` linear over
    // 0.55 s, `Finish` ease-in-out over 0.4 s, `Still` not animated.
    enum class ProgressAnimation { Reveal, Finish, Still };
    Q_ENUM(ProgressAnimation)

    OnboardingViewModel(AppEnvironment& environment, MainWindowViewModel& window,
                        QObject* parent = nullptr);
    ~OnboardingViewModel() override;

    bool showsOnboarding() const;
    bool onboardingTakesClicks() const;
    bool showsMainAppContent() const;
    bool showsMainApp() const;
    double exitOpacity() const;
    bool reduceMotion() const { return reduceMotion_; }
    Step step() const;
    bool showsFooter() const { return flow_ && flow_->showsFooter(); }
    double footerTopInset() const { return flow_ ? flow_->footerTopInset() : 16; }
    OnboardingButtonValue primaryButton() const;
    bool showsSecondaryButton() const;
    bool secondaryEnabled() const { return flow_ && flow_->isSecondaryButtonEnabled(); }
    QString loadingTitle() const;
    QString loadingTitleSpoken() const;
    double scanProgress() const;
    ProgressAnimation progressAnimation() const;
    QObject* findings() { return &findings_; }
    QString findingsSpoken() const;
    QVariantMap results() const;
    bool showsCleaningOverlay() const { return flow_ && flow_->showsCleaningOverlay(); }
    QString overlayDoneTitle() const;
    bool lookDeeperDidClean() const { return flow_ && flow_->didCleanBeforeLookDeeper(); }
    OnboardingCelebrationValue celebration() const;

    // Reduce Motion as the desktop reports it (always off on Linux).
    void setReduceMotion(bool on);
    // The flow behind the screens (for the tests); nothing once onboarding is done.
    OnboardingFlowState* flow() { return flow_.get(); }

    // ---- Actions ----
    Q_INVOKABLE void pressPrimary();
    Q_INVOKABLE void pressSecondary();
    Q_INVOKABLE void overlayDone();
    // The access step's "not now" and its finish.
    Q_INVOKABLE void lookDeeperDone();
    Q_INVOKABLE void firstScanAppeared();
    Q_INVOKABLE void firstScanDisappeared();
    Q_INVOKABLE void continueCelebration();
    // ---- Helpers of the views ----
    Q_INVOKABLE QString formatBytes(double bytes) const;
    Q_INVOKABLE double fadeInDelay(int index) const;
    // [{opacity, location}] of the scroll view's bottom fade band.
    Q_INVOKABLE QVariantList bottomFadeStops(double height, double topClearance) const;
    Q_INVOKABLE QString progressSpoken(double progress) const;
    Q_INVOKABLE double progressFill(double progress) const;

  signals:
    void changed();

  private:
    void scheduleRefresh();
    void refresh();
    void makeFlowIfNeeded();
    void retireFlow();

    AppEnvironment& environment_;
    MainWindowViewModel& window_;
    bool reduceMotion_ = false;
    std::unique_ptr<OnboardingFlowState> flow_;
    OnboardingLoadingDots dots_;
    ScanRowListModel findings_;
    CoalescedRefresh refreshLater_;
    Subscription storeToken_;
};

}  // namespace vorlo
