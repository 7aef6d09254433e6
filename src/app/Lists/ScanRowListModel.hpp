#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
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
    bool isSelected = false;
    bool isFromLastScan = false;
    bool isMetadataPending = false;
    bool canToggle = false;
    bool hasMenu = false;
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

    friend bool operator==(const ScanRowItem&, const ScanRowItem&) = default;
};

// The rows of a result list, keyed by row id. A new list is applied as the
// removals, moves, insertions and changes that lead to it, never as a reset,
// so a filter change, a sort change or a clean animates row by row.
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
        CanToggleRole,
        HasMenuRole,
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
    int count() const { return static_cast<int>(rows_.size()); }

    using RowPointer = std::shared_ptr<const ScanRowItem>;
    const std::vector<RowPointer>& rows() const { return rows_; }
    // Ids must be unique. Rows are shared, so moving thousands of them around
    // moves pointers only.
    void apply(std::vector<RowPointer> next);
    Q_INVOKABLE int indexOf(const QString& id) const;

  signals:
    void countChanged();

  private:
    void removeMissing(const std::vector<RowPointer>& next);
    void reorderKept(const std::vector<RowPointer>& next);
    void insertAndUpdate(std::vector<RowPointer>& next);

    std::vector<RowPointer> rows_;
};

}  // namespace vorlo
