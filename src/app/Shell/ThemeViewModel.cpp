/*
 * Turns the theme tables into values QML can bind to. The constructor fills the fonts once, then
 * subscribes to the desktop's scheme and the appearance setting; both lead to refresh(), which
 * resolves light or dark, rewrites the three colour gadgets and emits `changed`. The remaining
 * methods convert single lookups on request. provide() must run on an engine before QML first uses
 * the singleton, because create() just returns what provide() stored there.
 */
#include "app/Shell/ThemeViewModel.hpp"

#include <QColor>
#include <QMetaObject>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlEngine>
#include <string_view>

#include "app/Shell/RendererChoice.hpp"
#include "app/Shell/SettingRefresh.hpp"
#include "core/Screens/Shell/AppBadge.hpp"
#include "core/Theme/AppColors.hpp"
#include "core/Theme/AppStyle.hpp"
#include "core/Theme/SystemSymbols.hpp"
#include "platform/Log/Log.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {
namespace {

const Log::Logger themeLogger{"local.glimbrook.vavez.orvell.app", "theme"};

// Unpacks 0xRRGGBB by shifting and masking: 0x336699 gives 51, 102, 153. The alpha comes from the
// pair, so it is the same in both schemes.
QColor schemeColor(const ColorPair& pair, ColorScheme scheme) {
    const auto rgb = pair.resolved(scheme);
    QColor color(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                 static_cast<int>(rgb & 0xFF));
    color.setAlphaF(static_cast<float>(pair.alpha));
    return color;
}

// Sets the property `name` of a palette gadget; a table entry the gadget does
// not declare is logged and left out.
template <typename Gadget>
void setNamed(Gadget& gadget, std::string_view name, const QVariant& value) {
    // A string_view need not end in a null character, which indexOfProperty requires; the
    // QByteArray copy adds one.
    const QByteArray key(name.data(), static_cast<qsizetype>(name.size()));
    const int index = Gadget::staticMetaObject.indexOfProperty(key.constData());
    // The index test comes first so that property() is not asked for -1. A write also fails when
    // the value cannot be converted to the property's type.
    if (index < 0 || !Gadget::staticMetaObject.property(index).writeOnGadget(&gadget, value)) {
        themeLogger.error("the theme has no token " + std::string(name));
    }
}

QFont toFont(const AppStyle::TextStyle& style) {
    QFont font(style.design == AppStyle::FontDesign::monospaced ? QStringLiteral("monospace")
                                                                : QStringLiteral("Inter"));
    if (style.design == AppStyle::FontDesign::monospaced) {
        font.setStyleHint(QFont::Monospace);
    }
    // Pixel sizes are whole numbers here, so a fraction is dropped: 13.5 becomes 13.
    font.setPixelSize(static_cast<int>(style.size));
    font.setWeight(static_cast<QFont::Weight>(style.weight));
    return font;
}

}  // namespace

ThemeViewModel::ThemeViewModel(UserDefaults& defaults, SystemColorScheme& system, QObject* parent)
    : QObject(parent), defaults_(defaults) {
    for (const auto& token : AppStyle::Typography::all()) {
        setNamed(fonts_, token.name, toFont(token.style));
    }
    desktop_ = system.current();
    // The QPointer turns null once this object is destroyed, so a late callback does nothing.
    QPointer<ThemeViewModel> self(this);
    desktopToken_ = system.observe([self](DesktopColorScheme scheme) {
        if (self) {
            // Stored before refresh(), which reads desktop_.
            self->desktop_ = scheme;
            self->refresh();
        }
    });
    settingToken_ = refreshOnSettingChange(defaults, std::string(Appearance::settingKey), this,
                                           &ThemeViewModel::refresh);
    // Fills the colours before anyone can read them; desktop_ must already be set.
    refresh();
}

QString ThemeViewModel::mode() const {
    return QString::fromStdString(Appearance::windowSetting(defaults_));
}

bool ThemeViewModel::drawsBlur() const {
    return RendererChoice::drawsShaderEffects();
}

void ThemeViewModel::setMode(const QString& mode) {
    // The text is stored as given. One that names no mode is treated as "system" when refresh()
    // reads it back.
    defaults_.setString(std::string(Appearance::settingKey), mode.toStdString());
    refresh();
}

