/*
 * Carries one whole snapshot of the overlay as plain data, with no logic and no signals of its
 * own. CleaningOutcomeViewModel starts each publish from a default value and, while it has a
 * state, replaces that with one filled by makeView. The initializers below are therefore what QML
 * reads when there is no state: flags false, numbers zero, texts and maps empty. A new entry needs
 * three things: a Q_PROPERTY, the member it names, and an assignment in makeView.
 */
#pragma once

#include <QtQml/qqml.h>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vorlo {

// What the cleaning-outcome overlay shows now, as QML reads it: the figure and
// progress, the completion lines, the outcome header, where the administrator
// panel goes (`panelPlace`: "header", "results", "footer" or ""), the failure
// card, the notes, the footer's buttons and the support lines. `headerKind`
// ("figure", "administrator", "failed", "keptForSafety", "nothingToClean") is
// empty while there is no overlay. `spokenTitle` and `spokenLines` are what a
// screen reader hears of it as the focus enters: the headline and the lines
// the screen settles on, in their order.
class CleaningOutcomeOverlayValue {
    // A gadget has properties but cannot emit signals, so the properties here have no NOTIFY. QML
    // learns of new values when the object that owns the snapshot announces a change.
    Q_GADGET
    QML_VALUE_TYPE(cleaningOutcomeOverlayValue)
    Q_PROPERTY(bool isComplete MEMBER isComplete)
    Q_PROPERTY(QString headerKind MEMBER headerKind)
    Q_PROPERTY(bool reduceMotion MEMBER reduceMotion)
    Q_PROPERTY(double displayedBytes MEMBER displayedBytes)
    Q_PROPERTY(double displayedFraction MEMBER displayedFraction)
    Q_PROPERTY(QString subtitleText MEMBER subtitleText)
    Q_PROPERTY(QString currentItemText MEMBER currentItemText)
    Q_PROPERTY(QString progressLabel MEMBER progressLabel)
    Q_PROPERTY(bool progressGroupVisible MEMBER progressGroupVisible)
    Q_PROPERTY(bool checkmarkVisible MEMBER checkmarkVisible)
    Q_PROPERTY(double checkmarkScale MEMBER checkmarkScale)
    Q_PROPERTY(double checkmarkProgress MEMBER checkmarkProgress)
    Q_PROPERTY(bool completionLinesVisible MEMBER completionLinesVisible)
    Q_PROPERTY(QString itemsCleanedLine MEMBER itemsCleanedLine)
    Q_PROPERTY(QString comparisonSymbol MEMBER comparisonSymbol)
    Q_PROPERTY(QString comparisonLabel MEMBER comparisonLabel)
    Q_PROPERTY(bool showsTimeTagline MEMBER showsTimeTagline)
    Q_PROPERTY(QString timeText MEMBER timeText)
    Q_PROPERTY(bool isFastClean MEMBER isFastClean)
    Q_PROPERTY(int boltFlashToken MEMBER boltFlashToken)
    Q_PROPERTY(bool showsConfetti MEMBER showsConfetti)
    Q_PROPERTY(QString outcomeTitle MEMBER outcomeTitle)
    Q_PROPERTY(QString outcomeSubtitle MEMBER outcomeSubtitle)
    Q_PROPERTY(QString outcomeNote MEMBER outcomeNote)
    Q_PROPERTY(QString outcomeBadge MEMBER outcomeBadge)
    Q_PROPERTY(bool completionHeaderShown MEMBER completionHeaderShown)
    Q_PROPERTY(bool headerAnchoredToTop MEMBER headerAnchoredToTop)
    Q_PROPERTY(bool showsResultsBlock MEMBER showsResultsBlock)
    Q_PROPERTY(QVariantMap panel MEMBER panel)
    Q_PROPERTY(QString panelPlace MEMBER panelPlace)
    Q_PROPERTY(QVariantMap card MEMBER card)
    Q_PROPERTY(bool showsCard MEMBER showsCard)
    Q_PROPERTY(bool footerVisible MEMBER footerVisible)
    Q_PROPERTY(bool reservesTrashDisclaimer MEMBER reservesTrashDisclaimer)
    Q_PROPERTY(bool showsOwnershipWarning MEMBER showsOwnershipWarning)
    Q_PROPERTY(QStringList notes MEMBER notes)
    Q_PROPERTY(bool hasFooterAction MEMBER hasFooterAction)
    Q_PROPERTY(QString footerActionTitle MEMBER footerActionTitle)
    Q_PROPERTY(bool footerActionEnabled MEMBER footerActionEnabled)
    Q_PROPERTY(bool anyRetryRunning MEMBER anyRetryRunning)
    Q_PROPERTY(QString doneTitle MEMBER doneTitle)
    Q_PROPERTY(bool doneEnabled MEMBER doneEnabled)
    Q_PROPERTY(bool showsSupportCard MEMBER showsSupportCard)
    Q_PROPERTY(QString supportCardText MEMBER supportCardText)
    Q_PROPERTY(QString supportCallToAction MEMBER supportCallToAction)
    Q_PROPERTY(bool showsSupportFooterLink MEMBER showsSupportFooterLink)
    Q_PROPERTY(QString supportPrefix MEMBER supportPrefix)
    Q_PROPERTY(QString supportLinkText MEMBER supportLinkText)
    Q_PROPERTY(bool supportLinkOpened MEMBER supportLinkOpened)
    Q_PROPERTY(double totalBytes MEMBER totalBytes)
    Q_PROPERTY(QString spokenTitle MEMBER spokenTitle)
    Q_PROPERTY(QString spokenLines MEMBER spokenLines)

