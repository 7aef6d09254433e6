/*
 * Turns the measurement, disk and Trash stores into the values, tiles and signals the
 * everything-else screen binds to, and hands the user's actions back to the stores. Store and
 * motion changes ask for a refresh(), which recomputes the breakdown, status, bucket figures,
 * overlay and ring, then passes a new layout to motion_ and rebuilds the drawn frames from it. The
 * map half stays idle until the map has reported a usable size or mapAppeared() has been called.
 * Lookups by tile id or point go to the layout that motion_ shows, while drawing and screen
 * readers use the frames built from it.
 */
#include "app/EverythingElse/EverythingElseViewModel.hpp"

#include "app/AppEnvironment.hpp"
#include "app/Shell/DesktopWordsViewModel.hpp"

#include <algorithm>
#include "core/Screens/EverythingElse/EverythingElseDetail.hpp"
#include "core/Screens/EverythingElse/EverythingElseGlass.hpp"
#include "core/Screens/EverythingElse/EverythingElseNestedMap.hpp"
#include "core/Screens/EverythingElse/EverythingElseState.hpp"
#include "core/Screens/EverythingElse/EverythingElseStyle.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/FinderReveal.hpp"

namespace vorlo {

namespace {

// Has no default label, so a compiler can point out a phase added later. The ready case breaks out
// to the shared return at the end, which gives every path a value.
EverythingElseViewModel::Phase shownPhase(EverythingElsePhase phase) {
    using Shown = EverythingElseViewModel::Phase;
    switch (phase) {
        case EverythingElsePhase::notMeasured:
            return Shown::NotMeasured;
        case EverythingElsePhase::waiting:
            return Shown::Waiting;
        case EverythingElsePhase::measuring:
            return Shown::Measuring;
        case EverythingElsePhase::ready:
            break;
    }
    return Shown::Ready;
}

constexpr int minuteMilliseconds = 60'000;

}  // namespace

// Subscribes before the first refresh(), which runs at once so that the properties hold real
// values when QML first reads them. That refresh leaves the map alone, because hasAppeared_ is
// still false.
EverythingElseViewModel::EverythingElseViewModel(AppEnvironment& environment, QObject* parent)
    : QObject(parent), environment_(environment), motion_(environment.timerActor()) {
    motion_.onChange = [this] { requestRefresh(); };
    // The tokens are the last members declared, so they are destroyed first, before the state
    // their callbacks reach.
    storeToken_ = environment_.store().subscribe([this] { requestRefresh(); });
    diskToken_ = environment_.diskStore().subscribe([this] { requestRefresh(); });
    trashToken_ = environment_.trashStore().subscribe([this] { requestRefresh(); });
    // The measured-age tooltip follows the clock.
    minuteTick_.setInterval(minuteMilliseconds);
    // Signals without a refresh(): measuredHelp() works out its text from environment_.now() when
    // read, so making the bindings read again is enough to age it.
    connect(&minuteTick_, &QTimer::timeout, this, [this] { emit changed(); });
    minuteTick_.start();
    refresh();
}

// The callback captures this, and motion_ outlives coalesced_ during destruction because members
// go in reverse order of declaration. Clearing it first keeps a late motion change from reaching
// members that are already gone.
EverythingElseViewModel::~EverythingElseViewModel() {
    motion_.onChange = nullptr;
}

// Outside changes come through here, while setHighlightedBucket() and the map calls run refresh()
// directly, so their result is in place when they return.
void EverythingElseViewModel::requestRefresh() {
    coalesced_.request(this, [this] { refresh(); });
}

// Computed from the last breakdown and map size on each call, so breakdown_ has to be up to date
// before this is used.
EverythingElseMapLayout EverythingElseViewModel::currentLayout() const {
    return EverythingElseMapLayout(breakdown_, mapSize_);
}

// The order matters: the breakdown comes first because the bucket figures, the layout and
// isComplete() read it, and changed() comes last so that bindings see one consistent state.
void EverythingElseViewModel::refresh() {
    VorloStore& store = environment_.store();
    const EverythingElsePhase phase = store.everythingElsePhase();
    // Dropped before the phase check, so a return to notMeasured leaves no old figures behind:
    // hasBreakdown() turns false, and the footnote and locked line become empty.
    breakdown_.reset();
    if (phase != EverythingElsePhase::notMeasured) {
        const auto& trash = environment_.trashStore();
        const DiskSummaryStore& disk = environment_.diskStore();
        breakdown_ = store.everythingElseBreakdown(
            disk.totalDiskBytes(), disk.freeDiskBytes(),
            EverythingElseState::trashBytes(trash.access(), trash.trashBytes()),
            disk.reservedDiskBytes());
    }
    phase_ = shownPhase(phase);
    statusLine_ = QString::fromStdString(
        EverythingElseState::statusLine(phase, store.everythingElseMeasurement()));
    buckets_.clear();
    for (EverythingElseBucket bucket : allEverythingElseBuckets) {
        // A bucket without a figure still gets its row, with hasFigure false and a dash as text.
        // Dimming compares ids: with no highlight nothing is dimmed, and with one highlighted the
        // other buckets are.
        const auto figure = EverythingElseState::bucketBytes(bucket, breakdown_);
        const QString id = QString::fromStdString(std::string(rawValue(bucket)));
        buckets_.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), desktopText(EverythingElseStyle::name(bucket))},
            {QStringLiteral("color"), QString::fromStdString(EverythingElseStyle::color(bucket))},
            {QStringLiteral("explanation"), desktopText(EverythingElseStyle::explanation(bucket))},
            {QStringLiteral("hasFigure"), figure.has_value()},
            {QStringLiteral("figure"),
             figure ? QString::fromStdString(formatStorageBytes(*figure)) : QStringLiteral("—")},
            {QStringLiteral("dimmed"), !highlightedBucket_.isEmpty() && highlightedBucket_ != id},
        });
    }
    const auto glass = EverythingElseGlass::make(phase, store.everythingElseMeasurement(),
                                                 store.scanQueue().active);
    glass_ = {{QStringLiteral("title"), QString::fromStdString(glass.title)},
              {QStringLiteral("subtitle"), QString::fromStdString(glass.subtitle)},
              {QStringLiteral("showsRing"), glass.showsRing},
              {QStringLiteral("fraction"), glass.fraction},
              {QStringLiteral("ceiling"), glass.ceiling}};
    const std::pair<double, double> figures{glass.fraction, glass.ceiling};
    // The ring's motion is restarted only when its figures change. If fraction and ceiling stay at
    // 0.4 and 0.5 while a Trash change causes a refresh, ring_ carries on undisturbed. The first
    // pass always enters, since an empty optional differs from any pair.
    if (ringFigures_ != figures) {
        ringFigures_ = figures;
        ring_ = ring_.continuing(glass.fraction, glass.ceiling, std::chrono::steady_clock::now());
    }

    if (hasAppeared_ && mapSize_.width > 0) {
        // Motion hears of a phase once per change, and before the layout that goes with it.
        // mapAppeared() sets lastPhase_ itself, so the phase given to appear() is not reported a
        // second time.
        if (lastPhase_ != phase) {
            lastPhase_ = phase;
            motion_.phaseDidChange(phase);
        }
        const auto layout = currentLayout();
        // An unchanged layout is not handed to motion_ again, so a refresh for a new highlight or
        // status starts no glide. The frames are rebuilt either way, because dimming and the
        // remainder look can change while the tiles stay put.
        if (!motion_.shown() || !(*motion_.shown() == layout)) {
            // Kept to compare after layoutDidChange(), since motion_ decides whether a new layout
            // glides. glideStarted() is sent only if the number moved, and after rebuildFrames(),
            // so listeners find the new start and end rectangles.
            const auto glide = motion_.glide();
            const auto& measurement = store.everythingElseMeasurement();
            motion_.layoutDidChange(layout, phase, measurement && measurement->isComplete);
            rebuildFrames();
            if (motion_.glide() != glide) {
                emit glideStarted();
            }
        } else {
            rebuildFrames();
        }
    }
    emit changed();
}

