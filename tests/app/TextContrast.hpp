#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QQuickItem>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// Whether the texts a screen draws can be read: each against the colour that
// lies behind it, as WCAG counts contrast.

namespace vorlo::testing {

// The contrast of two colours as WCAG counts it (1 to 21).
inline double contrast(const QColor& a, const QColor& b) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor& c) {
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double one = luminance(a);
    const double other = luminance(b);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}
// The colour of the nearest opaque rectangle behind `item`: an enclosing one,
// or the background of an enclosing control or pop-up.
inline QColor colourBehind(QQuickItem* item) {
    const auto opaque = [](QQuickItem* candidate) {
        if (candidate == nullptr || !candidate->inherits("QQuickRectangle")) {
            return QColor();
        }
        const QColor colour = candidate->property("color").value<QColor>();
        return colour.alphaF() > 0.5 ? colour : QColor();
    };
    for (QQuickItem* above = item->parentItem(); above != nullptr; above = above->parentItem()) {
        if (QColor colour = opaque(above); colour.isValid()) {
            return colour;
        }
        if (QColor colour = opaque(above->property("background").value<QQuickItem*>());
            colour.isValid()) {
            return colour;
        }
    }
    return QColor();
}
// Every shown, fully opaque text under `root` (at least `atLeast` of them)
// reads at a contrast of at least 4.5 against what lies behind it.
inline void expectReadableTexts(QQuickItem* root, const char* mode, int atLeast = 5) {
    ASSERT_NE(root, nullptr);
    int checked = 0;
    std::vector<QQuickItem*> items;
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        items.push_back(item);
        for (QQuickItem* child : item->childItems()) {
            collect(child);
        }
    };
    collect(root);
    for (QQuickItem* item : items) {
        if (!item->inherits("QQuickText") || !item->isVisible() ||
            item->property("text").toString().isEmpty()) {
            continue;
        }
        double opacity = 1;
        for (QQuickItem* above = item; above != nullptr; above = above->parentItem()) {
            opacity *= above->opacity();
        }
        if (opacity < 0.99) {
            continue;  // a disabled control, drawn faint on purpose
        }
        const QColor behind = colourBehind(item);
        ASSERT_TRUE(behind.isValid()) << item->property("text").toString().toStdString();
        EXPECT_GE(contrast(item->property("color").value<QColor>(), behind), 4.5)
            << mode << ": " << item->property("text").toString().toStdString() << " "
            << item->property("color").value<QColor>().name().toStdString() << " on "
            << behind.name().toStdString();
        ++checked;
    }
    EXPECT_GE(checked, atLeast) << mode;
}

}  // namespace vorlo::testing
