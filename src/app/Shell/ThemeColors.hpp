/*
 * Carries the general palette to QML as one value: a member per token, reachable from C++ by field
 * and from the meta-object by name. ThemeViewModel::refresh() overwrites the members from the
 * palette table whenever light or dark may have changed, and colors() returns a copy. The object
 * holds resolved colours for one appearance and knows nothing of the other.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>

namespace vorlo {

// The palette in the current appearance, one colour per token, as QML reads
// `Theme.colors.<token>`. Filled by name from the palette table.
class ThemeColors {
    // Q_GADGET supplies the staticMetaObject that setNamed searches, without making this a
    // QObject, so it can still be copied. The properties have no notify signal of their own:
    // bindings update through `changed` on the view model's `colors` property.
    Q_GADGET
    QML_VALUE_TYPE(themeColors)
    Q_PROPERTY(QColor textPrimary MEMBER textPrimary)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary)
    Q_PROPERTY(QColor textTertiary MEMBER textTertiary)
    Q_PROPERTY(QColor surfaceBase MEMBER surfaceBase)
    Q_PROPERTY(QColor browserCleanupSurface MEMBER browserCleanupSurface)
    Q_PROPERTY(QColor fileCleanupSurface MEMBER fileCleanupSurface)
    Q_PROPERTY(QColor surfaceCard MEMBER surfaceCard)
    Q_PROPERTY(QColor surfaceRaised MEMBER surfaceRaised)
    Q_PROPERTY(QColor surfaceCardHover MEMBER surfaceCardHover)
    Q_PROPERTY(QColor fillSecondary MEMBER fillSecondary)
    Q_PROPERTY(QColor fillSecondaryHover MEMBER fillSecondaryHover)
    Q_PROPERTY(QColor fillSecondaryPressed MEMBER fillSecondaryPressed)
    Q_PROPERTY(QColor borderSubtle MEMBER borderSubtle)
    Q_PROPERTY(QColor borderStrong MEMBER borderStrong)
    Q_PROPERTY(QColor actionPrimary MEMBER actionPrimary)
    Q_PROPERTY(QColor actionPrimaryHover MEMBER actionPrimaryHover)
    Q_PROPERTY(QColor actionPrimaryPressed MEMBER actionPrimaryPressed)
    Q_PROPERTY(QColor onActionPrimary MEMBER onActionPrimary)
    Q_PROPERTY(QColor actionDestructive MEMBER actionDestructive)
    Q_PROPERTY(QColor actionDestructiveHover MEMBER actionDestructiveHover)
    Q_PROPERTY(QColor actionDestructivePressed MEMBER actionDestructivePressed)
    Q_PROPERTY(QColor statusSafeText MEMBER statusSafeText)
    Q_PROPERTY(QColor statusSafeFill MEMBER statusSafeFill)
    Q_PROPERTY(QColor statusCheckText MEMBER statusCheckText)
    Q_PROPERTY(QColor statusCheckFill MEMBER statusCheckFill)
    Q_PROPERTY(QColor statusDangerText MEMBER statusDangerText)
    Q_PROPERTY(QColor statusDangerFill MEMBER statusDangerFill)
    Q_PROPERTY(QColor statusUnsureText MEMBER statusUnsureText)
    Q_PROPERTY(QColor statusUnsureFill MEMBER statusUnsureFill)
    Q_PROPERTY(QColor scrim MEMBER scrim)
    Q_PROPERTY(QColor accentCelebrate MEMBER accentCelebrate)
    Q_PROPERTY(QColor controlAccent MEMBER controlAccent)

  public:
    // A new token needs a member here, a Q_PROPERTY above and a palette entry, all with the same
    // name. The match is made at run time, so a mismatch still compiles; the entry is then logged
    // and the member keeps its earlier value.
    QColor textPrimary;
    QColor textSecondary;
    QColor textTertiary;
    QColor surfaceBase;
    QColor browserCleanupSurface;
    QColor fileCleanupSurface;
    QColor surfaceCard;
    QColor surfaceRaised;
    QColor surfaceCardHover;
    QColor fillSecondary;
    QColor fillSecondaryHover;
    QColor fillSecondaryPressed;
    QColor borderSubtle;
    QColor borderStrong;
    QColor actionPrimary;
    QColor actionPrimaryHover;
    QColor actionPrimaryPressed;
    QColor onActionPrimary;
    QColor actionDestructive;
    QColor actionDestructiveHover;
    QColor actionDestructivePressed;
    QColor statusSafeText;
    QColor statusSafeFill;
    QColor statusCheckText;
    QColor statusCheckFill;
    QColor statusDangerText;
    QColor statusDangerFill;
    QColor statusUnsureText;
    QColor statusUnsureFill;
    // Transparency travels inside the QColor, since schemeColor sets the alpha from the table's
    // pair.
    QColor scrim;
    QColor accentCelebrate;
    QColor controlAccent;

    // Defaulted, so a member added above joins the comparison by itself.
    friend bool operator==(const ThemeColors&, const ThemeColors&) = default;
};

}  // namespace vorlo