// Makes one frame per tile of the shown layout, in the layout's order. With no layout the list
// ends up empty, and tilesChanged() is still sent so that old tiles disappear.
void EverythingElseViewModel::rebuildFrames() {
    frames_.clear();
    if (!motion_.shown()) {
        emit tilesChanged();
        return;
    }
    std::optional<EverythingElseBucket> highlighted;
    if (!highlightedBucket_.isEmpty()) {
        highlighted = everythingElseBucketFromRawValue(highlightedBucket_.toStdString());
    }
    const bool complete = isComplete();
    for (const auto& tile : motion_.shown()->tiles) {
        TileFrame frame;
        frame.id = tile.id();
        const auto to = motion_.to().find(frame.id);
        const auto from = motion_.from().find(frame.id);
        // A tile that motion_ has no end for rests at its layout rectangle, and one with no start
        // begins at its end. A tile ending at x = 100 without a start also has from.x = 100, so it
        // stands still through the glide.
        frame.to = to != motion_.to().end() ? to->second : tile.rect;
        frame.from = from != motion_.from().end() ? from->second : frame.to;
        const EverythingElseBucket bucket = vorlo::bucket(tile.item.group);
        frame.name = QString::fromStdString(EverythingElseNestedMap::tileName(tile.item));
        frame.size = QString::fromStdString(formatStorageBytes(tile.item.bytes));
        frame.accessibleLabel =
            QString::fromStdString(EverythingElseNestedMap::accessibilityLabel(tile.item));
        frame.color = QString::fromStdString(EverythingElseStyle::color(bucket));
        frame.labelColor = QString::fromStdString(EverythingElseStyle::labelColor(bucket));
        // Each shade takes one more step off the brightness: shade 0 leaves the bucket's colour as
        // it is, and shade 2 gives minus two steps.
        frame.brightness = -EverythingElseNestedMap::shadeStep * tile.shade;
        // System data counts as unmeasured space only until the breakdown is complete; after that
        // it is drawn like the other tiles.
        frame.isRemainder = tile.item.group == EverythingElseGroup::systemData && !complete;
        frame.isDimmed = EverythingElseNestedMap::isDimmed(tile.item.group, highlighted);
        // Fitted to the layout's rectangle and not to the glide's start, so names and sizes do not
        // come and go while a tile changes size.
        const auto fit = EverythingElseNestedMap::textFit(tile.rect);
        frame.showsName = fit.showsName;
        frame.showsDetail = fit.showsDetail;
        frame.nameLines = fit.nameLines;
        frames_.push_back(std::move(frame));
    }
    emit tilesChanged();
}

