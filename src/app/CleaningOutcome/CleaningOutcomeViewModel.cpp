/*
 * Turns the cleaning session on show into the values and rows QML draws, and passes the user's
 * presses back to that session's state. Changes of the cleaning or the window reach sync, which
 * picks the session and builds one CleaningOutcomeState for it. That state's own changes go
 * through requestPublish to publish, which refreshes the view, the failure card and the row list,
 * then emits changed. When the session goes away, sync only marks the overlay as not shown; faded
 * drops the state, so the content stays until then. Without a state, the button handlers do
 * nothing.
 */
#include "app/CleaningOutcome/CleaningOutcomeViewModel.hpp"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <map>
#include <set>

#include "app/AppEnvironment.hpp"
#include "app/Shell/CleanupReceiptValues.hpp"
#include "app/Shell/DesktopHandOffRelay.hpp"
#include "app/Shell/DesktopWordsViewModel.hpp"
#include "app/Shell/MainWindowViewModel.hpp"
#include "core/Screens/CleaningOutcome/CompletionDecorations.hpp"
#include "core/Screens/Shell/CleanupReceiptSheet.hpp"
#include "core/Screens/Shell/PlatformWords.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/FinderReveal.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/FileReveal/FileReveal.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo {

namespace {

// These words reach QML as a row's levelTone, so a changed spelling must be changed where it is
// read too. The switch has no default, which lets the compiler warn when the enum gains a tone; a
// value outside the enum becomes neutral.
QString toneName(AppBadge::Tone tone) {
    switch (tone) {
        case AppBadge::Tone::neutral:
            return QStringLiteral("neutral");
        case AppBadge::Tone::accent:
            return QStringLiteral("accent");
        case AppBadge::Tone::safe:
            return QStringLiteral("safe");
        case AppBadge::Tone::warning:
            return QStringLiteral("warning");
        case AppBadge::Tone::danger:
            return QStringLiteral("danger");
    }
    return QStringLiteral("neutral");
}

// Never gives an empty text. The empty headerKind that means "no overlay" comes from the default
// view that publish sets when there is no state.
QString headerKindName(CleaningOutcomeState::HeaderKind kind) {
    using Kind = CleaningOutcomeState::HeaderKind;
    switch (kind) {
        case Kind::figure:
            return QStringLiteral("figure");
        case Kind::administrator:
            return QStringLiteral("administrator");
        case Kind::failed:
            return QStringLiteral("failed");
        case Kind::keptForSafety:
            return QStringLiteral("keptForSafety");
        case Kind::nothingToClean:
            return QStringLiteral("nothingToClean");
    }
    return QStringLiteral("figure");
}

// The duration and damping are passed on for every curve, also for "none". A value outside the
// enum would leave the curve text empty.
QVariantMap animationMap(const OutcomeAnimation& animation) {
    QString curve;
    switch (animation.curve) {
        case OutcomeAnimation::Curve::none:
            curve = QStringLiteral("none");
            break;
        case OutcomeAnimation::Curve::easeOut:
            curve = QStringLiteral("easeOut");
            break;
        case OutcomeAnimation::Curve::easeInOut:
            curve = QStringLiteral("easeInOut");
            break;
        case OutcomeAnimation::Curve::spring:
            curve = QStringLiteral("spring");
            break;
    }
    return {{QStringLiteral("curve"), curve},
            {QStringLiteral("duration"), animation.duration},
            {QStringLiteral("damping"), animation.damping}};
}

// Describes the card around the rows and gives only their number. The rows themselves travel
// through the list model, so a change in one row does not send them all to QML again.
QVariantMap cardMap(const CleanFailureCard::Card& card) {
    return {{QStringLiteral("showsHeader"), card.showsHeader},
            {QStringLiteral("headerText"), QString::fromStdString(card.headerText)},
            {QStringLiteral("showsRetryAll"), card.showsRetryAll},
            {QStringLiteral("retryAllEnabled"), card.retryAllEnabled},
            {QStringLiteral("scrolls"), card.scrolls},
            {QStringLiteral("rowCount"), static_cast<int>(card.rows.size())}};
}

// Every text of the panel in this desktop's words: it speaks of the system
// that asks for permission and of the file manager that shows the app.
QVariantMap panelMap(const NeedsAdministratorPanel& panel) {
    // Optional parts that are missing become empty texts, and without a status line
    // secureRemovalOn is false, so QML finds the same keys whatever the panel holds.
    return {
        {QStringLiteral("title"), desktopText(panel.title)},
        {QStringLiteral("namesLine"), desktopText(panel.namesLine.value_or(""))},
        {QStringLiteral("explanation"), desktopText(panel.explanation)},
        {QStringLiteral("statusText"), desktopText(panel.statusLine ? panel.statusLine->text : "")},
        {QStringLiteral("secureRemovalOn"),
         panel.statusLine && panel.statusLine->isSecureRemovalOn},
        {QStringLiteral("primaryTitle"), desktopText(panel.primaryTitle)},
        {QStringLiteral("showsRevealInFinder"), panel.showsRevealInFinder},
        {QStringLiteral("revealNote"), desktopText(panel.revealNote.value_or(""))},
        {QStringLiteral("trustLine"), desktopText(panel.trustLine)},
        {QStringLiteral("isWorking"), panel.isWorking}};
}

}  // namespace

