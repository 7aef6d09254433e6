#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Lists/ChipValue.hpp"
#include "app/Lists/ListRowCache.hpp"
#include "app/Lists/ScanListValues.hpp"
#include "app/Lists/ScanRowListModel.hpp"
#include "app/Lists/SelectAllValue.hpp"
#include "core/Screens/AppCaches/AppCachesState.hpp"
#include "core/Screens/Lists/PacedRefresh.hpp"
#include "core/Screens/Lists/ScanResultRowState.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class UserDefaults;
class VorloStore;

// The App Caches tab as QML sees it: the chips, the select-all control, the
// sort, what fills the list area, and the rows as a model keyed by row id.
class AppCachesViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(QList<vorlo::ChipValue> chips READ chips NOTIFY changed)
    Q_PROPERTY(QString filter READ filter NOTIFY changed)
    Q_PROPERTY(vorlo::SelectAllValue selectAll READ selectAll NOTIFY changed)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT)
    Q_PROPERTY(QString sort READ sort NOTIFY changed)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed)
    Q_PROPERTY(Content content READ content NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)
    Q_PROPERTY(QString scanningLabel READ scanningLabel CONSTANT)
    Q_PROPERTY(bool showsCleaningOverlay READ showsCleaningOverlay NOTIFY changed)
    Q_PROPERTY(QString lastScanHelp READ lastScanHelp CONSTANT)
    Q_PROPERTY(QObject* rows READ rows CONSTANT)

  public:
    // What fills the list area.
    enum class Content { Results, Scanning, Empty, EmptyFilter };
    Q_ENUM(Content)

    AppCachesViewModel(VorloStore& store, UserDefaults& defaults, AppCachesState::Hooks hooks,
                       QObject* parent = nullptr);

    QList<ChipValue> chips() const { return chips_; }
    QString filter() const { return filter_; }
    SelectAllValue selectAll() const { return selectAll_; }
    QVariantList sortOptions() const;
    QString sort() const { return sort_; }
    QString sortLabel() const { return sortLabel_; }
    Content content() const { return content_; }
    QString emptyTitle() const { return emptyTitle_; }
    QString emptySubtitle() const { return emptySubtitle_; }
    QString scanningLabel() const;
    bool showsCleaningOverlay() const { return showsCleaningOverlay_; }
    QString lastScanHelp() const;
    QObject* rows() { return &rows_; }
    ScanRowListModel& rowModel() { return rows_; }
    AppCachesState& state() { return state_; }

    Q_INVOKABLE void selectFilter(const QString& raw);
    Q_INVOKABLE void selectSort(const QString& raw);
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void applyCheckFirstLink();
    Q_INVOKABLE void toggleRow(const QString& id);
    Q_INVOKABLE void resetToAutomatic(const QString& id);
    // The row's menu as [{title, separator, submenu: [...]}], built now.
    Q_INVOKABLE QVariantList menuEntries(const QString& id);
    // Runs the entry at this path of indices into the menu built last.
    Q_INVOKABLE void triggerMenuEntry(const QVariantList& path);
    // The row's accessibility actions, as its menu entries do.
    Q_INVOKABLE void excludeFromScans(const QString& id);
    Q_INVOKABLE void showInFinder(const QString& id);
    Q_INVOKABLE void copyPath(const QString& id);

    // Re-reads the store and the settings (the store's change signal calls it).
    void refresh();
    // Re-reads the settings; the rows too only if the store's may have changed.
    void refreshForSettings();
    // While a scan runs, a list of `rows` rows or more follows the store at a
    // pace (`PacedRefresh`), not at every change it publishes.
    void paceRefreshesWhileScanning(std::size_t rows) { pacedRows_ = rows; }

  signals:
    void changed();
    // A completed scan asks the list to show its first row.
    void scrollToTopRequested(int index);

  private:
    // `match` says how the plan's rows find the rows shown; none when they
    // are the rows shown (nothing to apply).
    void show(const AppCachesListPlan& plan,
              std::optional<ScanRowListModel::Match> match = ScanRowListModel::Match::rowThenID);
    void showRows(const AppCachesListPlan& plan, ScanRowListModel::Match match);
    // Moves only the rows that changed, when the list shows the plan they
    // changed from; false when it must take the plan whole.
    bool showChanges(const AppCachesListPlan& plan);
    // The chips and the sort's label, for the current filter and sort.
    void showSettings(const AppCachesListPlan& plan);
    // The state of the row of `id`, the row made whole first.
    const ScanResultRowState* rowState(const QString& id);

    VorloStore& store_;
    AppCachesState state_;
    ScanRowListModel rows_;
    // The row of `id` made whole from what it showed at its revision; null
    // for a row gone.
    const ListRowCache::Built* madeRow(const std::string& id);

    // Rows get a new entry only when their revision moves, so a filter or
    // sort change reuses them; each is made whole when it is first read.
    ListRowCache built_;
    // The plan the list shows every entry of (its `written`); 0 for none.
    std::uint64_t shownPlan_ = 0;
    ScanListValues::RowMenu menu_;
    std::optional<SafeFirstSelectAll<AppCachesState::RowID>> selectAllModel_;
    QList<ChipValue> chips_;
    QString filter_;
    SelectAllValue selectAll_;
    QString sort_;
    QString sortLabel_;
    Content content_{};
    QString emptyTitle_;
    QString emptySubtitle_;
    bool showsCleaningOverlay_ = false;
    VorloStore::ScanPhase lastPhase_ = VorloStore::ScanPhase::idle;
    std::size_t pacedRows_ = 20'000;
    PacedRefresh paced_{[this] { refresh(); }};
    Subscription storeToken_;
    Subscription defaultsToken_;
};

}  // namespace vorlo
