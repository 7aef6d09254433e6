/*
 * Turns the model store's state into the texts and lists of one row, and carries the row's buttons
 * back to the store. A store notification emits `changed` and restarts the poll timer if the
 * period is a new one; the timer in turn asks the store to refresh. Removal takes two steps: a
 * plan is made and shown, then confirmed or dropped, with `planChanged` marking each step. Reads
 * run in the row's own task scope, while removals and downloads are launched on the store.
 */
#include "app/Overview/OverviewAppleIntelligenceRowViewModel.hpp"

#include <QVariantMap>

#include "core/Screens/Overview/AppleIntelligenceBreakdown.hpp"
#include "core/Screens/Overview/OverviewAppleIntelligenceConfirmation.hpp"

namespace vorlo {

namespace {

using Row = OverviewAppleIntelligenceRow;

// A missing reading is passed on as it is, so the breakdown decides which lines stand for it. The
// map keys are the names QML reads.
QVariantList lines(const std::optional<AppleIntelligenceReading>& reading) {
    QVariantList list;
    for (const auto& line : AppleIntelligenceBreakdown{reading}.lines()) {
        list.append(QVariantMap{{QStringLiteral("label"), QString::fromStdString(line.label)},
                                {QStringLiteral("value"), QString::fromStdString(line.value)},
                                {QStringLiteral("emphasized"), line.emphasized}});
    }
    return list;
}

// Runs an operation, then lets the host follow the change (the disk figures).
MainTask<void> thenRefresh(MainTask<void> operation, std::function<void()> after) {
    // Both parameters are taken by value and so live in the coroutine's frame; the row that
    // started the operation may be gone when it ends.
    co_await std::move(operation);
    // The host may give no callback, and calling an empty std::function throws.
    if (after) {
        after();
    }
}

}  // namespace

OverviewAppleIntelligenceRowViewModel::OverviewAppleIntelligenceRowViewModel(
    AppleIntelligenceModelStore& store, std::function<void()> afterOperation, QObject* parent)
    : QObject(parent), store_(store), afterOperation_(std::move(afterOperation)) {
    subscription_ = store_.subscribe([this] { storeChanged(); });
    pollTimer_.setSingleShot(false);
    connect(&pollTimer_, &QTimer::timeout, this, [this] {
        auto refresh = store_.refresh();
        tasks_.spawn(std::move(refresh));
    });
    // The store may already have a poll period, and no notification has come yet to report it.
    restartPolling();
}

OverviewAppleIntelligenceRowViewModel::~OverviewAppleIntelligenceRowViewModel() = default;

QString OverviewAppleIntelligenceRowViewModel::title() const {
    return QString::fromStdString(Row::title());
}

QString OverviewAppleIntelligenceRowViewModel::info() const {
    return QString::fromStdString(Row::info());
}

QString OverviewAppleIntelligenceRowViewModel::detail() const {
    return QString::fromStdString(Row::detail(Row::StoreState::of(store_)));
}

QString OverviewAppleIntelligenceRowViewModel::trailing() const {
    // The state is taken anew from the store on every read. `actions` leaves the switch for the
    // shared return, so the function has a value on every path.
    switch (Row::trailing(Row::StoreState::of(store_))) {
        case Row::Trailing::cancel:
            return QStringLiteral("cancel");
        case Row::Trailing::stop:
            return QStringLiteral("stop");
        case Row::Trailing::working:
            return QStringLiteral("working");
        case Row::Trailing::actions:
            break;
    }
    return QStringLiteral("actions");
}

QString OverviewAppleIntelligenceRowViewModel::stopTitle() const {
    return QString::fromStdString(Row::stopTitle(Row::StoreState::of(store_)));
}

void OverviewAppleIntelligenceRowViewModel::setEmphasized(bool emphasized) {
    // The Overview sets this on every refresh of its own, so without the check each one would make
    // QML read the whole row again.
    if (emphasized_ != emphasized) {
        emphasized_ = emphasized;
        emit changed();
    }
}

QVariantList OverviewAppleIntelligenceRowViewModel::breakdown() const {
    return lines(store_.reading());
}

QString OverviewAppleIntelligenceRowViewModel::planID() const {
    return plan_ ? QString::fromStdString(plan_->id.uuidString()) : QString();
}

// Reads the figures stored in the plan, not the store's current ones, so the confirmation keeps
// its numbers while the store goes on changing.
QVariantList OverviewAppleIntelligenceRowViewModel::planBreakdown() const {
    return plan_ ? lines(plan_->reading) : QVariantList();
}

QString OverviewAppleIntelligenceRowViewModel::sizeLine() const {
    return plan_ ? QString::fromStdString(OverviewAppleIntelligenceConfirmation{*plan_}.sizeLine())
                 : QString();
}

QString OverviewAppleIntelligenceRowViewModel::accountsLine() const {
    return plan_ ? QString::fromStdString(
                       OverviewAppleIntelligenceConfirmation{*plan_}.accountsLine())
                 : QString();
}

QVariantMap OverviewAppleIntelligenceRowViewModel::confirmationTexts() const {
    using C = OverviewAppleIntelligenceConfirmation;
    QStringList consequences;
    for (const auto& line : C::consequenceLines()) {
        consequences.append(QString::fromStdString(line));
    }
    return {
        {QStringLiteral("title"), QString::fromStdString(C::title())},
        {QStringLiteral("consequencesHeading"), QString::fromStdString(C::consequencesHeading())},
        {QStringLiteral("consequences"), consequences},
        {QStringLiteral("permanence"), QString::fromStdString(C::permanenceText())},
        {QStringLiteral("profile"), QString::fromStdString(C::profileText())}};
}

void OverviewAppleIntelligenceRowViewModel::appear() {
    auto accounts = store_.refreshAccounts();
    tasks_.spawn(std::move(accounts));
}

// Removes nothing yet: it records what would go, and a second call replaces the earlier plan.
void OverviewAppleIntelligenceRowViewModel::remove() {
    plan_ = Row::plan(Row::StoreState::of(store_));
    emit planChanged();
}

void OverviewAppleIntelligenceRowViewModel::cancelPlan() {
    if (plan_) {
        plan_.reset();
        emit planChanged();
    }
}

// The plan is used up before the removal starts, so a repeated confirmation finds none and
// returns. One plan starts at most one removal.
void OverviewAppleIntelligenceRowViewModel::confirmPlan() {
    if (!plan_) {
        return;
    }
    // Copied out first, because the reset destroys the plan that holds the sets.
    auto sets = plan_->sets;
    plan_.reset();
    emit planChanged();
    auto removal = store_.remove(std::move(sets));
    store_.launch(thenRefresh(std::move(removal), afterOperation_));
}

void OverviewAppleIntelligenceRowViewModel::downloadAgain() {
    auto download = store_.downloadAgain();
    // The callback is copied into the task and does not refer back to this row.
    store_.launch(thenRefresh(std::move(download), afterOperation_));
}

void OverviewAppleIntelligenceRowViewModel::stop() {
    store_.stop();
}

void OverviewAppleIntelligenceRowViewModel::cancelWaiting() {
    store_.cancelWaiting();
}

void OverviewAppleIntelligenceRowViewModel::storeChanged() {
    emit changed();
    // Starting a timer again resets its countdown. Doing so on every notification could put the
    // next poll off for as long as notifications keep coming.
    if (store_.arrivalPollInterval() != pollInterval_) {
        restartPolling();
    }
}

// The period is in seconds and the timer takes whole milliseconds, so 2.5 becomes 2500. Without a
// period the timer stays stopped and the row follows notifications alone.
void OverviewAppleIntelligenceRowViewModel::restartPolling() {
    pollInterval_ = store_.arrivalPollInterval();
    pollTimer_.stop();
    if (pollInterval_) {
        pollTimer_.start(static_cast<int>(*pollInterval_ * 1000));
    }
}

}  // namespace vorlo
