/*
 * Turns the launch intro's state into signals and plain values that QML can bind to and paint
 * from. LaunchIntroState runs the phases; its change callback becomes changed(), and its end
 * callback clears showing_ and emits finished(). Nothing here sets showing_ back to true, so
 * start() and skip() do nothing after the end or when the intro was not to show.
 */
#include "app/Onboarding/LaunchIntroViewModel.hpp"

#include <QColor>
#include <QVariantList>
#include <cmath>

namespace vorlo {

namespace {

QColor toColor(const LaunchIntroLandscape::Color& color) {
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

QVariantMap gradientMap(const LaunchIntroLandscape::Gradient& gradient) {
    return {{QStringLiteral("x0"), gradient.from.x},
            {QStringLiteral("y0"), gradient.from.y},
            {QStringLiteral("x1"), gradient.to.x},
            {QStringLiteral("y1"), gradient.to.y},
            {QStringLiteral("first"), toColor(gradient.first)},
            {QStringLiteral("last"), toColor(gradient.last)}};
}

}  // namespace

LaunchIntroViewModel::LaunchIntroViewModel(MainActor& actor, bool shows, bool reduceMotion,
                                           LaunchIntroState::Sound sound, QObject* parent)
    : QObject(parent), showing_(shows) {
    state_ = std::make_unique<LaunchIntroState>(actor, reduceMotion, std::move(sound), [this] {
        // Cleared before the signals, so that a slot on either one already reads showing() as
        // false.
        showing_ = false;
        emit changed();
        emit finished();
    });
    state_->setOnChange([this] { emit changed(); });
}

LaunchIntroViewModel::~LaunchIntroViewModel() = default;

int LaunchIntroViewModel::transitionMs() const {
    // Rounds instead of cutting off: 0.3506 s is 350.6 ms and gives 351, where a bare cast would
    // give 350.
    return static_cast<int>(std::lround(state_->transitionSeconds() * 1000));
}

void LaunchIntroViewModel::start() {
    if (showing_) {
        state_->start();
    }
}

void LaunchIntroViewModel::skip() {
    if (showing_) {
        state_->skip();
    }
}

QVariantMap LaunchIntroViewModel::landscape(double width, double height) const {
    QVariantList hills;
    for (const auto& hill : LaunchIntroLandscape::hills(width, height)) {
        QVariantList points;
        points.reserve(static_cast<qsizetype>(hill.outline.size() * 2));
        for (const auto& point : hill.outline) {
            // Points (0, 10) and (20, 5) become 0, 10, 20, 5.
            points.append(point.x);
            points.append(point.y);
        }
        QVariantMap map = gradientMap(hill.fill);
        map.insert(QStringLiteral("points"), points);
        hills.append(map);
    }
    QVariantList specks;
    for (const auto& speck : LaunchIntroLandscape::specks(width, height)) {
        // Appending a list to a QVariantList joins its elements instead of nesting it, so this is
        // one flat run with five numbers per speck: the second speck's x is at index 5.
        specks.append(QVariantList{speck.x, speck.y, speck.width, speck.height, speck.opacity});
    }
    return {{QStringLiteral("sky"), gradientMap(LaunchIntroLandscape::sky(width, height))},
            {QStringLiteral("hills"), hills},
            {QStringLiteral("specks"), specks},
            {QStringLiteral("speckColor"), toColor(LaunchIntroLandscape::mint)}};
}

}  // namespace vorlo