// Replaces only the drawn frames. The layout in motion_ is untouched, so tileAt(), tileRect() and
// detail() keep answering for the real tiles.
void EverythingElseViewModel::showFrames(std::vector<TileFrame> frames) {
    frames_ = std::move(frames);
    emit tilesChanged();
    emit glideStarted();
}

// Asks the store at the time of the call, as the measure title, symbol and help do, so these can
// differ from phase_ until the next refresh().
bool EverythingElseViewModel::isBusy() const {
    return EverythingElseState::isBusy(environment_.store().everythingElsePhase());
}

QString EverythingElseViewModel::measureTitle() const {
    return QString::fromStdString(
        EverythingElseState::measureTitle(environment_.store().everythingElsePhase()));
}

QString EverythingElseViewModel::measureSymbol() const {
    return QString::fromStdString(
        EverythingElseState::measureSymbol(environment_.store().everythingElsePhase()));
}

QString EverythingElseViewModel::measuredHelp() const {
    return QString::fromStdString(EverythingElseState::measuredHelp(
        environment_.store().everythingElsePhase(),
        environment_.store().everythingElseMeasurement(), environment_.now()));
}

// The early return spares a full refresh when the same bucket is set again. An empty string clears
// the highlight.
void EverythingElseViewModel::setHighlightedBucket(const QString& bucket) {
    if (bucket == highlightedBucket_) {
        return;
    }
    highlightedBucket_ = bucket;
    refresh();
}

QString EverythingElseViewModel::footnote() const {
    return breakdown_ ? QString::fromStdString(EverythingElseState::footnote(*breakdown_))
                      : QString();
}

QString EverythingElseViewModel::footnoteInfo() const {
    return QString::fromStdString(EverythingElseState::footnoteInfo());
}

QString EverythingElseViewModel::lockedLine() const {
    return breakdown_ ? QString::fromStdString(EverythingElseNestedMap::lockedLine(*breakdown_))
                      : QString();
}

// The glass can outlast the measurement, for as long as motion_ holds it. When motion_ reports a
// change, the resulting refresh() sends changed(), and QML reads this again.
bool EverythingElseViewModel::isUnderGlass() const {
    const auto phase = environment_.store().everythingElsePhase();
    return EverythingElseState::isBusy(phase) || motion_.holdsGlass();
}