// The environment, the window and the helper are kept as references and must outlive this object.
CleaningOutcomeViewModel::CleaningOutcomeViewModel(AppEnvironment& environment,
                                                   MainWindowViewModel& window,
                                                   HelperPreferenceSource& helper, QObject* parent)
    : QObject(parent), environment_(environment), window_(window), helper_(helper) {
    cleaningToken_ = environment_.cleaning().subscribe([this] { sync(); });
    connect(&window_, &MainWindowViewModel::changed, this, &CleaningOutcomeViewModel::sync);
    // The cast gives null when the program runs without a QGuiApplication. The view model then
    // works as usual but hears nothing of the application becoming active.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                &CleaningOutcomeViewModel::applicationStateChanged);
    }
    // Picks up a session that was already under way before the two connections above were made.
    sync();
}

CleaningOutcomeViewModel::~CleaningOutcomeViewModel() = default;

// Only the move to the active state is passed on; the inactive, hidden and suspended states are
// ignored.
void CleaningOutcomeViewModel::applicationStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive && state_) {
        state_->applicationBecameActive();
    }
}

bool CleaningOutcomeViewModel::hostShowsSafeCleanup() const {
    // The function may be unset, and calling an empty std::function throws, so it is tested before
    // the call.
    return host_.active && host_.active();
}

