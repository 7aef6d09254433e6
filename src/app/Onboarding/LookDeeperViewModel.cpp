/*
 * Puts a LookDeeperState before QML: calls from the view are forwarded to the state, and its
 * callbacks come back as signals. The getters keep no copy of their own; they convert the state's
 * current values to Qt types on each read, which is why changed() has to follow every change they
 * show. The loading dots are a second source of change, tied to the scanning phase. The factory at
 * the end picks the context and hands each view its own model.
 */
#include "app/Onboarding/LookDeeperViewModel.hpp"

#include "app/AppEnvironment.hpp"
#include "core/Screens/Shell/PlatformWords.hpp"
#include "core/Utilities/ByteFormatter.hpp"

namespace vorlo {

namespace {

// Keeps the order of the list and passes the symbols on as they are; only the text goes through
// the desktop's wording.
QList<LookDeeperItemValue> items(const std::vector<LookDeeperState::Item>& list) {
    QList<LookDeeperItemValue> result;
    for (const auto& item : list) {
        result.append({QString::fromStdString(item.symbol),
                       QString::fromStdString(PlatformWords::onThisDesktop(item.text))});
    }
    return result;
}

}  // namespace

LookDeeperViewModel::LookDeeperViewModel(AppEnvironment& environment,
                                         LookDeeperState::Context context, bool reduceMotion,
                                         LookDeeperState::Effects effects, QObject* parent)
    : QObject(parent), dots_(environment.timerActor()) {
    LookDeeperState::Actions actions;
    // The two request signals are emitted only from these actions: notNow() and finish() just call
    // the state, which decides when to run them.
    actions.onNotNow = [this] { emit notNowRequested(); };
    actions.onFinished = [this] { emit finishRequested(); };
    state_ =
        std::make_unique<LookDeeperState>(environment.store(), environment.defaults(), context,
                                          reduceMotion, std::move(actions), std::move(effects));
    state_->setOnChange([this] {
        // Checked on every state change, not only when the phase changes, so appear() can be
        // called again while scanning goes on. In the other phases the dots are told to stop.
        if (state_->phase() == LookDeeperState::Phase::scanning) {
            dots_.appear(state_->reduceMotion());
        } else {
            dots_.disappear();
        }
        emit changed();
    });
    // scanningTitle() contains the dots, so QML must read it again whenever their count changes.
    dots_.setOnChange([this] { emit changed(); });
}

LookDeeperViewModel::~LookDeeperViewModel() = default;

double LookDeeperViewModel::fadeInDelay(int index) const {
    return OnboardingComponents::fadeInDelaySeconds(index);
}

LookDeeperViewModel::Phase LookDeeperViewModel::phase() const {
    switch (state_->phase()) {
        case LookDeeperState::Phase::asking:
            return Phase::Asking;
        case LookDeeperState::Phase::scanning:
            return Phase::Scanning;
        case LookDeeperState::Phase::revealed:
            // Leaves the switch for the return below, which gives the function a result on every
            // path.
            break;
    }
    return Phase::Revealed;
}

QString LookDeeperViewModel::scanningTitle() const {
    return QString::fromStdString(OnboardingComponents::loadingTitleText(
        LookDeeperState::scanningTitle, dots_.dotCount(), state_->reduceMotion()));
}

LookDeeperFindingsValue LookDeeperViewModel::findings() const {
    const auto& found = state_->findings();
    if (!found) {
        // Without findings the value keeps its defaults: leads is false, and the texts and the
        // category list are empty.
        return {};
    }
    LookDeeperFindingsValue value;
    for (const auto& category : found->categories) {
        const std::string size = formatBytes(category.bytes);
        // The last text is for screen readers and joins title and size: "Caches" with "2 GB" would
        // be spoken as "Caches, 2 GB".
        value.categories.append(
            {QString::fromStdString(category.symbol()), QString::fromStdString(category.title()),
             QString::fromStdString(size), QString::fromStdString(category.title() + ", " + size)});
    }
    value.leads = found->isWorthLeadingWith();
    value.amount = QString::fromStdString(formatBytes(found->bytes));
    value.message = QString::fromStdString(LookDeeperState::smallFindingsMessage(*found));
    value.button = QString::fromStdString(state_->finishTitle());
    return value;
}

LookDeeperTextsValue LookDeeperViewModel::texts() const {
    LookDeeperTextsValue value;
    value.title = QString::fromUtf8(LookDeeperState::title);
    value.tiles = items(LookDeeperState::tiles());
    value.promises = items(LookDeeperState::promises());
    value.accessNote = QString::fromUtf8(LookDeeperState::accessNote);
    value.openSettings = QString::fromUtf8(LookDeeperState::openSettingsTitle);
    value.notNow = QString::fromUtf8(LookDeeperState::notNowTitle);
    value.hint = QString::fromUtf8(LookDeeperState::settingsHint);
    value.scanningSubtitle = QString::fromUtf8(LookDeeperState::scanningSubtitle);
    value.foundCaption = QString::fromUtf8(LookDeeperState::foundCaption);
    value.openNow = QString::fromUtf8(LookDeeperState::openNowLine);
    value.seesEverything = QString::fromUtf8(LookDeeperState::seesEverythingTitle);
    return value;
}

void LookDeeperViewModel::appear() {
    state_->appear();
}

void LookDeeperViewModel::letIn() {
    state_->letVorloIn();
}

void LookDeeperViewModel::notNow() {
    state_->notNow();
}

void LookDeeperViewModel::finish() {
    state_->finish();
}

LookDeeperViewModel* LookDeeperFactory::create(const QString& context, bool didClean,
                                               QObject* owner) {
    // Only the exact text "onboarding" selects that context. Any other string gives the sheet, and
    // didClean is then ignored.
    const auto where = context == QStringLiteral("onboarding")
                           ? LookDeeperState::Context::inOnboarding(didClean)
                           : LookDeeperState::Context::sheet();
    // The effects are copied, so a later change to the factory's member reaches only views created
    // after it. The owner becomes the QObject parent and deletes the model with itself.
    return new LookDeeperViewModel(environment_, where, reduceMotion_, effects, owner);
}

}  // namespace vorlo