void EverythingElseViewModel::back() {
    environment_.store().showOverviewSummary();
}

void EverythingElseViewModel::measureOrStop() {
    EverythingElseState::measureOrStop(environment_.store());
}

void EverythingElseViewModel::measure() {
    environment_.store().measureEverythingElseAgain();
}

void EverythingElseViewModel::setMapSize(double width, double height) {
    const EverythingElseMapLayout::Size size{width, height};
    if (size == mapSize_) {
        return;
    }
    mapSize_ = size;
    // The first size with both sides above zero counts as the map appearing. Going from 0 x 0 to
    // 800 x 600 calls mapAppeared(), which refreshes by itself, hence the return; a later 900 x
    // 600 goes to refresh() and a new layout.
    if (!hasAppeared_ && width > 0 && height > 0) {
        mapAppeared();
        return;
    }
    refresh();
}

// Expects breakdown_ and mapSize_ to be set, as the layout given to motion_ is built from them.
// lastPhase_ is stored before refresh(), which would otherwise take the current phase for a
// change.
void EverythingElseViewModel::mapAppeared() {
    hasAppeared_ = true;
    const auto phase = environment_.store().everythingElsePhase();
    lastPhase_ = phase;
    motion_.appear(currentLayout(), phase);
    refresh();
}

// The pointer leads into the layout held by motion_ and is good only until that layout is
// replaced. Callers use it at once and must not keep it across a refresh(). An unknown id gives
// null.
const EverythingElseMapLayout::Tile* EverythingElseViewModel::tile(const QString& id) const {
    if (!motion_.shown()) {
        return nullptr;
    }
    for (const auto& t : motion_.shown()->tiles) {
        if (QString::fromStdString(t.id()) == id) {
            return &t;
        }
    }
    return nullptr;
}

// Tests the point against the resting layout, with no regard to the glide's progress, so during a
// glide a tile is found where it will end up. A point that hits no tile gives an empty string.
QString EverythingElseViewModel::tileAt(double x, double y) const {
    if (!motion_.shown()) {
        return {};
    }
    return QString::fromStdString(
        EverythingElseNestedMap::selection({x, y}, *motion_.shown()).value_or(""));
}

QRectF EverythingElseViewModel::tileRect(const QString& id) const {
    const auto* t = tile(id);
    return t ? QRectF(t->rect.x, t->rect.y, t->rect.width, t->rect.height) : QRectF();
}

// Built from the frames, so it changes together with tilesChanged() and tileCount.
QVariantList EverythingElseViewModel::accessibleTiles() const {
    QVariantList tiles;
    for (const auto& frame : frames_) {
        tiles.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(frame.id)},
                                 {QStringLiteral("label"), frame.accessibleLabel},
                                 {QStringLiteral("x"), frame.to.x},
                                 {QStringLiteral("y"), frame.to.y},
                                 {QStringLiteral("width"), frame.to.width},
                                 {QStringLiteral("height"), frame.to.height}});
    }
    return tiles;
}

QVariantMap EverythingElseViewModel::tileLabel(const QString& id) const {
    const auto* t = tile(id);
    if (!t) {
        return {};
    }
    return {{QStringLiteral("name"),
             QString::fromStdString(EverythingElseNestedMap::tileName(t->item))},
            {QStringLiteral("size"), QString::fromStdString(formatStorageBytes(t->item.bytes))}};
}

QVariantMap EverythingElseViewModel::labelPosition(double x, double y, double width,
                                                   double height) const {
    const auto p = EverythingElseNestedMap::labelPosition({x, y}, width, height, mapSize_.width,
                                                          mapSize_.height);
    return {{QStringLiteral("x"), p.x}, {QStringLiteral("y"), p.y}};
}

bool EverythingElseViewModel::showsHoverLabel(const QString& hovered, const QString& opened) const {
    if (!motion_.shown() || !isComplete()) {
        return false;
    }
    // QML passes an empty string for no tile, while the core function expects an empty optional.
    auto id = [](const QString& s) {
        return s.isEmpty() ? std::nullopt : std::optional(s.toStdString());
    };
    return EverythingElseNestedMap::showsHoverLabel(id(hovered), id(opened), *motion_.shown());
}

