#pragma once

#include <QtQml/qqmlregistration.h>
#include <QFont>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

#include "app/Shell/ThemeChartColors.hpp"
#include "app/Shell/ThemeColors.hpp"
#include "app/Shell/ThemeFonts.hpp"
#include "app/Shell/ThemeGradients.hpp"

class QJSEngine;
class QQmlEngine;

#include "core/Theme/AppearanceMode.hpp"
#include "platform/Subscription/Subscription.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"

namespace vorlo {

class UserDefaults;

// The palette, type scale and symbols, as one QML singleton ("Theme"). Light
// or dark follows the "appearance.mode" setting and, for "system" (or a text
// that names no mode), the desktop's colour scheme, both live.
class ThemeViewModel final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(vorlo::ThemeColors colors READ colors NOTIFY changed)
    Q_PROPERTY(vorlo::ThemeChartColors chart READ chart NOTIFY changed)
    Q_PROPERTY(vorlo::ThemeGradients gradients READ gradients NOTIFY changed)
    Q_PROPERTY(vorlo::ThemeFonts fonts READ fonts CONSTANT)
    Q_PROPERTY(QString symbolFamily READ symbolFamily CONSTANT)
    // Whether blurs are drawn as shader effects; where not (the software
    // renderer), a view softens a picture by drawing it small and scaling it up.
    Q_PROPERTY(bool drawsBlur READ drawsBlur CONSTANT)

  public:
    ThemeViewModel(UserDefaults& defaults, SystemColorScheme& system, QObject* parent = nullptr);

    bool dark() const { return scheme_ == ColorScheme::dark; }
    QString mode() const;
    void setMode(const QString& mode);
    ThemeColors colors() const { return colors_; }
    ThemeChartColors chart() const { return chart_; }
    ThemeGradients gradients() const { return gradients_; }
    ThemeFonts fonts() const { return fonts_; }
    QString symbolFamily() const { return QStringLiteral("Material Icons"); }
    bool drawsBlur() const;

    // The Material Icons ligature of a system-symbol name; "" (and a log
    // line) for a name without one.
    Q_INVOKABLE QString glyph(const QString& systemName) const;
    // A type-scale token's font for figures (the rounded design).
    Q_INVOKABLE QFont numbersFont(const QString& token) const;
    // A sentence split into word and figure runs: [{text, figure}].
    Q_INVOKABLE QVariantList figureRuns(const QString& text) const;
    // A badge's colours {text, fill, border} in a tone ("neutral", "accent",
    // "safe", "warning", "danger"; anything else reads as neutral). `dark`
    // is passed so bindings follow the appearance.
    Q_INVOKABLE QVariantMap badgeStyle(const QString& tone, bool dark) const;

    // The application-wide font: the body style.
    static QFont bodyFont();

    // Makes `theme` the "Theme" singleton of the Glimbrook module in `engine`
    // (it stays owned by the caller and must outlive the engine's objects).
    // Every engine that shows views is given its theme here, so this is also
    // where it learns to find the module's own views: `import Glimbrook`
    // then reaches them by name from any folder.
    static void provide(QQmlEngine& engine, ThemeViewModel& theme);
    // The singleton's instance in `engine`: the one `provide` gave it.
    static ThemeViewModel* create(QQmlEngine* engine, QJSEngine*);

  signals:
    void changed();

  private:
    void refresh();

    UserDefaults& defaults_;
    ColorScheme scheme_ = ColorScheme::dark;
    DesktopColorScheme desktop_ = DesktopColorScheme::noPreference;
    ThemeColors colors_;
    ThemeChartColors chart_;
    ThemeGradients gradients_;
    ThemeFonts fonts_;
    Subscription settingToken_;
    Subscription desktopToken_;
};

}  // namespace vorlo
