#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "app/EverythingElse/EverythingElseDetailValue.hpp"
#include "app/Shell/CoalescedRefresh.hpp"
#include "core/Screens/EverythingElse/EverythingElseDetail.hpp"
#include "core/Screens/EverythingElse/EverythingElseMapLayout.hpp"
#include "core/Screens/EverythingElse/EverythingElseMapMotion.hpp"
#include "core/Screens/EverythingElse/EverythingElseRing.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class AppEnvironment;

// The everything-else screen as QML sees it ("EverythingElse"): its header
// bar, the four bucket figures, the map's tiles and their glide, the
// measuring overlay, the detail of a clicked tile, the footnote and the
// locked line.
class EverythingElseViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString measureTitle READ measureTitle NOTIFY changed)
    Q_PROPERTY(QString measureSymbol READ measureSymbol NOTIFY changed)
    Q_PROPERTY(QString measuredHelp READ measuredHelp NOTIFY changed)
    Q_PROPERTY(QVariantList buckets READ buckets NOTIFY changed)
    Q_PROPERTY(
        QString highlightedBucket READ highlightedBucket WRITE setHighlightedBucket NOTIFY changed)
    Q_PROPERTY(bool hasBreakdown READ hasBreakdown NOTIFY changed)
    Q_PROPERTY(QString footnote READ footnote NOTIFY changed)
    Q_PROPERTY(QString footnoteInfo READ footnoteInfo CONSTANT)
    Q_PROPERTY(QString lockedLine READ lockedLine NOTIFY changed)
    Q_PROPERTY(bool isComplete READ isComplete NOTIFY changed)
    Q_PROPERTY(bool isUnderGlass READ isUnderGlass NOTIFY changed)
    Q_PROPERTY(QVariantMap glass READ glass NOTIFY changed)
    Q_PROPERTY(int glide READ glide NOTIFY glideStarted)
    Q_PROPERTY(int tileCount READ tileCount NOTIFY tilesChanged)
    // Each tile where it comes to rest, as screen readers meet it:
    // [{id, label, x, y, width, height}].
    Q_PROPERTY(QVariantList accessibleTiles READ accessibleTiles NOTIFY tilesChanged)

  public:
    // Where the measurement stands.
    enum class Phase { NotMeasured, Waiting, Measuring, Ready };
    Q_ENUM(Phase)

    // One tile as the map draws it.
    struct TileFrame {
        std::string id;
        TreemapRect from;
        TreemapRect to;
        QString name;
        QString size;
        QString accessibleLabel;
        QString color;       // the bucket's chart colour
        QString labelColor;  // its label colour
        double brightness = 0;
        bool isRemainder = false;  // drawn as the unmeasured space
        bool isDimmed = false;
        bool showsName = false;
        bool showsDetail = false;
        int nameLines = 1;
    };

    explicit EverythingElseViewModel(AppEnvironment& environment, QObject* parent = nullptr);
    ~EverythingElseViewModel() override;

    Phase phase() const { return phase_; }
    bool isBusy() const;
    QString statusLine() const { return statusLine_; }
    QString measureTitle() const;
    QString measureSymbol() const;
    QString measuredHelp() const;
    QVariantList buckets() const { return buckets_; }
    QString highlightedBucket() const { return highlightedBucket_; }
    void setHighlightedBucket(const QString& bucket);
    bool hasBreakdown() const { return breakdown_.has_value(); }
    QString footnote() const;
    QString footnoteInfo() const;
    QString lockedLine() const;
    bool isComplete() const { return breakdown_ && breakdown_->isComplete; }
    bool isUnderGlass() const;
    QVariantMap glass() const { return glass_; }
    int glide() const { return static_cast<int>(motion_.glide()); }
    int tileCount() const { return static_cast<int>(frames_.size()); }
    QVariantList accessibleTiles() const;
    const std::vector<TileFrame>& frames() const { return frames_; }
    EverythingElseMapMotion& motion() { return motion_; }
    // Draws these tiles, gliding from their start to their end, until the
    // next refresh: how the frame-time probe fills the map with thousands.
    void showFrames(std::vector<TileFrame> frames);

    Q_INVOKABLE void back();
    Q_INVOKABLE void measureOrStop();
    Q_INVOKABLE void measure();
    // The map's drawing area; the layout follows it.
    Q_INVOKABLE void setMapSize(double width, double height);
    // The map came on screen (again): tiles stand where they are.
    Q_INVOKABLE void mapAppeared();
    // The tile under a point of the map, or empty.
    Q_INVOKABLE QString tileAt(double x, double y) const;
    // Where the layout puts a tile; empty for a tile it does not have.
    Q_INVOKABLE QRectF tileRect(const QString& id) const;
    Q_INVOKABLE QVariantMap tileLabel(const QString& id) const;
    // Where a hover label of that size goes beside the pointer.
    Q_INVOKABLE QVariantMap labelPosition(double x, double y, double width, double height) const;
    Q_INVOKABLE bool showsHoverLabel(const QString& hovered, const QString& opened) const;
    // The panel of a clicked tile.
    Q_INVOKABLE vorlo::EverythingElseDetailValue detail(const QString& id) const;
    Q_INVOKABLE void reveal(const QString& path);
    // Carries out the action of the store's hint for a folder tile.
    Q_INVOKABLE void performHint(const QString& id);
    Q_INVOKABLE void copyPath(const QString& path);
    Q_INVOKABLE void excludeFolder(const QString& path);
    Q_INVOKABLE void openTrash();
    Q_INVOKABLE void setReduceMotion(bool reduceMotion);
    // The ring's shown progress now: eased towards the walk's progress.
    Q_INVOKABLE double ringValue() const;
    // The ring came on screen: it starts from the walk's progress as it is.
    Q_INVOKABLE void ringAppeared();

    void refresh();

  signals:
    void changed();
    void tilesChanged();
    void glideStarted();

  private:
    void requestRefresh();
    void rebuildFrames();
    const EverythingElseMapLayout::Tile* tile(const QString& id) const;
    std::optional<EverythingElseFolderHint> hint(const EverythingElseMapLayout::Tile& tile) const;
    EverythingElseMapLayout currentLayout() const;

    AppEnvironment& environment_;
    EverythingElseMapMotion motion_;
    std::optional<EverythingElseBreakdown> breakdown_;
    std::optional<EverythingElsePhase> lastPhase_;
    EverythingElseMapLayout::Size mapSize_;
    bool hasAppeared_ = false;
    Phase phase_ = Phase::NotMeasured;
    QString statusLine_;
    QVariantList buckets_;
    QString highlightedBucket_;
    QVariantMap glass_;
    EverythingElseRing::Motion ring_;
    std::optional<std::pair<double, double>> ringFigures_;
    std::vector<TileFrame> frames_;
    CoalescedRefresh coalesced_;
    QTimer minuteTick_;
    Subscription storeToken_;
    Subscription diskToken_;
    Subscription trashToken_;
};

}  // namespace vorlo
