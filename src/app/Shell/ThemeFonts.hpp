/*
 * Holds the text styles as ready-made fonts for QML. ThemeViewModel fills it once in its
 * constructor and exposes it as a CONSTANT property, so unlike the palettes it does not follow
 * light and dark, and a later change would not reach bindings.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QFont>

namespace vorlo {

// The type scale, one font per token, as QML reads `Theme.fonts.<token>`.
// Filled by name from the typography table.
class ThemeFonts {
    Q_GADGET
    QML_VALUE_TYPE(themeFonts)
    Q_PROPERTY(QFont display MEMBER display)
    Q_PROPERTY(QFont displaySmall MEMBER displaySmall)
    Q_PROPERTY(QFont title MEMBER title)
    Q_PROPERTY(QFont pageTitle MEMBER pageTitle)
    Q_PROPERTY(QFont sectionTitle MEMBER sectionTitle)
    Q_PROPERTY(QFont headline MEMBER headline)
    Q_PROPERTY(QFont body MEMBER body)
    Q_PROPERTY(QFont rowTitle MEMBER rowTitle)
    Q_PROPERTY(QFont callout MEMBER callout)
    Q_PROPERTY(QFont metadata MEMBER metadata)
    Q_PROPERTY(QFont metadataEmphasis MEMBER metadataEmphasis)
    Q_PROPERTY(QFont micro MEMBER micro)
    Q_PROPERTY(QFont iconLabel MEMBER iconLabel)

  public:
    // Until it is written by name, a member is a default QFont, which stands for the application's
    // default font.
    QFont display;
    QFont displaySmall;
    QFont title;
    QFont pageTitle;
    QFont sectionTitle;
    QFont headline;
    QFont body;
    QFont rowTitle;
    QFont callout;
    QFont metadata;
    QFont metadataEmphasis;
    QFont micro;
    QFont iconLabel;

    friend bool operator==(const ThemeFonts&, const ThemeFonts&) = default;
};

}  // namespace vorlo