// Returns a default value if the tile has left the layout or there is no breakdown, so a caller
// holding an old id gets an empty panel.
EverythingElseDetailValue EverythingElseViewModel::detail(const QString& id) const {
    const auto* t = tile(id);
    if (!t || !breakdown_) {
        return {};
    }
    const auto d = EverythingElseDetail::make(*breakdown_, t->item.group, t->item, hint(*t));
    // QML receives the action as a plain word. Starting from "none" means the last case has
    // nothing to set.
    const char* actions = "none";
    switch (d.actions) {
        case EverythingElseDetail::Actions::openTrash:
            actions = "openTrash";
            break;
        case EverythingElseDetail::Actions::smallerList:
            actions = "smallerList";
            break;
        case EverythingElseDetail::Actions::folder:
            actions = "folder";
            break;
        case EverythingElseDetail::Actions::none:
            break;
    }
    QVariantList smaller;
    for (const auto& row : d.smallerRows) {
        smaller.append(
            QVariantMap{{QStringLiteral("path"), QString::fromStdString(row.path)},
                        {QStringLiteral("name"), QString::fromStdString(row.name)},
                        {QStringLiteral("size"), QString::fromStdString(row.sizeText)},
                        {QStringLiteral("tooltip"), QString::fromStdString(row.tooltip)}});
    }
    EverythingElseDetailValue value;
    value.id = id;
    value.title = QString::fromStdString(d.title);
    value.size = QString::fromStdString(d.sizeText);
    value.bucketName = desktopText(d.bucketName);
    value.bucketExplanation = desktopText(d.bucketExplanation);
    value.bucketColor = QString::fromStdString(d.bucketColor);
    value.badge = d.badge ? desktopText(*d.badge) : QString();
    value.badgeTooltip = desktopText(d.badgeTooltip);
    value.note = desktopText(d.note);
    value.actions = QString::fromLatin1(actions);
    value.folderPath = QString::fromStdString(d.folderPath);
    value.why = desktopText(d.whyNotCleanable);
    value.smallerRows = smaller;
    value.moreLine = QString::fromStdString(d.moreLine);
    value.hintTitle = desktopText(d.hintActionTitle);
    return value;
}

// A tile whose item has no folder gets no hint, and the store is not asked.
std::optional<EverythingElseFolderHint> EverythingElseViewModel::hint(
    const EverythingElseMapLayout::Tile& tile) const {
    const auto* folder = tile.item.folder();
    return folder ? environment_.store().everythingElseFolderHint(*folder) : std::nullopt;
}

// Looks the hint up again from the tile id, so the action carried out is the store's current one
// and not what the panel showed earlier. A vanished tile, or a hint without an action, does
// nothing.
void EverythingElseViewModel::performHint(const QString& id) {
    const auto* t = tile(id);
    if (!t) {
        return;
    }
    if (auto found = hint(*t); found && found->action) {
        environment_.store().performEverythingElseHint(*found->action);
    }
}

void EverythingElseViewModel::reveal(const QString& path) {
    FinderReveal::show(path.toStdString());
}

void EverythingElseViewModel::copyPath(const QString& path) {
    FinderReveal::copyPaths({path.toStdString()});
}

void EverythingElseViewModel::excludeFolder(const QString& path) {
    environment_.store().excludeFoldersFromScans({path.toStdString()});
}

void EverythingElseViewModel::openTrash() {
    environment_.trashStore().openTrashInFinder();
}

// Worked out from the clock on each call, with no signal of its own, so a caller has to keep
// asking while the ring moves. The clamp keeps the result drawable: 1.03 would come back as 1.
double EverythingElseViewModel::ringValue() const {
    return std::clamp(ring_.value(std::chrono::steady_clock::now()), 0.0, 1.0);
}

// Takes the figures from glass_ as the last refresh() left them. ringFigures_ is not touched, so
// the next refresh with the same figures keeps this fresh start.
void EverythingElseViewModel::ringAppeared() {
    const double fraction = glass_.value(QStringLiteral("fraction")).toDouble();
    const double ceiling = glass_.value(QStringLiteral("ceiling")).toDouble();
    ring_ =
        EverythingElseRing::Motion::starting(fraction, ceiling, std::chrono::steady_clock::now());
}

void EverythingElseViewModel::setReduceMotion(bool reduceMotion) {
    motion_.setReduceMotion(reduceMotion);
}

}  // namespace vorlo