// Runs on every change of the cleaning or the window, and so must be cheap to repeat: with the
// same session it builds nothing and at most asks for a publish.
void CleaningOutcomeViewModel::sync() {
    const CleaningPresentation values = environment_.cleaning().presentation();
    const auto overlays = window_.presentations().overlays();
    auto has = [&overlays](MainWindowPresentations::Overlay overlay) {
        return std::find(overlays.begin(), overlays.end(), overlay) != overlays.end();
    };
    // The manual clean's layer lies over the safe cleanup's.
    std::shared_ptr<DeletionSession> session;
    bool manual = false;
    // An open manual overlay decides alone. If its session is null, nothing is shown, and the safe
    // cleanup's session is not tried in its place.
    if (has(MainWindowPresentations::Overlay::manualClean)) {
        session = values.manualDeletionSession;
        manual = true;
    } else if (has(MainWindowPresentations::Overlay::safeCleanup) || hostShowsSafeCleanup()) {
        session = values.interactiveSafeCleanupSession;
    }
    const bool shown = session != nullptr;
    // Comparing the pointers gives each session one state, so repeated calls do not start its
    // animations again. A different session replaces the state at once, even if faded was never
    // called for the last one. A null session leaves both members as they are, which keeps the
    // content there for the fade.
    if (session && session != session_) {
        session_ = session;
        isManual_ = manual;
        CleaningOutcomeState::Options options;
        options.doneTitle = "Done";
        options.allowsSupportNudge = true;
        options.reduceMotion = window_.reduceMotion();
        // A host that shows the safe cleanup itself supplies the button title and what Done does.
        // A manual clean never goes to the host, even while the host is active.
        if (!manual && hostShowsSafeCleanup()) {
            options.doneTitle = host_.doneTitle();
            options.onDone = host_.done;
        } else {
            // Both isManual_ and the reduced-motion setting are read when Done is pressed. The
            // reduceMotion option above is instead fixed when the state is built.
            options.onDone = [this] {
                if (isManual_) {
                    window_.presentations().completeDeletionSummary(window_.reduceMotion());
                } else {
                    window_.presentations().completeInteractiveSafeCleanupCelebration(
                        window_.reduceMotion());
                }
            };
        }
        CleaningOutcomeState::Services services;
        VorloStore& store = environment_.store();
        // In this lambda and the next, `shown` is the session the state hands in, not the flag
        // declared above. The store is captured by reference and must outlive the state.
        services.retryCleanFailure = [&store](CleanFailureItem item,
                                              std::shared_ptr<DeletionSession> shown) {
            return store.retryCleanFailure(std::move(item), std::move(shown));
        };
        services.retryInstallLeftoverFailures = [&store](std::vector<CleanFailureItem> items,
                                                         std::shared_ptr<DeletionSession> shown) {
            return store.retryInstallLeftoverFailures(std::move(items), std::move(shown));
        };
        services.lifetimeMovedToTrashBytes = [&store] { return store.totalMovedToTrashBytes(); };
        services.helper = &helper_;
        services.defaults = &environment_.defaults();
        services.now = [this] { return environment_.now(); };
        services.openURL = [](const std::string& url) {
            QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
        };
        // Without a callback the path is simply shown. With one, the path is standardized first,
        // and the answer comes back through toMainThread with this object as its context.
        services.revealInFinder = [this](const std::string& path,
                                         std::function<void(bool taken)> taken) {
            if (!taken) {
                FinderReveal::show(path);
                return;
            }
            FileReveal::show({PathContainment::standardized(path)},
                             DesktopHandOffRelay::toMainThread(this, std::move(taken)));
        };
        services.openFullDiskAccessSettings = [] {
            // The desktop has no Full Disk Access pane: every scan reads what
            // the user can read, so there is no setting to open.
            Log::system("Glimbrook: no Full Disk Access settings on this desktop");
        };
        // The retry scope belongs to the view model and not to the state, so it is still there
        // when a new session replaces the state.
        services.retryScope = &retries_;
        // The state's clock reads the same environment time as services.now, so both follow one
        // source.
        state_ = std::make_unique<CleaningOutcomeState>(
            session, std::move(options), std::move(services), environment_.timerActor(),
            [this] { return environment_.now().time_since_epoch(); });
        // Set before appear, so that changes made while appearing are reported too.
        state_->setOnChange([this] { requestPublish(); });
        state_->appear();
    }
    // Showing or hiding is published at once, and other changes of a shown overlay go through
    // requestPublish. For example, the first sync with a session publishes, later ones request,
    // and the sync that finds no session publishes once more. That last publish still has the
    // state, so the view keeps its content. A hidden overlay that stays hidden publishes nothing.
    if (shown != shown_) {
        shown_ = shown;
        publish();
    } else if (shown) {
        requestPublish();
    }
}

void CleaningOutcomeViewModel::requestPublish() {
    // While a long card's retries come back one by one, the card is redrawn
    // a few times a second rather than once per retry.
    constexpr std::chrono::milliseconds whileRetrying(100);
    // Read anew at each request: while a retry runs the request asks for 100 ms, and one made
    // after the last retry has ended asks for 0.
    const bool retrying = state_ && state_->isAnyRetryRunning();
    publishLater_.request(
        this, [this] { publish(); }, retrying ? whileRetrying : std::chrono::milliseconds(0));
}