void ThemeViewModel::refresh() {
    const AppearanceMode mode = Appearance::modeOrSystem(Appearance::windowSetting(defaults_));
    // No preference counts as light; this matters when the mode leaves the choice to the desktop.
    const ColorScheme system =
        desktop_ == DesktopColorScheme::preferDark ? ColorScheme::dark : ColorScheme::light;
    scheme_ = Appearance::resolvedColorScheme(mode, system);

    for (const auto& entry : AppColors::palette()) {
        setNamed(colors_, entry.name, schemeColor(entry.color, scheme_));
    }
    for (const auto& entry : AppColors::chartPalette()) {
        setNamed(chart_, entry.name, schemeColor(entry.color, scheme_));
    }
    for (const auto& gradient : AppColors::gradients()) {
        // Built anew for each gradient and written whole, so stops from the previous scheme do not
        // linger and the table's order is kept.
        QList<QColor> stops;
        for (const auto& stop : gradient.stops) {
            stops.append(schemeColor(stop, scheme_));
        }
        setNamed(gradients_, gradient.name, QVariant::fromValue(stops));
    }
    // Emitted last: bindings re-read dark, colors, chart and gradients on this signal and must
    // find them all in the new scheme.
    emit changed();
}

QString ThemeViewModel::glyph(const QString& systemName) const {
    const std::string name = systemName.toStdString();
    if (name.empty()) {
        // No symbol asked for (a busy button, a row without one): nothing to draw.
        return {};
    }
    if (auto glyph = SystemSymbols::materialGlyph(name)) {
        return QString::fromUtf8(glyph->data(), static_cast<int>(glyph->size()));
    }
    themeLogger.error("no glyph for the symbol " + name);
    return {};
}

QFont ThemeViewModel::numbersFont(const QString& token) const {
    for (const auto& entry : AppStyle::Typography::all()) {
        if (token.toStdString() == entry.name) {
            return toFont(entry.style.numbers());
        }
    }
    // An unknown token gets the plain body font, without the numbers variant.
    return bodyFont();
}

QVariantList ThemeViewModel::figureRuns(const QString& text) const {
    QVariantList runs;
    for (const auto& run : AppStyle::figureRuns(text.toStdString())) {
        runs.append(QVariantMap{{QStringLiteral("text"), QString::fromStdString(run.text)},
                                {QStringLiteral("figure"), run.isFigure}});
    }
    return runs;
}

QFont ThemeViewModel::bodyFont() {
    return toFont(AppStyle::Typography::body);
}

QVariantMap ThemeViewModel::badgeStyle(const QString& tone, bool dark) const {
    static const std::vector<std::pair<QString, AppBadge::Tone>> tones = {
        {QStringLiteral("accent"), AppBadge::Tone::accent},
        {QStringLiteral("safe"), AppBadge::Tone::safe},
        {QStringLiteral("warning"), AppBadge::Tone::warning},
        {QStringLiteral("danger"), AppBadge::Tone::danger},
    };
    // Neutral is the starting value, which is why the table has no row for it.
    auto named = AppBadge::Tone::neutral;
    for (const auto& [name, value] : tones) {
        if (name == tone) {
            named = value;
        }
    }
    const auto colors = AppBadge::colors(named);
    const auto scheme = dark ? ColorScheme::dark : ColorScheme::light;
    return {{QStringLiteral("text"), schemeColor(colors.text, scheme)},
            {QStringLiteral("fill"), schemeColor(colors.fill, scheme)},
            {QStringLiteral("border"), schemeColor(colors.border, scheme)}};
}

namespace {

// The dynamic property under which provide() leaves the theme and create() finds it, kept per
// engine.
constexpr const char* engineThemeProperty = "glimbrookTheme";

}  // namespace

void ThemeViewModel::provide(QQmlEngine& engine, ThemeViewModel& theme) {
    // Without this the QML engine would take ownership of the singleton and delete an object that
    // belongs to the caller.
    QQmlEngine::setObjectOwnership(&theme, QQmlEngine::CppOwnership);
    engine.setProperty(engineThemeProperty, QVariant::fromValue<QObject*>(&theme));
    engine.addImportPath(QStringLiteral("qrc:/qml"));
}

ThemeViewModel* ThemeViewModel::create(QQmlEngine* engine, QJSEngine*) {
    // Gives null when provide() has not run on this engine, since the missing property converts to
    // a null object.
    return qobject_cast<ThemeViewModel*>(engine->property(engineThemeProperty).value<QObject*>());
}

}  // namespace vorlo
