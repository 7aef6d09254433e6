/*
 * Checks that colours, chart colours, gradients and fonts declared in the C++ tables arrive
 * unchanged in QML, once in a light and once in a dark appearance. The fixture stores the mode,
 * builds the view model on it, hands that to the engine and creates a small QML probe. Tests then
 * ask the probe for tokens by name and compare the answers with values computed straight from the
 * tables. A second test switches the mode while the probe lives, to see that an existing binding
 * follows.
 */
#include <gtest/gtest.h>
#include <QColor>
#include <QFont>
#include <QQmlComponent>
#include <QQmlEngine>
#include <memory>
#include <string>
#include "app/Shell/ThemeViewModel.hpp"
#include "core/Theme/AppColors.hpp"
#include "core/Theme/AppStyle.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/FixedColorScheme.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using vorlo::testing::FixedColorScheme;

// Reads tokens the way the views do: by a written name and by a name held in
// a string (the chips and the chart pick their colour by token name).
constexpr auto probeQml = R"(
import QtQuick
import Glimbrook
QtObject {
    function color(token) { return Theme.colors[token] }
    function chart(token) { return Theme.chart[token] }
    function stop(gradient, index) { return Theme.gradients[gradient][index] }
    function stops(gradient) { return Theme.gradients[gradient].length }
    function font(token) { return Theme.fonts[token] }
    readonly property color written: Theme.colors.textPrimary
}
)";

// A string_view need not end in a null character, so the length is passed along with the pointer.
QString named(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// The resolved colour is packed as red, green, blue from the high byte down: 0x336699 gives 51,
// 102, 153. Alpha comes from the pair itself and is the same for both schemes.
QColor expected(const ColorPair& pair, ColorScheme scheme) {
    const auto rgb = pair.resolved(scheme);
    QColor color(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                 static_cast<int>(rgb & 0xFF));
    color.setAlphaF(static_cast<float>(pair.alpha));
    return color;
}

class ThemeTokens : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        defaults_ = std::make_unique<UserDefaults>(dir_.path() + "/defaults.json");
        // Written before the view model is built on these defaults, and the theme is provided
        // before the probe is created, because the probe's `written` binding reads Theme during
        // creation.
        defaults_->setString("appearance.mode", dark() ? "dark" : "light");
        theme_ = std::make_unique<ThemeViewModel>(*defaults_, scheme_);
        ThemeViewModel::provide(engine_, *theme_);
        QQmlComponent component(&engine_);
        component.setData(probeQml, QUrl(QStringLiteral("qrc:/qml/Glimbrook/ThemeProbe.qml")));
        probe_.reset(component.create());
        // A fatal failure here keeps the test body from running, so the tests can use `probe_`
        // without a null check.
        ASSERT_NE(probe_, nullptr) << component.errorString().toStdString();
    }

    bool dark() const { return GetParam(); }
    ColorScheme scheme() const { return dark() ? ColorScheme::dark : ColorScheme::light; }

    // Untyped QML functions take and return QVariant, hence the wrapping. An omitted `second` is
    // an invalid QVariant and selects the one-argument call; index 0 is still valid and is passed
    // on.
    QVariant call(const char* function, const QVariant& first, const QVariant& second = {}) {
        QVariant result;
        if (second.isValid()) {
            QMetaObject::invokeMethod(probe_.get(), function, Q_RETURN_ARG(QVariant, result),
                                      Q_ARG(QVariant, first), Q_ARG(QVariant, second));
        } else {
            QMetaObject::invokeMethod(probe_.get(), function, Q_RETURN_ARG(QVariant, result),
                                      Q_ARG(QVariant, first));
        }
        return result;
    }

    // Members are destroyed in reverse order: the probe goes before its engine, and the engine
    // before the theme and defaults it was given.
    testing::TempDir dir_;
    FixedColorScheme scheme_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<ThemeViewModel> theme_;
    QQmlEngine engine_;
    std::unique_ptr<QObject> probe_;
};

TEST_P(ThemeTokens, EveryTableTokenReachesTheViewsInTheCurrentAppearance) {
    for (const auto& entry : AppColors::palette()) {
        EXPECT_EQ(call("color", named(entry.name)).value<QColor>(), expected(entry.color, scheme()))
            << entry.name;
    }
    for (const auto& entry : AppColors::chartPalette()) {
        EXPECT_EQ(call("chart", named(entry.name)).value<QColor>(), expected(entry.color, scheme()))
            << entry.name;
    }
    for (const auto& gradient : AppColors::gradients()) {
        // Fatal, since the loop below indexes by the C++ count; a mismatch ends the whole test,
        // fonts included.
        ASSERT_EQ(call("stops", named(gradient.name)).toInt(),
                  static_cast<int>(gradient.stops.size()))
            << gradient.name;
        for (std::size_t i = 0; i < gradient.stops.size(); ++i) {
            EXPECT_EQ(call("stop", named(gradient.name), static_cast<int>(i)).value<QColor>(),
                      expected(gradient.stops[i], scheme()))
                << gradient.name << " " << i;
        }
    }
    for (const auto& token : AppStyle::Typography::all()) {
        const auto font = call("font", named(token.name)).value<QFont>();
        // The cast drops any fraction, so a size of 12.5 would be compared as 12.
        EXPECT_EQ(font.pixelSize(), static_cast<int>(token.style.size)) << token.name;
        EXPECT_EQ(font.weight(), static_cast<QFont::Weight>(token.style.weight)) << token.name;
    }
}

TEST_P(ThemeTokens, BindingsFollowAnAppearanceChange) {
    const auto other = dark() ? ColorScheme::light : ColorScheme::dark;
    EXPECT_EQ(probe_->property("written").value<QColor>(),
              expected(AppColors::textPrimary, scheme()));
    // No event loop runs between this call and the next check, so the binding has to update before
    // `setMode` returns.
    theme_->setMode(dark() ? QStringLiteral("light") : QStringLiteral("dark"));
    EXPECT_EQ(probe_->property("written").value<QColor>(), expected(AppColors::textPrimary, other));
    EXPECT_EQ(call("color", QStringLiteral("surfaceBase")).value<QColor>(),
              expected(AppColors::surfaceBase, other));
}

INSTANTIATE_TEST_SUITE_P(Appearances, ThemeTokens, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace vorlo