// Rebuilds everything QML reads from the current state. It may run several times for one change,
// because rowItems can leave part of a long list for later.
void CleaningOutcomeViewModel::publish() {
    std::vector<ScanRowListModel::RowPointer> rows;
    bool complete = true;
    view_ = {};
    if (state_) {
        std::vector<UUID> rebuilt;
        // The previous card is moved in and a new one comes back, with the ids of the rows that
        // were built anew in `rebuilt`. Nothing may read card_ between the move and the
        // assignment.
        card_ = state_->failureCard(std::move(card_), rebuilt);
        // The ids are added to the set, not put in its place, because rows left over from an
        // earlier turn may still be waiting.
        staleRows_.insert(rebuilt.begin(), rebuilt.end());
        view_ = makeView(card_);
        // While the results block is hidden the list model gets no rows, but the stale ids are
        // kept, so those rows are built again once the block shows.
        if (state_->showsResultsBlock()) {
            rows = rowItems(complete);
        }
    } else {
        // The next session must not find rows or stale marks of the last one.
        card_ = {};
        rowItems_.clear();
        staleRows_.clear();
    }
    // The rows go in before the signal, so whoever reacts to changed finds a list that matches the
    // new view, apart from rows still waiting for their turn.
    failureRows_.apply(std::move(rows));
    emit changed();
    // Asks for another publish until no stale row is left. `complete` starts as true, so a publish
    // that builds no rows does not repeat itself.
    if (!complete) {
        publishLater_.request(this, [this] { publish(); });
    }
}

// Only the rows the card built anew get a new item: the others keep theirs,
// so the list model compares nothing and announces nothing for them. When
// many rows change at once (every row of a long card starts or ends its
// retry), a hundred are built per turn and the others keep their previous
// item until the next turns, so the window keeps drawing.
std::vector<ScanRowListModel::RowPointer> CleaningOutcomeViewModel::rowItems(bool& complete) {
    constexpr std::size_t rowsBuiltPerTurn = 100;
    std::size_t builtNow = 0;
    std::vector<ScanRowListModel::RowPointer> rows;
    rows.reserve(card_.rows.size());
    for (const auto& row : card_.rows) {
        const UUID& id = row.failure.id;
        auto known = rowItems_.find(id);
        const bool isNew = known == rowItems_.end();
        const bool stale = staleRows_.count(id) != 0;
        // A known row keeps its item if it is fresh, or if it is stale but the turn's 100 are used
        // up; the second case clears `complete`. With 250 known rows all stale, three turns build
        // 100, 100 and 50, and the third reports complete. A new row has no earlier item to fall
        // back on, so it is always built, even past 100, and counts toward the limit.
        if (!isNew && (!stale || builtNow >= rowsBuiltPerTurn)) {
            complete = complete && !stale;
            rows.push_back(known->second);
            continue;
        }
        ++builtNow;
        // Without this the row would count as stale in every later turn, and publish would never
        // stop asking for another.
        staleRows_.erase(id);
        rows.push_back(rowItem(row));
        rowItems_.insert_or_assign(id, rows.back());
    }
    // Each row of the card has an item by now, so a different count means that items of vanished
    // rows remain. With five items remembered and three rows left in the card, two are dropped.
    if (rowItems_.size() != rows.size()) {
        forgetRowsNotIn(card_);
    }
    return rows;
}

// Builds a new map from the card's rows and moves their items across; whatever is not moved goes
// away with the old map.
void CleaningOutcomeViewModel::forgetRowsNotIn(const CleanFailureCard::Card& card) {
    std::map<UUID, ScanRowListModel::RowPointer> kept;
    for (const auto& row : card.rows) {
        if (auto known = rowItems_.find(row.failure.id); known != rowItems_.end()) {
            kept.emplace(known->first, std::move(known->second));
        }
    }
    rowItems_ = std::move(kept);
    // A vanished row is never built again, so its stale mark would otherwise stay in the set.
    std::erase_if(staleRows_, [&](const UUID& id) { return rowItems_.count(id) == 0; });
}

