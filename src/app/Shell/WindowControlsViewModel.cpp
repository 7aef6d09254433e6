/*
 * Answers the questions QML's shared controls ask about motion, dropdown placement, option rows
 * and removal labels. Most methods convert Qt types to standard ones, call the layout or label
 * code in core and convert the result back, keeping no state. The exception is the reduced-motion
 * flag, read at construction, updated by a subscription and used by ringAngle(). An engine gets
 * its instance from provide(), or from create() when none was given.
 */
#include "app/Shell/WindowControlsViewModel.hpp"

#include <QQmlEngine>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Screens/Shell/ActionLabels.hpp"
#include "core/Screens/Shell/DropdownLayout.hpp"
#include "core/Screens/Shell/ScanWaitStatus.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/SystemMotion/SystemMotion.hpp"

namespace vorlo {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

constexpr const char* engineControlsProperty = "glimbrookWindowControls";

}  // namespace

WindowControlsViewModel::WindowControlsViewModel(SystemMotion& motion, QObject* parent)
    : QObject(parent), reduceMotion_(motion.reducesMotion()) {
    motionToken_ = motion.observe([this](bool reduces) {
        // Repeated reports of the same value emit nothing, so bindings are not re-evaluated for
        // them.
        if (reduces != reduceMotion_) {
            reduceMotion_ = reduces;
            emit reduceMotionChanged();
        }
    });
}

void WindowControlsViewModel::provide(QQmlEngine& engine, WindowControlsViewModel& controls) {
    // Keeps the engine from deleting an object the caller owns.
    QQmlEngine::setObjectOwnership(&controls, QQmlEngine::CppOwnership);
    engine.setProperty(engineControlsProperty, QVariant::fromValue<QObject*>(&controls));
}

WindowControlsViewModel* WindowControlsViewModel::create(QQmlEngine* engine, QJSEngine*) {
    if (auto* given = qobject_cast<WindowControlsViewModel*>(
            engine->property(engineControlsProperty).value<QObject*>())) {
        return given;
    }
    // Made without a parent and without CppOwnership, so the engine owns this one and deletes it
    // with itself.
    return new WindowControlsViewModel(SystemMotion::live());
}

double WindowControlsViewModel::ringAngle(double seconds) const {
    return ScanningRing::angle(seconds, reduceMotion());
}

// Flips the y axis on the way in and on the way out. In a window 600 high, a trigger at y 100 and
// 30 high has its bottom edge at 600 - 100 - 30 = 470. If a panel 120 high is placed with its
// origin at 350, its top touches that edge, and 600 - 350 - 120 = 130 is its top in window
// coordinates, just under the trigger.
QPointF WindowControlsViewModel::dropdownOrigin(double anchorX, double anchorY, double anchorWidth,
                                                double anchorHeight, double windowWidth,
                                                double windowHeight, double panelWidth,
                                                double panelHeight) const {
    // The panel lies inside the window, so the window's area is its visible
    // frame; the placement works with the origin at the bottom-left.
    const DropdownLayout::Rect anchor{anchorX, windowHeight - anchorY - anchorHeight, anchorWidth,
                                      anchorHeight};
    const DropdownLayout::Rect visible{0, 0, windowWidth, windowHeight};
    const auto origin = DropdownLayout::origin(anchor, visible, panelWidth, panelHeight);
    return {origin.x, windowHeight - origin.y - panelHeight};
}

double WindowControlsViewModel::dropdownWidth(const QVariantList& labelWidths,
                                              double triggerWidth) const {
    std::vector<double> widths;
    for (const auto& width : labelWidths) {
        // A value that is not a number converts to 0.
        widths.push_back(width.toDouble());
    }
    return DropdownLayout::popupWidth(widths, triggerWidth);
}

QVariantList WindowControlsViewModel::dropdownRows(const QStringList& labels, int selection,
                                                   const QVariantList& enabled) const {
    std::vector<std::string> texts;
    for (const auto& label : labels) {
        texts.push_back(label.toStdString());
    }
    std::vector<bool> flags;
    for (const auto& flag : enabled) {
        flags.push_back(flag.toBool());
    }
    std::optional<std::size_t> selected;
    // A negative selection means no row is chosen. It must be caught before the cast, which would
    // turn -1 into a huge index.
    if (selection >= 0) {
        selected = static_cast<std::size_t>(selection);
    }
    QVariantList rows;
    for (const auto& row : DropdownLayout::optionRows(texts, selected, flags)) {
        rows.append(QVariantMap{{QStringLiteral("label"), qs(row.label)},
                                {QStringLiteral("selected"), row.isSelected},
                                {QStringLiteral("enabled"), row.isEnabled},
                                {QStringLiteral("hint"), qs(row.hint)}});
    }
    return rows;
}

QVariantMap WindowControlsViewModel::deleteActionLabel(const QString& inactiveTitle,
                                                       const QString& activeTitle,
                                                       int selectedCount,
                                                       double selectedBytes) const {
    const std::string inactive = inactiveTitle.toStdString();
    const std::string active = activeTitle.toStdString();
    std::optional<std::int64_t> bytes;
    // Zero is a known size and is passed on; a negative one leaves `bytes` empty. The cast drops
    // any fraction.
    if (selectedBytes >= 0) {
        bytes = static_cast<std::int64_t>(selectedBytes);
    }
    namespace Label = AnimatedDeleteActionLabel;
    const auto suffix = Label::selectionSuffix(selectedCount, bytes);
    // The "size" entry dereferences `bytes` whenever there is a suffix, so it relies on
    // selectionSuffix returning none for an unknown size. Without a suffix both texts are empty
    // strings.
    return {{QStringLiteral("title"), qs(Label::title(inactive, active, selectedCount))},
            {QStringLiteral("suffix"), qs(suffix.value_or(""))},
            // The figure of the suffix alone, which rolls as the selection grows.
            {QStringLiteral("size"), qs(suffix ? formatBytes(*bytes) : std::string())},
            {QStringLiteral("spoken"),
             qs(Label::accessibilityTitle(inactive, active, selectedCount, bytes))}};
}

}  // namespace vorlo