  public:
    bool isComplete = false;
    QString headerKind;
    bool reduceMotion = false;
    // Byte counts are doubles because a QML int has 32 bits: 5,000,000,000 bytes would not fit
    // below its limit of 2,147,483,647, while a double holds whole numbers exactly up to 2^53.
    double displayedBytes = 0;
    double displayedFraction = 0;
    QString subtitleText;
    QString currentItemText;
    QString progressLabel;
    bool progressGroupVisible = false;
    bool checkmarkVisible = false;
    double checkmarkScale = 0;
    double checkmarkProgress = 0;
    bool completionLinesVisible = false;
    // Empty when the state has no such line to give.
    QString itemsCleanedLine;
    // The symbol and the label come from the same optional comparison, so without one both are
    // empty.
    QString comparisonSymbol;
    QString comparisonLabel;
    bool showsTimeTagline = false;
    QString timeText;
    bool isFastClean = false;
    int boltFlashToken = 0;
    bool showsConfetti = false;
    // The title, subtitle, note and badge are filled from one optional header and are all empty
    // without it. The note can also be empty on its own.
    QString outcomeTitle;
    QString outcomeSubtitle;
    QString outcomeNote;
    QString outcomeBadge;
    bool completionHeaderShown = false;
    bool headerAnchoredToTop = false;
    bool showsResultsBlock = false;
    // Filled only while the administrator panel is to be shown; otherwise an empty map, so keys
    // read from it are undefined.
    QVariantMap panel;
    QString panelPlace;
    QVariantMap card;
    // True only when the results block is shown and the card has at least one row.
    bool showsCard = false;
    bool footerVisible = false;
    bool reservesTrashDisclaimer = false;
    bool showsOwnershipWarning = false;
    QStringList notes;
    bool hasFooterAction = false;
    QString footerActionTitle;
    bool footerActionEnabled = false;
    bool anyRetryRunning = false;
    QString doneTitle;
    bool doneEnabled = false;
    bool showsSupportCard = false;
    QString supportCardText;
    QString supportCallToAction;
    bool showsSupportFooterLink = false;
    // The prefix and the link text come from one optional line and are both empty without it.
    QString supportPrefix;
    QString supportLinkText;
    bool supportLinkOpened = false;
    double totalBytes = 0;
    QString spokenTitle;
    QString spokenLines;

    // Compares every member in turn, so a member added above takes part without a change here.
    // Doubles are compared exactly: the smallest step of displayedFraction makes two snapshots
    // differ.
    friend bool operator==(const CleaningOutcomeOverlayValue&,
                           const CleaningOutcomeOverlayValue&) = default;
};

}  // namespace vorlo