// Makes a new item instead of changing the old one, which the list model may still hold. The id is
// written as UUID text, which failureWithID parses back when QML names a row.
ScanRowListModel::RowPointer CleaningOutcomeViewModel::rowItem(const CleanFailureCard::Row& row) {
    auto item = std::make_shared<ScanRowItem>();
    item->id = QString::fromStdString(row.failure.id.uuidString());
    item->title = QString::fromStdString(row.failure.displayName);
    // Many rows can share one explanation, so the reworded text is kept and looked up by the
    // original wording. Each distinct explanation is reworded once.
    auto explanation = explanations_.find(row.explanation);
    if (explanation == explanations_.end()) {
        explanation =
            explanations_
                .emplace(row.explanation,
                         QString::fromStdString(PlatformWords::onThisDesktop(row.explanation)))
                .first;
    }
    item->explanation = explanation->second;
    item->symbol = QString::fromStdString(row.systemImage);
    item->levelTone = toneName(row.tone);
    item->kind = QStringLiteral("failure");
    item->extra = {
        {QStringLiteral("path"), QString::fromStdString(row.failure.path)},
        {QStringLiteral("showsFinder"), row.showsFinder},
        {QStringLiteral("showsOpenSettings"), row.showsOpenSettings},
        {QStringLiteral("showsRetry"), row.showsRetry},
        {QStringLiteral("retryTitle"), QString::fromStdString(row.retryTitle)},
        {QStringLiteral("badge"), QString::fromStdString(row.badgeTitle.value_or(""))},
        {QStringLiteral("isRetrying"), row.isRetrying},
        {QStringLiteral("retryChangedNothing"), row.retryChangedNothing},
    };
    return item;
}

// To be called when the overlay has finished fading out. If a session came to be shown during the
// fade, shown_ is true again and its state is left alone. Clearing session_ as well means that the
// same session, shown again later, gets a new state.
void CleaningOutcomeViewModel::faded() {
    if (!shown_ && state_) {
        state_.reset();
        session_.reset();
        publish();
    }
}

// Asks the state at each read instead of keeping the values in the view. Without a state all nine
// maps are empty.
CleaningOutcomeAnimationsValue CleaningOutcomeViewModel::animations() const {
    CleaningOutcomeAnimationsValue value;
    if (!state_) {
        return value;
    }
    using A = CleaningOutcomeState::Animated;
    const auto of = [this](A animated) { return animationMap(state_->animation(animated)); };
    value.figure = of(A::figure);
    value.progressGroup = of(A::progressGroup);
    value.subtitle = of(A::subtitle);
    value.checkmark = of(A::checkmark);
    value.stroke = of(A::stroke);
    value.lines = of(A::lines);
    value.header = of(A::header);
    value.footer = of(A::footer);
    value.supportLink = of(A::supportLink);
    return value;
}

