#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/LargeFiles/LargeFileEmptyStateValue.hpp"
#include "app/Lists/ChipValue.hpp"
#include "app/Lists/ScanListValues.hpp"
#include "app/Lists/ScanRowListModel.hpp"
#include "app/Lists/SelectAllValue.hpp"
#include "core/Screens/LargeFiles/LargeFilesState.hpp"
#include "core/Utilities/FinderReveal.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class UserDefaults;
class VorloStore;

// The Large Files tab as QML sees it: the size and last-used menus, the
// category chips, the select-all bar, what fills the list area, and the rows
// (or, for duplicates, each set's header and copies) as one model keyed by id.
class LargeFilesViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(Content content READ content NOTIFY changed)
    Q_PROPERTY(bool showsControls READ showsControls NOTIFY changed)
    Q_PROPERTY(QStringList sizeTitles READ sizeTitles CONSTANT)
    Q_PROPERTY(QStringList ageTitles READ ageTitles CONSTANT)
    Q_PROPERTY(QString sizeLabel READ sizeLabel NOTIFY changed)
    Q_PROPERTY(QString ageLabel READ ageLabel NOTIFY changed)
    Q_PROPERTY(int sizeIndex READ sizeIndex NOTIFY changed)
    Q_PROPERTY(int ageIndex READ ageIndex NOTIFY changed)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY changed)
    Q_PROPERTY(QList<vorlo::ChipValue> chips READ chips NOTIFY changed)
    Q_PROPERTY(bool chipsEnabled READ chipsEnabled NOTIFY changed)
    Q_PROPERTY(bool isCheckingDuplicates READ isCheckingDuplicates NOTIFY changed)
    Q_PROPERTY(vorlo::SelectAllValue selectAll READ selectAll NOTIFY changed)
    Q_PROPERTY(bool showsKeepOneOfEach READ showsKeepOneOfEach NOTIFY changed)
    Q_PROPERTY(bool keepOneOfEachEnabled READ keepOneOfEachEnabled NOTIFY changed)
    Q_PROPERTY(bool showsRemoveDownload READ showsRemoveDownload NOTIFY changed)
    Q_PROPERTY(QString removeDownloadTitle READ removeDownloadTitle NOTIFY changed)
    // The removable downloads selected: their count and their bytes.
    Q_PROPERTY(int removeDownloadCount READ removeDownloadCount NOTIFY changed)
    Q_PROPERTY(double removeDownloadBytes READ removeDownloadBytes NOTIFY changed)
    Q_PROPERTY(bool removeDownloadEnabled READ removeDownloadEnabled NOTIFY changed)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT)
    Q_PROPERTY(QString sort READ sort NOTIFY changed)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed)
    Q_PROPERTY(QString emptyFilterDetail READ emptyFilterDetail NOTIFY changed)
    Q_PROPERTY(bool hasActiveQuery READ hasActiveQuery NOTIFY changed)
    Q_PROPERTY(vorlo::LargeFileEmptyStateValue emptyState READ emptyState NOTIFY changed)
    Q_PROPERTY(QVariantList summaryLines READ summaryLines NOTIFY changed)
    Q_PROPERTY(QVariantMap lastScan READ lastScan NOTIFY changed)
    Q_PROPERTY(bool showsCleaningOverlay READ showsCleaningOverlay NOTIFY changed)
    Q_PROPERTY(QObject* rows READ rows CONSTANT)

  public:
    // What fills the list area.
    enum class Content { Results, EmptyFilter, Placeholder, LastScan, Empty };
    Q_ENUM(Content)

    LargeFilesViewModel(VorloStore& store, UserDefaults& defaults, QObject* parent = nullptr);

    Content content() const { return content_; }
    bool showsControls() const { return values_.value(QStringLiteral("showsControls")).toBool(); }
    // The menus' option titles in threshold order, and the current one's index.
    QStringList sizeTitles() const;
    QStringList ageTitles() const;
    QString sizeLabel() const { return values_.value(QStringLiteral("sizeLabel")).toString(); }
    QString ageLabel() const { return values_.value(QStringLiteral("ageLabel")).toString(); }
    int sizeIndex() const;
    int ageIndex() const;
    QString searchQuery() const;
    void setSearchQuery(const QString& query);
    QList<ChipValue> chips() const { return chips_; }
    bool chipsEnabled() const { return !state_.duplicatesOnly; }
    bool isCheckingDuplicates() const;
    SelectAllValue selectAll() const { return selectAll_; }
    bool showsKeepOneOfEach() const { return values_.value(QStringLiteral("keepOne")).toBool(); }
    bool keepOneOfEachEnabled() const {
        return values_.value(QStringLiteral("keepOneOn")).toBool();
    }
    bool showsRemoveDownload() const { return values_.value(QStringLiteral("iCloud")).toBool(); }
    QString removeDownloadTitle() const {
        return values_.value(QStringLiteral("iCloudTitle")).toString();
    }
    int removeDownloadCount() const { return values_.value(QStringLiteral("iCloudCount")).toInt(); }
    double removeDownloadBytes() const {
        return values_.value(QStringLiteral("iCloudBytes")).toDouble();
    }
    bool removeDownloadEnabled() const {
        return values_.value(QStringLiteral("iCloudOn")).toBool();
    }
    QVariantList sortOptions() const;
    QString sort() const { return values_.value(QStringLiteral("sort")).toString(); }
    QString sortLabel() const { return values_.value(QStringLiteral("sortLabel")).toString(); }
    QString emptyFilterDetail() const {
        return values_.value(QStringLiteral("emptyFilterDetail")).toString();
    }
    bool hasActiveQuery() const { return state_.hasActiveQuery(); }
    LargeFileEmptyStateValue emptyState() const { return emptyState_; }
    QVariantList summaryLines() const { return summaryLines_; }
    QVariantMap lastScan() const { return lastScan_; }
    bool showsCleaningOverlay() const { return showsCleaningOverlay_; }
    QObject* rows() { return &rows_; }
    ScanRowListModel& rowModel() { return rows_; }
    LargeFilesState& state() { return state_; }

    // The window's duplicates shortcut shows only duplicate sets.
    void setDuplicatesOnly(bool duplicatesOnly);
    // The window keeps the search text across tabs; it hands it over here.
    std::function<void(const std::string&)> onSearchChanged;

    // The menus' choices, by option index; an index out of range is ignored.
    Q_INVOKABLE void chooseSizeAt(int index);
    Q_INVOKABLE void chooseAgeAt(int index);
    Q_INVOKABLE void tryLowerThreshold();
    Q_INVOKABLE void selectCategory(const QString& id);
    Q_INVOKABLE void selectSort(const QString& raw);
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void toggleRow(const QString& id);
    Q_INVOKABLE void keepOneOfEach();
    Q_INVOKABLE void removeSelectedDownloads();
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void reveal(const QString& id);
    Q_INVOKABLE void copyPath(const QString& id);
    // The row's accessibility actions, as its menu entries do.
    Q_INVOKABLE void excludeFromScans(const QString& id);
    Q_INVOKABLE void excludeFolderFromScans(const QString& id);
    // The row's menu as [{title, separator, submenu}], built now.
    Q_INVOKABLE QVariantList menuEntries(const QString& id);
    Q_INVOKABLE void triggerMenuEntry(const QVariantList& path) { menu_.trigger(path); }

    void refresh();

  signals:
    void changed();
    // The list became a new one: the view shows it from its top.
    void listReplaced();

  private:
    const LargeFile* file(const QString& id) const;
    ScanRowListModel::RowPointer row(const LargeFile& file, std::optional<std::size_t> copies,
                                     bool nested, bool isSelected);
    ScanRowListModel::RowPointer setHeader(const std::string& groupID, std::size_t count);
    void forgetRowsOfGoneFiles();
    const std::vector<ScanRowListModel::RowPointer>& listRows();
    void rebuildListRowsOf(const std::set<std::string>& ids);

    // A file's built rows (in the list, and nested in its duplicate set) with
    // what each was built from.
    struct BuiltRow {
        struct Basis {
            bool isSelected = false;
            std::size_t copies = 0;
            std::int64_t sizeBytes = 0;
            std::chrono::system_clock::time_point lastUsed;
            friend bool operator==(const Basis&, const Basis&) = default;
        };
        ScanRowListModel::RowPointer row;
        Basis basis;
    };
    struct BuiltRows {
        BuiltRow single;
        BuiltRow nested;
    };
    struct BuiltHeader {
        ScanRowListModel::RowPointer row;
        std::size_t count = 0;
    };

    // Every file's row in the single-file list, by the file's position in the
    // store's list, with what they were built from: a filter, sort or search
    // step only picks from them.
    struct ListRows {
        std::int64_t revision = -1;
        std::set<std::string> selection;
        std::map<std::string, std::size_t> copies;
        std::vector<ScanRowListModel::RowPointer> rows;
        // Filled when a selection change needs it.
        std::unordered_map<std::string, std::size_t> positionByID;
    };

    // What makes the list a new one: each large-file scan's start and end,
    // and a switch between single files and duplicate sets. The rows of a new
    // list are not animated in from the old one's.
    struct ListIdentity {
        std::int64_t scan = -1;
        bool isScanning = false;
        bool isGrouped = false;
        friend bool operator==(const ListIdentity&, const ListIdentity&) = default;
    };

    VorloStore& store_;
    LargeFilesState state_;
    ScanRowListModel rows_;
    std::unordered_map<std::string, BuiltRows> builtRows_;
    std::unordered_map<std::string, BuiltHeader> builtHeaders_;
    ListRows listRows_;
    ListIdentity listIdentity_;
    ScanListValues::RowMenu menu_;
    Content content_{};
    QVariantMap values_;
    QList<ChipValue> chips_;
    SelectAllValue selectAll_;
    LargeFileEmptyStateValue emptyState_;
    QVariantList summaryLines_;
    QVariantMap lastScan_;
    bool showsCleaningOverlay_ = false;
    Subscription storeToken_;
    Subscription defaultsToken_;
};

}  // namespace vorlo
