#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/Lists/ChipValue.hpp"
#include "app/Lists/ScanListValues.hpp"
#include "app/Lists/ScanRowListModel.hpp"
#include "app/Lists/SelectAllValue.hpp"
#include "core/Screens/DevTools/DeveloperToolsState.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class UserDefaults;
class VorloStore;

// The Developer Tools tab as QML sees it: the chips, the select-all control,
// the sort, what fills the list area, and one keyed list of tool rows,
// section headers, simulator and runtime rows, project cards with their
// artefact rows, and skeleton cards (`rowKind` tells them apart).
class DeveloperToolsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(QList<vorlo::ChipValue> chips READ chips NOTIFY changed)
    Q_PROPERTY(QString filter READ filter NOTIFY changed)
    Q_PROPERTY(vorlo::SelectAllValue selectAll READ selectAll NOTIFY changed)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT)
    Q_PROPERTY(QString sort READ sort NOTIFY changed)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed)
    Q_PROPERTY(bool showsControls READ showsControls NOTIFY changed)
    Q_PROPERTY(Content content READ content NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)
    Q_PROPERTY(QVariantMap placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(bool showsCleaningOverlay READ showsCleaningOverlay NOTIFY changed)
    Q_PROPERTY(int totalRowCount READ totalRowCount NOTIFY changed)
    Q_PROPERTY(QString lastScanHelp READ lastScanHelp CONSTANT)
    // The three safety badges' texts, which every project card makes room for.
    Q_PROPERTY(QStringList badgeTexts READ badgeTexts CONSTANT)
    Q_PROPERTY(QObject* rows READ rows CONSTANT)

  public:
    // What fills the list area.
    enum class Content { List, Scanning, NotScanned, EmptyFilter, NoData };
    Q_ENUM(Content)

    DeveloperToolsViewModel(VorloStore& store, UserDefaults& defaults,
                            DeveloperToolsState::Hooks hooks, QObject* parent = nullptr);

    QList<ChipValue> chips() const { return chips_; }
    QString filter() const { return filter_; }
    SelectAllValue selectAll() const { return selectAll_; }
    QVariantList sortOptions() const { return ScanListValues::sortOptions(); }
    QString sort() const { return sort_; }
    QString sortLabel() const { return sortLabel_; }
    bool showsControls() const { return showsControls_; }
    Content content() const { return content_; }
    QString emptyTitle() const { return emptyTitle_; }
    QString emptySubtitle() const { return emptySubtitle_; }
    QVariantMap placeholder() const { return placeholder_; }
    bool showsCleaningOverlay() const { return showsCleaningOverlay_; }
    int totalRowCount() const { return totalRowCount_; }
    QString lastScanHelp() const;
    QStringList badgeTexts() const;
    QObject* rows() { return &rows_; }
    ScanRowListModel& rowModel() { return rows_; }
    DeveloperToolsState& state() { return state_; }

    Q_INVOKABLE void selectFilter(const QString& raw);
    Q_INVOKABLE void selectSort(const QString& raw);
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void applyCheckFirstLink();
    // A result row (tool, simulator, runtime, artefact) by its row id.
    Q_INVOKABLE void toggleRow(const QString& id);
    Q_INVOKABLE void resetToAutomatic(const QString& id);
    // A project card by its row id.
    Q_INVOKABLE void toggleProjectSelection(const QString& id);
    Q_INVOKABLE void toggleProjectExpanded(const QString& id);
    // The menu of a row or a card, built now.
    Q_INVOKABLE QVariantList menuEntries(const QString& id);
    Q_INVOKABLE void triggerMenuEntry(const QVariantList& path);
    // The row's or card's accessibility actions, as its menu entries do.
    Q_INVOKABLE void excludeFromScans(const QString& id);
    Q_INVOKABLE void showInFinder(const QString& id);
    Q_INVOKABLE void copyPath(const QString& id);

    // Re-reads the store and the settings (the store's change signal calls it).
    void refresh();

  signals:
    void changed();
    // A completed scan asks the list to show this row at its top.
    void scrollRequested(int index);

  private:
    const ScanResultRowState* rowState(const QString& id) const;
    struct Card {
        std::string groupID;
        bool isFromLastScan = false;
    };
    const Card* card(const QString& id) const;

    VorloStore& store_;
    DeveloperToolsState state_;
    ScanRowListModel rows_;
    std::map<QString, ScanResultRowState> rowStates_;
    std::map<QString, Card> cards_;
    ScanListValues::RowMenu menu_;
    std::optional<SafeFirstSelectAll<DeveloperSelectAllKey>> selectAllModel_;
    QList<ChipValue> chips_;
    QString filter_;
    SelectAllValue selectAll_;
    QString sort_;
    QString sortLabel_;
    bool showsControls_ = false;
    Content content_{};
    QString emptyTitle_;
    QString emptySubtitle_;
    QVariantMap placeholder_;
    bool showsCleaningOverlay_ = false;
    int totalRowCount_ = 0;
    VorloStore::ScanPhase lastPhase_ = VorloStore::ScanPhase::idle;
    Subscription storeToken_;
    Subscription filterToken_;
    Subscription sortToken_;
};

}  // namespace vorlo
