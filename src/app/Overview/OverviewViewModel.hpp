#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

#include "app/Overview/OverviewAppleIntelligenceRowViewModel.hpp"
#include "app/Overview/OverviewDrivesViewModel.hpp"
#include "app/Shell/CoalescedRefresh.hpp"
#include "core/Screens/Overview/OverviewState.hpp"
#include "core/StorageOverview/LocalSnapshot.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class AppEnvironment;

// The Overview page as QML sees it ("Overview"): its sections in order, the
// scan hero, the disk figures, segments and bubbles with their hover and
// selection, the category, rest-of-disk and system-data rows, the footnotes,
// and the two confirmations it asks (removing snapshots, cleaning the safe items).
class OverviewViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(bool storageFirst READ storageFirst WRITE setStorageFirst NOTIFY changed)
    Q_PROPERTY(QStringList sections READ sections NOTIFY changed)
    Q_PROPERTY(bool heroScanning READ heroScanning NOTIFY changed)
    Q_PROPERTY(QStringList heroAppPaths READ heroAppPaths NOTIFY changed)
    Q_PROPERTY(bool diskKnown READ diskKnown NOTIFY changed)
    // The startup disk's used, total and free space as text.
    Q_PROPERTY(QString diskUsed READ diskUsed NOTIFY changed)
    Q_PROPERTY(QString diskTotal READ diskTotal NOTIFY changed)
    Q_PROPERTY(QString diskFree READ diskFree NOTIFY changed)
    Q_PROPERTY(QVariantList segments READ segments NOTIFY changed)
    Q_PROPERTY(QVariantList filledSegments READ filledSegments NOTIFY changed)
    Q_PROPERTY(QString highlightedID READ highlightedID NOTIFY changed)
    Q_PROPERTY(QString selectedStorageID READ selectedStorageID NOTIFY changed)
    Q_PROPERTY(QVariantList categoryRows READ categoryRows NOTIFY changed)
    Q_PROPERTY(QVariantMap everythingElseRow READ everythingElseRow NOTIFY changed)
    // The Free row: its size and share as text, and whether the bar's free
    // segment under the pointer emphasizes it.
    Q_PROPERTY(QString freeRowSize READ freeRowSize NOTIFY changed)
    Q_PROPERTY(QString freeRowShare READ freeRowShare NOTIFY changed)
    Q_PROPERTY(bool freeRowEmphasized READ freeRowEmphasized NOTIFY changed)
    // The blocks the file system keeps back, a row of their own when there are any.
    Q_PROPERTY(bool reservedRowShown READ reservedRowShown NOTIFY changed)
    Q_PROPERTY(QString reservedRowSize READ reservedRowSize NOTIFY changed)
    Q_PROPERTY(QString reservedRowShare READ reservedRowShare NOTIFY changed)
    Q_PROPERTY(bool reservedRowEmphasized READ reservedRowEmphasized NOTIFY changed)
    Q_PROPERTY(QVariantMap snapshotRow READ snapshotRow NOTIFY changed)
    Q_PROPERTY(QStringList footnotes READ footnotes NOTIFY changed)
    Q_PROPERTY(int snapshotPlanCount READ snapshotPlanCount NOTIFY changed)
    Q_PROPERTY(QString snapshotPlanTitle READ snapshotPlanTitle NOTIFY changed)
    Q_PROPERTY(QString snapshotInfo READ snapshotInfo CONSTANT)
    // The on-device model sets' row, shown only where the Mac has them.
    Q_PROPERTY(vorlo::OverviewAppleIntelligenceRowViewModel* modelsRow READ modelsRow CONSTANT)
    Q_PROPERTY(bool modelsRowShown READ modelsRowShown NOTIFY changed)
    Q_PROPERTY(bool snapshotRowShown READ snapshotRowShown NOTIFY changed)
    // Whether the system-data card has a row to hold.
    Q_PROPERTY(bool systemDataShown READ systemDataShown NOTIFY changed)
    // The "Other Drives" card.
    Q_PROPERTY(QObject* drives READ drives CONSTANT)
    // While the page is covered (by a clean's overlay) the store's changes
    // only mark it out of date; it catches up once when uncovered.
    Q_PROPERTY(bool covered READ covered WRITE setCovered NOTIFY coveredChanged)

  public:
    explicit OverviewViewModel(AppEnvironment& environment, QObject* parent = nullptr);
    ~OverviewViewModel() override;

    bool storageFirst() const { return state_.storageFirst(); }
    void setStorageFirst(bool storageFirst);
    QStringList sections() const { return sections_; }
    bool heroScanning() const { return heroScanning_; }
    QStringList heroAppPaths() const { return heroAppPaths_; }
    bool diskKnown() const { return breakdown_.totalBytes >= 1; }
    QString diskUsed() const;
    QString diskTotal() const;
    QString diskFree() const;
    QVariantList segments() const { return segmentList(false); }
    QVariantList filledSegments() const { return segmentList(true); }
    QString highlightedID() const;
    QString selectedStorageID() const;
    QVariantList categoryRows() const { return categoryRows_; }
    QVariantMap everythingElseRow() const { return everythingElseRow_; }
    QString freeRowSize() const;
    QString freeRowShare() const;
    bool freeRowEmphasized() const;
    bool reservedRowShown() const;
    QString reservedRowSize() const;
    QString reservedRowShare() const;
    bool reservedRowEmphasized() const;
    QVariantMap snapshotRow() const { return snapshotRow_; }
    QStringList footnotes() const { return footnotes_; }
    int snapshotPlanCount() const { return static_cast<int>(snapshotPlan_.size()); }
    QString snapshotPlanTitle() const;
    QString snapshotInfo() const;
    const OverviewState& state() const { return state_; }
    OverviewAppleIntelligenceRowViewModel* modelsRow() { return &modelsRow_; }
    bool modelsRowShown() const { return modelsRowShown_; }
    bool snapshotRowShown() const { return snapshotRowShown_; }
    bool systemDataShown() const { return snapshotRowShown_ || modelsRowShown_; }
    OverviewDrivesViewModel* drives() { return &drives_; }

    Q_INVOKABLE void scanEverything();
    // The pointer over a bubble or a bar segment; empty when it left.
    Q_INVOKABLE void hover(const QString& id);
    // The pointer at `x` over a bar `width` wide of all (or only the filled) segments.
    Q_INVOKABLE void hoverBar(double x, double width, bool filledOnly);
    // [{id, x, width, color, opacity}] of a bar `width` wide.
    Q_INVOKABLE QVariantList barPlacements(double width, bool filledOnly) const;
    Q_INVOKABLE QString barLabel(bool filledOnly) const;
    Q_INVOKABLE void selectSegment(const QString& id);
    Q_INVOKABLE void openCategory(const QString& id);
    Q_INVOKABLE void scanCategory(const QString& id);
    Q_INVOKABLE void changeFilter();
    Q_INVOKABLE void openEverythingElse();
    // Snapshots: a plan of what is removable now, then confirm or cancel.
    Q_INVOKABLE void planSnapshotRemoval();
    Q_INVOKABLE void cancelSnapshotRemoval();
    Q_INVOKABLE void confirmSnapshotRemoval();
    Q_INVOKABLE void openDiskUtility();
    // The clean-safe question: {title, detail, rows: [{id, name, symbol, tileColor, safeText,
    // ofText}]}.
    Q_INVOKABLE QVariantMap cleanSafeConfirmation();
    Q_INVOKABLE void confirmSafeClean(bool reduceMotion);
    Q_INVOKABLE void reviewCategory(const QString& id);
    // Re-reads the local snapshots and the model sets (when the page comes
    // on screen, and when the app becomes active).
    Q_INVOKABLE void refreshReadings();

    void refresh();
    bool covered() const { return covered_; }
    void setCovered(bool covered);

  signals:
    void changed();
    void coveredChanged();

  private:
    QVariantList segmentList(bool filledOnly) const;
    void requestRefresh();

    AppEnvironment& environment_;
    OverviewState state_;
    OverviewBreakdown breakdown_;
    QStringList sections_;
    bool heroScanning_ = false;
    QStringList heroAppPaths_;
    QVariantList categoryRows_;
    QVariantMap everythingElseRow_;
    QVariantMap snapshotRow_;
    QStringList footnotes_;
    std::vector<LocalSnapshot> snapshotPlan_;
    OverviewAppleIntelligenceRowViewModel modelsRow_;
    OverviewDrivesViewModel drives_;
    bool modelsRowShown_ = false;
    bool snapshotRowShown_ = false;
    bool covered_ = false;
    bool outOfDate_ = false;
    TaskScope readings_;
    CoalescedRefresh coalesced_;
    QTimer tick_;
    Subscription storeToken_;
    Subscription snapshotToken_;
    Subscription diskToken_;
    Subscription trashToken_;
    Subscription modelSetsToken_;
};

}  // namespace vorlo
