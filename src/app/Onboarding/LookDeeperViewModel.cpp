#include "app/Onboarding/LookDeeperViewModel.hpp"

#include "app/AppEnvironment.hpp"
#include "core/Screens/Shell/PlatformWords.hpp"
#include "core/Utilities/ByteFormatter.hpp"

namespace vorlo {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QVariantList items(const std::vector<LookDeeperState::Item>& list) {
    QVariantList result;
    for (const auto& item : list) {
        result.append(
            QVariantMap{{QStringLiteral("symbol"), qs(item.symbol)},
                        {QStringLiteral("text"), qs(PlatformWords::onThisDesktop(item.text))}});
    }
    return result;
}

}  // namespace

LookDeeperViewModel::LookDeeperViewModel(AppEnvironment& environment,
                                         LookDeeperState::Context context, bool reduceMotion,
                                         LookDeeperState::Effects effects, QObject* parent)
    : QObject(parent), dots_(environment.timerActor()) {
    LookDeeperState::Actions actions;
    actions.onNotNow = [this] { emit notNowRequested(); };
    actions.onFinished = [this] { emit finishRequested(); };
    state_ =
        std::make_unique<LookDeeperState>(environment.store(), environment.defaults(), context,
                                          reduceMotion, std::move(actions), std::move(effects));
    state_->setOnChange([this] {
        if (state_->phase() == LookDeeperState::Phase::scanning) {
            dots_.appear(state_->reduceMotion());
        } else {
            dots_.disappear();
        }
        emit changed();
    });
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
            break;
    }
    return Phase::Revealed;
}

QString LookDeeperViewModel::scanningTitle() const {
    return qs(OnboardingComponents::loadingTitleText(LookDeeperState::scanningTitle,
                                                     dots_.dotCount(), state_->reduceMotion()));
}

QVariantMap LookDeeperViewModel::findings() const {
    const auto& found = state_->findings();
    if (!found) {
        return {};
    }
    QVariantList categories;
    for (const auto& category : found->categories) {
        const std::string size = formatBytes(category.bytes);
        categories.append(
            QVariantMap{{QStringLiteral("symbol"), qs(category.symbol())},
                        {QStringLiteral("title"), qs(category.title())},
                        {QStringLiteral("size"), qs(size)},
                        {QStringLiteral("spoken"), qs(category.title() + ", " + size)}});
    }
    return {{QStringLiteral("leads"), found->isWorthLeadingWith()},
            {QStringLiteral("amount"), qs(formatBytes(found->bytes))},
            {QStringLiteral("categories"), categories},
            {QStringLiteral("message"), qs(LookDeeperState::smallFindingsMessage(*found))},
            {QStringLiteral("button"), qs(state_->finishTitle())}};
}

QVariantMap LookDeeperViewModel::texts() const {
    return {
        {QStringLiteral("title"), QString::fromUtf8(LookDeeperState::title)},
        {QStringLiteral("tiles"), items(LookDeeperState::tiles())},
        {QStringLiteral("promises"), items(LookDeeperState::promises())},
        {QStringLiteral("accessNote"), QString::fromUtf8(LookDeeperState::accessNote)},
        {QStringLiteral("openSettings"), QString::fromUtf8(LookDeeperState::openSettingsTitle)},
        {QStringLiteral("notNow"), QString::fromUtf8(LookDeeperState::notNowTitle)},
        {QStringLiteral("hint"), QString::fromUtf8(LookDeeperState::settingsHint)},
        {QStringLiteral("scanningSubtitle"), QString::fromUtf8(LookDeeperState::scanningSubtitle)},
        {QStringLiteral("foundCaption"), QString::fromUtf8(LookDeeperState::foundCaption)},
        {QStringLiteral("openNow"), QString::fromUtf8(LookDeeperState::openNowLine)},
        {QStringLiteral("seesEverything"),
         QString::fromUtf8(LookDeeperState::seesEverythingTitle)}};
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
    const auto where = context == QStringLiteral("onboarding")
                           ? LookDeeperState::Context::inOnboarding(didClean)
                           : LookDeeperState::Context::sheet();
    return new LookDeeperViewModel(environment_, where, reduceMotion_, effects, owner);
}

}  // namespace vorlo
