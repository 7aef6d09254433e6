/*
 * Joins the window's root state, the onboarding flow, the store and the cleaning state into what
 * the onboarding QML reads. A flow exists only until onboarding is completed; flow_ may therefore
 * be null, and the methods that use it check first. Change callbacks schedule a refresh, which
 * retires a finished flow, rebuilds the list of findings and emits changed(), after which QML
 * reads the getters again. Actions are passed to the flow only in the step they belong to, and the
 * celebration is read from the cleaning state because it comes after the flow is gone.
 */
#include "app/Onboarding/OnboardingViewModel.hpp"

#include <QMetaObject>
#include <QPointer>

#include "app/AppEnvironment.hpp"
#include "app/Lists/ScanListValues.hpp"
#include "app/Shell/MainWindowViewModel.hpp"
#include "core/Screens/Lists/BrandIconService.hpp"
#include "core/Screens/Onboarding/OnboardingCelebration.hpp"
#include "core/Screens/Onboarding/OnboardingResults.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/SizeComparisonCatalog.hpp"

namespace vorlo {

namespace {

// Done has no counterpart in OnboardingStep: step() returns it when there is no flow. The return
// after the switch covers a value outside the enumerators.
OnboardingViewModel::Step shownStep(OnboardingStep step) {
    using Shown = OnboardingViewModel::Step;
    switch (step) {
        case OnboardingStep::welcome:
            return Shown::Welcome;
        case OnboardingStep::firstScan:
            return Shown::FirstScan;
        case OnboardingStep::results:
            return Shown::Results;
        case OnboardingStep::lookDeeper:
            return Shown::LookDeeper;
    }
    return Shown::Welcome;
}

// These names go to QML as the "kind" of each category in results(), so a change here must be
// matched where they are compared.
const char* kindName(OnboardingResultsCategory::Kind kind) {
    using Kind = OnboardingResultsCategory::Kind;
    switch (kind) {
        case Kind::appCaches:
            return "appCaches";
        case Kind::devArtifacts:
            return "devArtifacts";
        case Kind::browserCaches:
            return "browserCaches";
        case Kind::systemJunk:
            return "systemJunk";
    }
    return "";
}

// Returns one item or none. `spoken` is written only when the catalog has an item for the size, so
// the caller must pass a string that already holds the text wanted otherwise.
QVariantList comparisonItems(std::int64_t bytes, QString* spoken) {
    QVariantList items;
    if (auto item = SizeComparisonCatalog::item(bytes)) {
        items.append(QVariantMap{{"symbol", QString::fromStdString(item->symbol)},
                                 {"label", QString::fromStdString(item->displayLabel)}});
        *spoken =
            QString::fromStdString(OnboardingComponents::sizeComparisonAccessibilityLabel({*item}));
    }
    return items;
}

}  // namespace

OnboardingViewModel::OnboardingViewModel(AppEnvironment& environment, MainWindowViewModel& window,
                                         QObject* parent)
    : QObject(parent),
      environment_(environment),
      window_(window),
      dots_(environment.timerActor()),
      findings_(this) {
    // The callbacks are held by other objects and may be called after this one is destroyed.
    // QPointer turns null then, and the call does nothing.
    QPointer<OnboardingViewModel> self(this);
    auto later = [self] {
        if (self) {
            self->scheduleRefresh();
        }
    };
    window_.root().setOnChange(later);
    dots_.setOnChange(later);
    storeToken_ = environment_.store().subscribe(later);
    connect(&window_, &MainWindowViewModel::changed, this, &OnboardingViewModel::scheduleRefresh);
    // Made before the first refresh, so that the refresh already sees the findings of the flow.
    makeFlowIfNeeded();
    refresh();
}

OnboardingViewModel::~OnboardingViewModel() {
    // The window's root is not owned here and can go on changing, so the callback set in the
    // constructor is taken back.
    window_.root().setOnChange({});
}

void OnboardingViewModel::makeFlowIfNeeded() {
    // Keeps a flow that already exists and makes none once onboarding is completed, so a repeated
    // call changes nothing.
    if (flow_ || window_.root().hasCompletedOnboarding()) {
        return;
    }
    RootViewState& root = window_.root();
    OnboardingFlowState::RootBindings bindings;
    // Completion goes through the window, while the exit flag is read and written directly on its
    // root. The lambdas hold plain references, so the window must outlive the flow.
    bindings.completeOnboarding = [this] { window_.completeOnboarding(); };
    bindings.isExitingToHome = [&root] { return root.isOnboardingExitingToHome(); };
    bindings.setExitingToHome = [&root](bool on) { root.setOnboardingExitingToHome(on); };
    flow_ = std::make_unique<OnboardingFlowState>(
        environment_.store(), environment_.diskStore(), environment_.defaults(),
        environment_.timerActor(), bindings, reduceMotion_);
    QPointer<OnboardingViewModel> self(this);
    flow_->setOnChange([self] {
        if (self) {
            self->scheduleRefresh();
        }
    });
}

void OnboardingViewModel::retireFlow() {
    if (!flow_) {
        return;
    }
    // The flow may be calling in right now (its exit completes onboarding):
    // it goes on the next turn of the event loop.
    std::shared_ptr<OnboardingFlowState> retired(std::move(flow_));
    // flow_ is already empty here, so step() returns Done from now on. Dropping the callback keeps
    // the retired flow from scheduling further refreshes.
    retired->setOnChange({});
    dots_.disappear();
    // The lambda has an empty body and serves only to hold the flow. The local pointer goes when
    // this method returns, which leaves the queued copy as the one that destroys the flow.
    QMetaObject::invokeMethod(
        this, [retired] {}, Qt::QueuedConnection);
}

void OnboardingViewModel::setReduceMotion(bool on) {
    // Stored as well as passed on, since the getters use it and a flow made later takes it from
    // here.
    reduceMotion_ = on;
    window_.root().setReduceMotion(on);
    if (flow_) {
        flow_->setReduceMotion(on);
    }
    emit changed();
}

void OnboardingViewModel::scheduleRefresh() {
    refreshLater_.request(this, [this] { refresh(); });
}

void OnboardingViewModel::refresh() {
    // Comes before the rows are built: once the flow is retired the loop is skipped, and an empty
    // list clears the findings.
    if (window_.root().hasCompletedOnboarding()) {
        retireFlow();
    }
    std::vector<ScanRowListModel::RowPointer> rows;
    if (flow_) {
        for (const auto& finding : flow_->revealController().revealedItems()) {
            auto row = std::make_shared<ScanRowItem>();
            row->id = QString::fromStdString(finding.id);
            row->title = QString::fromStdString(finding.title);
            row->formattedSize = QString::fromStdString(finding.formattedSize);
            row->icon = ScanListValues::icon(OnboardingResults::findingIcon(
                environment_.store(), finding.icon, BrandIconService::shared()));
            rows.push_back(std::move(row));
        }
    }
    // The rows are replaced before changed() is emitted, so that findingsSpoken(), which may count
    // them, agrees with the list on screen.
    findings_.apply(std::move(rows));
    emit changed();
}

// ---- The root view ----

bool OnboardingViewModel::showsOnboarding() const {
    return window_.root().showsOnboarding();
}
bool OnboardingViewModel::onboardingTakesClicks() const {
    return window_.root().onboardingTakesClicks();
}
bool OnboardingViewModel::showsMainAppContent() const {
    return window_.root().showsMainAppContent();
}
bool OnboardingViewModel::showsMainApp() const {
    return window_.root().showsMainApp();
}
double OnboardingViewModel::exitOpacity() const {
    return OnboardingComponents::exitFadeOpacity(window_.root().isOnboardingExitingToHome(),
                                                 reduceMotion_);
}

// ---- The flow ----

OnboardingViewModel::Step OnboardingViewModel::step() const {
    // A missing flow reads as Done, not as Welcome.
    return flow_ ? shownStep(flow_->step()) : Step::Done;
}

OnboardingButtonValue OnboardingViewModel::primaryButton() const {
    if (!flow_) {
        return {};
    }
    // The welcome button has a fixed title and never shows as loading. In every later step the
    // flow supplies the title and leading symbol, and a running cleanup of the results sets the
    // loading state.
    if (flow_->step() == OnboardingStep::welcome) {
        return {.title = QStringLiteral("Get started"),
                .trailing = QString::fromStdString(OnboardingComponents::primaryButtonTrailing(
                    false, "arrow.forward", reduceMotion_))};
    }
    const bool loading = flow_->isResultsCleaning();
    return {.title = QString::fromStdString(flow_->primaryButtonTitle()),
            .leadingSymbol = QString::fromStdString(flow_->primaryButtonLeadingSymbol()),
            .trailing = QString::fromStdString(
                OnboardingComponents::primaryButtonTrailing(loading, "", reduceMotion_)),
            .loading = loading};
}

bool OnboardingViewModel::showsSecondaryButton() const {
    return flow_ && flow_->step() == OnboardingStep::results;
}

QString OnboardingViewModel::loadingTitle() const {
    return QString::fromStdString(OnboardingComponents::loadingTitleText(
        "Running your first scan", dots_.dotCount(), reduceMotion_));
}

QString OnboardingViewModel::loadingTitleSpoken() const {
    return QString::fromStdString(
        OnboardingComponents::loadingTitleAccessibilityLabel("Running your first scan"));
}

double OnboardingViewModel::scanProgress() const {
    if (!flow_) {
        return 0;
    }
    // The first scan's own progress is used while that scan exists; otherwise the reveal
    // controller's simulated progress takes its place.
    if (auto* scan = flow_->firstScan()) {
        return scan->combinedProgress();
    }
    return flow_->revealController().simulatedProgress();
}

OnboardingViewModel::ProgressAnimation OnboardingViewModel::progressAnimation() const {
    using Animation = OnboardingScanRevealController::ProgressAnimation;
    if (!flow_) {
        return ProgressAnimation::Still;
    }
    switch (flow_->revealController().progressAnimation()) {
        case Animation::reveal:
            return ProgressAnimation::Reveal;
        case Animation::finish:
            return ProgressAnimation::Finish;
        case Animation::none:
            // No animation leaves the switch and ends as Still, the same answer as without a flow.
            break;
    }
    return ProgressAnimation::Still;
}

QString OnboardingViewModel::findingsSpoken() const {
    // Without a first scan the rows are counted instead: three findings give "Items found, 3".
    return flow_ && flow_->firstScan()
               ? QString::fromStdString(flow_->firstScan()->itemsFoundAccessibilityLabel())
               : QString("Items found, %1").arg(findings_.count());
}

QVariantMap OnboardingViewModel::results() const {
    // Outside the results step the map is empty, so QML finds none of the keys below.
    if (!flow_ || flow_->step() != OnboardingStep::results) {
        return {};
    }
    const auto snapshot = flow_->shownResults();
    QVariantList categories;
    for (const auto& category : snapshot.categories) {
        // Qualified because the member formatBytes(double) hides the free function of the same
        // name inside this class.
        const auto size = vorlo::formatBytes(category.bytes);
        categories.append(QVariantMap{
            {"kind", kindName(category.kind)},
            {"symbol", QString::fromStdString(category.symbol())},
            {"title", QString::fromStdString(category.title())},
            {"size", QString::fromStdString(size)},
            {"spoken", QString::fromStdString(OnboardingComponents::categoryRowAccessibilityLabel(
                           category.title(), size))}});
    }
    // Stays empty when no comparison fits the total; the list beside it is then empty too.
    QString comparisonSpoken;
    const auto comparison = comparisonItems(snapshot.totalBytes, &comparisonSpoken);
    const auto total = vorlo::formatBytes(snapshot.totalBytes);
    return {{"total", QString::fromStdString(total)},
            {"totalSpoken", QString::fromStdString(total + " ready to clean")},
            {"comparison", comparison},
            {"comparisonSpoken", comparisonSpoken},
            {"categories", categories}};
}

QString OnboardingViewModel::overlayDoneTitle() const {
    return flow_ ? QString::fromStdString(flow_->overlayDoneTitle()) : QString();
}

OnboardingCelebrationValue OnboardingViewModel::celebration() const {
    const auto bytes =
        environment_.cleaning().presentation().onboardingCelebrationMovedToTrashBytes;
    // Tests whether an amount is present, not its size: a present 0 still shows the celebration.
    // Completion is required too, so an amount that arrives while onboarding is still open does
    // not show yet.
    if (!bytes || !window_.root().hasCompletedOnboarding()) {
        return {};
    }
    const OnboardingCelebration content(*bytes);
    return {.shown = true,
            .showsAmount = content.showsAmount,
            .bytes = static_cast<double>(*bytes),
            .countsUp = content.countsUp,
            .title = QString::fromStdString(content.title),
            .caption = QString::fromStdString(content.caption),
            .spoken = QString::fromStdString(content.amountAccessibilityLabel),
            .context = QString::fromStdString(content.spaceContextLine),
            .reminder = QString::fromStdString(content.trashReminder)};
}

// ---- Actions ----

void OnboardingViewModel::pressPrimary() {
    if (!flow_) {
        return;
    }
    // One button serves two steps. In the other steps a press does nothing.
    if (flow_->step() == OnboardingStep::welcome) {
        flow_->getStarted();
    } else if (flow_->step() == OnboardingStep::results) {
        flow_->startResultsCleanup();
    }
}

void OnboardingViewModel::pressSecondary() {
    // The step is checked again here, so a press that arrives after the step has changed is
    // ignored.
    if (flow_ && flow_->step() == OnboardingStep::results) {
        flow_->exitToReviewPath();
    }
}

void OnboardingViewModel::overlayDone() {
    // Ignored unless the overlay is showing, so a second call after it has closed does not
    // complete the cleanup again.
    if (flow_ && flow_->showsCleaningOverlay()) {
        flow_->completeResultsCleanupCelebration();
    }
}

void OnboardingViewModel::lookDeeperDone() {
    if (flow_ && flow_->step() == OnboardingStep::lookDeeper) {
        flow_->exitAfterLookDeeper();
    }
}

void OnboardingViewModel::firstScanAppeared() {
    if (flow_ && flow_->firstScan()) {
        flow_->firstScan()->appear();
        // Started only together with an existing first scan, as the dots belong to its loading
        // title.
        dots_.appear(reduceMotion_);
    }
}

void OnboardingViewModel::firstScanDisappeared() {
    // Stopped before the check, so the dots end even when the flow or its first scan is already
    // gone.
    dots_.disappear();
    if (flow_ && flow_->firstScan()) {
        flow_->firstScan()->disappear();
    }
}

void OnboardingViewModel::continueCelebration() {
    window_.presentations().completeOnboardingCelebration();
    // Asks for the refresh itself, so that celebration() is read again without relying on a change
    // callback.
    scheduleRefresh();
}

// ---- Helpers ----

QString OnboardingViewModel::formatBytes(double bytes) const {
    return QString::fromStdString(OnboardingCelebration::amountText(bytes));
}

double OnboardingViewModel::fadeInDelay(int index) const {
    return OnboardingComponents::fadeInDelaySeconds(index);
}

QVariantList OnboardingViewModel::bottomFadeStops(double height, double topClearance) const {
    QVariantList stops;
    // The order of the stops is kept; each becomes a map with its opacity and location.
    for (const auto& stop : OnboardingComponents::bottomFadeStops(height, topClearance)) {
        stops.append(QVariantMap{{"opacity", stop.opacity}, {"location", stop.location}});
    }
    return stops;
}

QString OnboardingViewModel::progressSpoken(double progress) const {
    return QString::fromStdString(OnboardingComponents::progressSpokenValue(progress));
}

double OnboardingViewModel::progressFill(double progress) const {
    return OnboardingComponents::progressBarFill(progress);
}

}  // namespace vorlo
