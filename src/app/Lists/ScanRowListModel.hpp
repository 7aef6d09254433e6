#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vorlo {

// One row of a result list as QML draws it.
struct ScanRowItem {
    QString id;
    QString title;
    QString explanation;
    QString formattedSize;
    QString levelText;
    QString levelTone;
    // [{text, tone, resetsToAutomatic}]
    QVariantList badges;
    // Not read in a list that reads its ticks beside its rows
    // (`ScanRowListModel::readTicksWith`).
    bool isSelected = false;
    bool isFromLastScan = false;
    bool isMetadataPending = false;
    bool usesCompactExplanation = false;
    bool canToggle = false;
    bool hasMenu = false;
    // Which of the accessibility actions "Exclude from scans", "Show in
    // Finder" and "Copy Path" the row offers.
    bool canExclude = false;
    bool canReveal = false;
    // "checkbox", "lastScanMarker" or "".
    QString checkboxSlot;
    double opacity = 1.0;
    // The row's system symbol, where the list draws one.
    QString symbol;
    // The row's brand icon, where the list draws one ({kind, value,
    // greyscale}, as AdaptiveBrandIconImage takes them); it wins over `symbol`.
    QVariantMap icon;
    // Lists that mix kinds of rows name them ("" is a result row) and carry
    // what a kind needs beyond a result row.
    QString kind;
    QVariantMap extra;
    // Holds its id only, until the list reads it and has it made whole (a
    // list that makes its rows that way: `ScanRowListModel::makeRowsWith`).
    bool isIDOnly = false;

    friend bool operator==(const ScanRowItem&, const ScanRowItem&) = default;
};

// The rows of a result list, keyed by row id. A new list is applied as the
// removals, moves, insertions and changes that lead to it, never as a reset,
// so a filter change, a sort change or a clean animates row by row; only a
// list of a new identity replaces the old one whole.
class ScanRowListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

  public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        ExplanationRole,
        FormattedSizeRole,
        LevelTextRole,
        LevelToneRole,
        BadgesRole,
        IsSelectedRole,
        IsFromLastScanRole,
        IsMetadataPendingRole,
        UsesCompactExplanationRole,
        CanToggleRole,
        HasMenuRole,
        CanExcludeRole,
        CanRevealRole,
        CheckboxSlotRole,
        RowOpacityRole,
        SymbolRole,
        IconRole,
        KindRole,
        ExtraRole,
    };

    // Beyond this many rows out of place, a reorder is announced as one layout
    // change instead of one move per row.
    static constexpr int kMaxAnimatedMoves = 64;

    explicit ScanRowListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(size()); }

    using RowPointer = std::shared_ptr<const ScanRowItem>;
    // Outside `apply`. A row not read yet may hold its id only.
    const std::vector<RowPointer>& rows() const { return rows_; }
    // Makes a row that holds its id only whole when it is first read: a view
    // model of many rows builds only those a view reads. `make` returns the
    // whole row that stands for it now (null: it keeps its id only); the list
    // holds that row in its place from then on.
    using RowMaker = std::function<RowPointer(const ScanRowItem& idOnly)>;
    void makeRowsWith(RowMaker make) { make_ = std::move(make); }
    // Reads each row's tick by its id when a view asks for it, rather than
    // from the row: ticking thousands of rows then changes no row, and
    // `ticksChanged` has the views read the ticks again.
    using TickReader = std::function<bool(const QString& id)>;
    void readTicksWith(TickReader read) { readTick_ = std::move(read); }
    void ticksChanged();
    // How a current row finds the row that stands for it in a new list.
    enum class Match {
        // The same shared row, else a row built anew with its id.
        rowThenID,
        // The same shared row only: for a list of the rows shown before in a
        // new order or subset, where no row was built anew. A row that was
        // would leave and come back rather than change in place; no id is read.
        rowOnly,
    };
    // Ids must be unique. Rows are shared, so moving thousands of them around
    // moves pointers only.
    void apply(std::vector<RowPointer> next, Match match = Match::rowThenID);
    // A list of a new identity (a new scan's): the views drop every row they
    // hold, rows still animating out of the old list too, and build the new
    // list afresh from its top.
    void replace(std::vector<RowPointer> next);
    // A new list told by its changes rather than whole, so that no row is
    // matched: `removed` holds the places, among the current rows, of the
    // rows that leave, and `inserted` the rows that come with their places in
    // the new list, both in ascending order. A row that leaves and comes back
    // (a row of its id comes) moves and changes, as `apply` would have it.
    // False, and the rows left as they are, when the changes do not fit.
    using Inserted = std::vector<std::pair<std::size_t, RowPointer>>;
    bool applyChanges(const std::vector<std::size_t>& removed, Inserted inserted);
    Q_INVOKABLE int indexOf(const QString& id) const;

  signals:
    void countChanged();

  private:
    // The place in `next` of each current row (the row it stands for there),
    // or none when its id is gone: found by the shared row first, by id only
    // among the rows built anew.
    std::vector<std::size_t> placesIn(const std::vector<RowPointer>& next, Match match) const;
    // Both leave in `places` the places of the rows still there, in order.
    void removeMissing(std::vector<std::size_t>& places);
    void reorderKept(std::vector<std::size_t>& places, std::size_t nextSize);
    void insertAndUpdate(std::vector<RowPointer>& next, const std::vector<std::size_t>& places);
    bool fits(const std::vector<std::size_t>& removed, const Inserted& inserted) const;
    // `places` holds each current row's place in `next`, or none when it goes.
    void applyPlaces(std::vector<RowPointer>& next, std::vector<std::size_t>& places);

    std::size_t size() const { return done_.size() + rows_.size() - pending_; }
    const ScanRowItem& at(std::size_t index) const;
    // The row at `index`, made whole first when it holds its id only.
    const ScanRowItem& read(std::size_t index) const;
    // Ends a pass over the rows: the rows in their places become the rows.
    void settle();

    // A pass over the rows builds the new list front to back, so that each row
    // moves once however many runs come and go: the rows in their final places
    // (`done_`), then the rows of `rows_` from `pending_` on. Outside a pass
    // `done_` is empty and `pending_` 0.
    // A row made whole as it is read takes its place in them, so reading
    // changes them (never their order).
    mutable std::vector<RowPointer> rows_;
    mutable std::vector<RowPointer> done_;
    std::size_t pending_ = 0;
    RowMaker make_;
    TickReader readTick_;
};

}  // namespace vorlo