// Needs a state with a session, as it dereferences both without a test; publish calls it only when
// there is a state.
CleaningOutcomeOverlayValue CleaningOutcomeViewModel::makeView(
    const CleanFailureCard::Card& card) const {
    const CleaningOutcomeState& s = *state_;
    const auto& session = *s.session();
    CleaningOutcomeOverlayValue v;
    v.isComplete = s.isComplete();
    v.headerKind = headerKindName(s.headerKind());
    v.reduceMotion = s.reduceMotion();
    v.displayedBytes = static_cast<double>(s.displayedBytes());
    v.displayedFraction = s.displayedFraction();
    v.subtitleText = QString::fromStdString(s.subtitleText());
    v.currentItemText = QString::fromStdString(s.currentItemText());
    v.progressLabel = QString::fromStdString(s.progressAccessibilityLabel());
    v.progressGroupVisible = s.progressGroupVisible();
    v.checkmarkVisible = s.checkmarkVisible();
    v.checkmarkScale = s.checkmarkScale();
    v.checkmarkProgress = s.checkmarkProgress();
    v.completionLinesVisible = s.completionLinesVisible();
    v.itemsCleanedLine = QString::fromStdString(s.itemsCleanedLine().value_or(""));
    const auto comparison = s.sizeComparison();
    v.comparisonSymbol = QString::fromStdString(comparison ? comparison->symbol : "");
    v.comparisonLabel = QString::fromStdString(comparison ? comparison->displayLabel : "");
    v.showsTimeTagline = s.showsTimeTagline();
    v.timeText = QString::fromStdString(s.timeText());
    v.isFastClean = s.isFastClean();
    v.boltFlashToken = s.boltFlashToken();
    v.showsConfetti = s.showsConfetti();
    // One optional header feeds four texts, all empty without it. The note is optional inside the
    // header too, hence its second fallback.
    const auto outcome = s.outcomeHeader();
    v.outcomeTitle = QString::fromStdString(outcome ? outcome->title : "");
    v.outcomeSubtitle = QString::fromStdString(outcome ? outcome->subtitle : "");
    v.outcomeNote = QString::fromStdString(outcome ? outcome->note.value_or("") : "");
    v.outcomeBadge = QString::fromStdString(outcome ? outcome->badgeSymbol : "");
    v.completionHeaderShown = s.completionHeaderShown();
    v.headerAnchoredToTop = s.headerAnchoredToTop();
    v.showsResultsBlock = s.showsResultsBlock();
    QString panelPlace;
    // The first match wins: a header of the administrator kind takes the panel, then the results,
    // then the footer. If none of them applies, the place stays empty even though the panel's
    // texts are filled in.
    if (s.showsAdministratorPanel()) {
        if (s.headerKind() == CleaningOutcomeState::HeaderKind::administrator) {
            panelPlace = QStringLiteral("header");
        } else if (s.administratorPanelInResults()) {
            panelPlace = QStringLiteral("results");
        } else if (s.administratorPanelInFooter()) {
            panelPlace = QStringLiteral("footer");
        }
        v.panel = panelMap(s.administratorPanel());
    }
    v.panelPlace = panelPlace;
    v.card = cardMap(card);
    // The results block can be shown without failures, and an empty card is not drawn then.
    v.showsCard = s.showsResultsBlock() && !card.rows.empty();
    v.footerVisible = s.footerVisible();
    v.reservesTrashDisclaimer = s.reservesTrashDisclaimerSpace();
    v.showsOwnershipWarning = s.showsTrashOwnershipWarning();
    QStringList notes;
    for (const auto& note : s.notes()) {
        notes.append(QString::fromStdString(note));
    }
    v.notes = notes;
    v.hasFooterAction = s.footerAction().has_value();
    v.footerActionTitle = QString::fromStdString(s.footerActionTitle());
    v.footerActionEnabled = s.footerActionEnabled();
    v.anyRetryRunning = s.isAnyRetryRunning();
    v.doneTitle = QString::fromStdString(s.doneTitle());
    v.doneEnabled = s.doneEnabled();
    v.showsSupportCard = s.showsSupportCard();
    v.supportCardText = QString::fromStdString(s.supportCardText());
    v.supportCallToAction = QString::fromStdString(SupportNudge::callToAction());
    const auto line = s.supportFooterLine();
    v.showsSupportFooterLink = s.showsSupportFooterLink();
    v.supportPrefix = QString::fromStdString(line ? line->prefix : "");
    v.supportLinkText = QString::fromStdString(line ? line->linkText : "");
    v.supportLinkOpened = s.supportLinkOpened();
    v.totalBytes = static_cast<double>(session.totalBytes());
    speak(v);
    return v;
}

// Joins the lines into one text, so "12 items" and "3 seconds" are heard as "12 items, 3 seconds".
// Like makeView, it needs a state.
void CleaningOutcomeViewModel::speak(CleaningOutcomeOverlayValue& v) const {
    const auto heard = state_->heard();
    QStringList lines;
    for (const auto& line : heard.lines) {
        lines.append(QString::fromStdString(line));
    }
    v.spokenTitle = QString::fromStdString(heard.title);
    v.spokenLines = lines.join(QStringLiteral(", "));
}

QString CleaningOutcomeViewModel::trashDisclaimer() const {
    return QString::fromStdString(CleaningOutcomeState::trashDisclaimer());
}

QString CleaningOutcomeViewModel::ownershipWarning() const {
    return QString::fromStdString(CleaningOutcomeState::ownershipWarning());
}

// Built anew at each call from a fixed set that does not depend on the session. The particle's
// kind is reduced to one flag: sparkle or not.
QVariantList CleaningOutcomeViewModel::confettiParticles() const {
    QVariantList particles;
    for (const auto& p : CleanupCompletionConfettiParticle::all()) {
        particles.append(QVariantMap{
            {QStringLiteral("id"), p.id},
            {QStringLiteral("sparkle"), p.kind == CleanupCompletionConfettiParticle::Kind::sparkle},
            {QStringLiteral("xOffset"), p.xOffset},
            {QStringLiteral("rise"), p.rise},
            {QStringLiteral("size"), p.size},
            {QStringLiteral("opacity"), p.opacity},
            {QStringLiteral("endScale"), p.endScale},
            {QStringLiteral("delay"), p.delay}});
    }
    return particles;
}

// The receipt belongs to the window and not to the state, so it can be there while the overlay has
// nothing to show.
QVariantMap CleaningOutcomeViewModel::receipt() const {
    const auto& receipt = window_.presentations().cleanupReceipt();
    if (!receipt) {
        return {};
    }
    return cleanupReceiptValues(*receipt);
}

QString CleaningOutcomeViewModel::formatBytes(double bytes) const {
    // QML numbers are doubles, and the cast drops any fraction: 1536.9 becomes 1536. The namespace
    // must be written out, because the member of the same name hides the free function.
    return QString::fromStdString(vorlo::formatBytes(static_cast<std::int64_t>(bytes)));
}

// Gives nothing when there is no state, when the text is not a UUID, or when the state has no such
// failure. A press on a row whose failure has just gone away therefore does nothing.
std::optional<CleanFailureItem> CleaningOutcomeViewModel::failureWithID(const QString& id) const {
    if (!state_) {
        return std::nullopt;
    }
    const auto uuid = UUID::fromString(id.toStdString());
    return uuid ? state_->failure(*uuid) : std::nullopt;
}

void CleaningOutcomeViewModel::retry(const QString& failureID) {
    // An item is found only when there is a state, so state_ needs no test of its own here or in
    // showInFinder.
    if (auto item = failureWithID(failureID)) {
        state_->retryFailure(*item);
    }
}

void CleaningOutcomeViewModel::retryAll() {
    if (state_) {
        state_->retryAllFailures();
    }
}

void CleaningOutcomeViewModel::showInFinder(const QString& failureID) {
    if (auto item = failureWithID(failureID)) {
        state_->showFailureInFinder(*item);
    }
}

void CleaningOutcomeViewModel::openSettings() {
    if (state_) {
        state_->openFullDiskAccessSettings();
    }
}

void CleaningOutcomeViewModel::administratorAction() {
    if (state_) {
        state_->handleAdministratorAction();
    }
}

void CleaningOutcomeViewModel::revealAdministratorItem() {
    if (state_) {
        state_->revealAdministratorItemInFinder();
    }
}

// Which action runs is decided by the state at the moment of the press, not by the title QML last
// read.
void CleaningOutcomeViewModel::footerAction() {
    if (state_) {
        state_->performFooterAction();
    }
}

void CleaningOutcomeViewModel::openSupportLink() {
    if (state_) {
        state_->openSupportLink();
    }
}

void CleaningOutcomeViewModel::done() {
    // During the fade the state still exists but shown_ is false, so a second press of Done does
    // not finish the session twice.
    if (state_ && shown_) {
        state_->done();
    }
}

}  // namespace vorlo
