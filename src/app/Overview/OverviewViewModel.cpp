/*
 * Gathers disk, scan, snapshot, trash and model-set figures into cached values for one screen, and
 * forwards the screen's clicks to the stores. A refresh rebuilds the rows, footnotes and sections
 * and then emits `changed` once; the bar and bubble lists are worked out on demand from the same
 * cached breakdown. Store notifications pass through requestRefresh, which only takes a note while
 * the screen is covered. Hovering and selecting change `state_` and refresh at once. Removing
 * snapshots needs a plan first, which is then confirmed or cancelled.
 */
#include "app/Overview/OverviewViewModel.hpp"

#include "app/AppEnvironment.hpp"
#include "app/Shell/DesktopWordsViewModel.hpp"
#include "core/LargeFiles/LargeFileFilterSnapshot.hpp"
#include "core/Scheduling/ScheduledCleaningPreferenceStore.hpp"
#include "core/Scheduling/ScheduledCleaningRegistrar.hpp"
#include "core/Screens/Overview/OverviewCategoryRow.hpp"
#include "core/Screens/Overview/OverviewCategoryStyle.hpp"
#include "core/Screens/Overview/OverviewCleanSafeConfirmation.hpp"
#include "core/Screens/Overview/OverviewEverythingElseRow.hpp"
#include "core/Screens/Overview/OverviewSnapshotRow.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

// QML passes plain strings, so an empty id is its way of saying that nothing is meant.
std::optional<std::string> idOrNone(const QString& id) {
    return id.isEmpty() ? std::nullopt : std::optional(id.toStdString());
}

// The returned words are what QML compares against, so renaming one means changing both sides. The
// switch has no default label, which lets a compiler that checks enum switches report a new
// enumerator left out here; at run time it would read as "none".
const char* trailingName(OverviewCategoryRow::Trailing trailing) {
    using T = OverviewCategoryRow::Trailing;
    switch (trailing) {
        case T::lock:
            return "lock";
        case T::scanButton:
            return "scan";
        case T::changeFilterButton:
            return "changeFilter";
        case T::figures:
            return "figures";
        case T::none:
            break;
    }
    return "none";
}

// Works like trailingName, with "footnotes" as the value after the switch.
const char* sectionName(OverviewState::Section section) {
    using S = OverviewState::Section;
    switch (section) {
        case S::scanHero:
            return "scanHero";
        case S::categoriesCard:
            return "categoriesCard";
        case S::storageMap:
            return "storageMap";
        case S::storageHero:
            return "storageHero";
        case S::storageAnalyzer:
            return "storageAnalyzer";
        case S::drives:
            return "drives";
        case S::restOfDiskCard:
            return "restOfDiskCard";
        case S::systemDataCard:
            return "systemDataCard";
        case S::footnotes:
            break;
    }
    return "footnotes";
}

// Half a minute, so a relative age on screen lags the clock by about that much at most when
// nothing else causes a refresh.
constexpr int tickMilliseconds = 30'000;

}  // namespace

// The models row's callback captures the disk store and not this object, because operations
// started from that row can finish after the row is gone. The disk store has to outlive them.
OverviewViewModel::OverviewViewModel(AppEnvironment& environment, QObject* parent)
    : QObject(parent),
      environment_(environment),
      modelsRow_(environment.modelSets(), [&disk = environment.diskStore()] { disk.refresh(); }),
      drives_(environment.drivesEffects(), environment.watchesMounts()) {
    // All five stores lead to the same request, since one refresh reads every one of them anyway.
    // The tokens are members, which ties the subscriptions to this object's lifetime.
    modelSetsToken_ = environment_.modelSets().subscribe([this] { requestRefresh(); });
    storeToken_ = environment_.store().subscribe([this] { requestRefresh(); });
    snapshotToken_ = environment_.localSnapshots().subscribe([this] { requestRefresh(); });
    diskToken_ = environment_.diskStore().subscribe([this] { requestRefresh(); });
    trashToken_ = environment_.trashStore().subscribe([this] { requestRefresh(); });
    // Ages and relative days follow the clock.
    tick_.setInterval(tickMilliseconds);
    // The tick calls refresh directly and so does not pass the covered check in requestRefresh.
    connect(&tick_, &QTimer::timeout, this, [this] { refresh(); });
    tick_.start();
    // Fills the cached values before QML makes its first reads; the subscriptions above only
    // report later changes.
    refresh();
}

OverviewViewModel::~OverviewViewModel() = default;

void OverviewViewModel::requestRefresh() {
    // While something covers the screen, a change sets a flag instead of rebuilding rows nobody
    // sees. The flag does not count: ten changes and one change both lead to a single refresh on
    // uncovering.
    if (covered_) {
        outOfDate_ = true;
        return;
    }
    coalesced_.request(this, [this] { refresh(); });
}

void OverviewViewModel::setCovered(bool covered) {
    // Setting the same value again must neither emit nor refresh.
    if (covered == covered_) {
        return;
    }
    covered_ = covered;
    emit coveredChanged();
    // Catches up only if a store reported something in the meantime. Covering and uncovering with
    // no change in between costs no refresh.
    if (!covered_ && outOfDate_) {
        outOfDate_ = false;
        refresh();
    }
}

void OverviewViewModel::setStorageFirst(bool storageFirst) {
    if (storageFirst == state_.storageFirst()) {
        return;
    }
    // The whole state is replaced, not just the order, so a highlight or selection made in the
    // former layout is not carried over.
    OverviewState next(storageFirst);
    state_ = next;
    refresh();
}

QString OverviewViewModel::highlightedID() const {
    return QString::fromStdString(state_.highlightedID().value_or(""));
}

QString OverviewViewModel::selectedStorageID() const {
    return QString::fromStdString(state_.selectedStorageID().value_or(""));
}

// Rebuilds everything from the stores instead of patching single rows, so the parts agree with
// each other whichever store reported a change. The order matters: the breakdown feeds the rows
// and the section list, and the footnotes must be ready before the sections.
void OverviewViewModel::refresh() {
    VorloStore& store = environment_.store();
    // Read once, so the category rows, the snapshot row and the footnotes measure their ages and
    // days from the same moment.
    const auto now = environment_.now();
    const DiskSummaryStore& disk = environment_.diskStore();
    breakdown_ = store.overviewBreakdown(disk.totalDiskBytes(), disk.freeDiskBytes(),
                                         disk.reservedDiskBytes());
    heroScanning_ = OverviewState::isHeroScanning(store);
    heroAppPaths_.clear();
    for (const auto& path : OverviewState::heroAppPaths(store)) {
        heroAppPaths_.append(QString::fromStdString(path));
    }
    // Taken once ahead of the loop, so every category row is made with the same filter.
    const LargeFileFilterSnapshot filter =
        LargeFileFilterSnapshot::current(environment_.defaults());
    categoryRows_.clear();
    for (OverviewCategory category : allOverviewCategories()) {
        // The raw value does double duty: it is the key for the row's highlight state, and QML
        // hands it back to openCategory, scanCategory and reviewCategory, which turn it into the
        // category again. It has to survive that round trip unchanged.
        const std::string id(rawValue(category));
        const std::int64_t bytes = breakdown_.bytes(category);
        const auto row = OverviewCategoryRow::make(store, category, bytes, breakdown_.share(bytes),
                                                   now, filter, state_.linkedRowState(id));
        categoryRows_.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(id)},
            {QStringLiteral("name"), QString::fromStdString(row.name)},
            {QStringLiteral("symbol"),
             QString::fromStdString(OverviewCategoryStyle::symbol(category))},
            {QStringLiteral("tileColor"),
             QString::fromStdString(OverviewCategoryStyle::tileColor(category))},
            {QStringLiteral("status"), desktopText(row.statusText)},
            {QStringLiteral("badge"), row.showsBadge},
            {QStringLiteral("trailing"), QString::fromLatin1(trailingName(row.trailing))},
            {QStringLiteral("share"), QString::fromStdString(row.shareText)},
            {QStringLiteral("size"), QString::fromStdString(row.sizeText)},
            {QStringLiteral("sizeCaption"), QString::fromStdString(row.sizeCaption)},
            {QStringLiteral("recorded"), row.isRecorded},
            {QStringLiteral("shimmers"), row.shimmers},
            {QStringLiteral("tooltip"), desktopText(row.tooltip)},
            {QStringLiteral("emphasized"), row.linkedState == OverviewLinkedRowState::emphasized},
        });
    }
    // This row stands outside the category loop and so has a fixed id of its own,
    // "everythingElse", for its highlight. A hover has to pass exactly that id to emphasize it.
    const auto everything =
        OverviewEverythingElseRow::make(breakdown_, store.everythingElsePhase());
    everythingElseRow_ = {{QStringLiteral("size"), QString::fromStdString(everything.sizeText)},
                          {QStringLiteral("share"), QString::fromStdString(everything.shareText)},
                          {QStringLiteral("detail"), desktopText(everything.detail)},
                          {QStringLiteral("shimmers"), everything.shimmers},
                          {QStringLiteral("emphasized"), state_.linkedRowState("everythingElse") ==
                                                             OverviewLinkedRowState::emphasized}};

    // Both the shown flag and the row's content come from this one value, so they cannot disagree.
    // A trailing state other than the two tested below keeps the word "none".
    const auto snapshot = OverviewSnapshotRow::make(environment_.localSnapshots(), now);
    const char* trailing = "none";
    if (snapshot.trailing == OverviewSnapshotRow::Trailing::removeButton) {
        trailing = "remove";
    } else if (snapshot.trailing == OverviewSnapshotRow::Trailing::openDiskUtility) {
        trailing = "diskUtility";
    }
    snapshotRowShown_ = snapshot.shown;
    snapshotRow_ = {{QStringLiteral("detail"), desktopText(snapshot.detail)},
                    {QStringLiteral("trailing"), QString::fromLatin1(trailing)},
                    {QStringLiteral("removeTitle"), QString::fromStdString(snapshot.removeTitle)},
                    {QStringLiteral("isRemoving"), snapshot.isRemoving}};
    modelsRowShown_ = environment_.modelSets().isRelevant();
    // The models row is an object with its own signal. It emits only when the emphasis really
    // differs, so calling this on every refresh is cheap.
    modelsRow_.setEmphasized(state_.linkedRowState("appleIntelligenceModels") ==
                             OverviewLinkedRowState::emphasized);

    OverviewState::FootnoteInputs inputs;
    inputs.trashAccess = environment_.trashStore().access();
    inputs.trashBytes = environment_.trashStore().trashBytes();
    inputs.isScheduleEnabled = ScheduledCleaningPreferenceStore::shared().isEnabled();
    // The due date is asked for only when a schedule is on; otherwise the input keeps its initial
    // value.
    if (inputs.isScheduleEnabled) {
        inputs.dueDate = ScheduledCleaningRegistrar::shared().dueDate(now);
    }
    footnotes_.clear();
    for (const auto& line : OverviewState::footnoteLines(now, inputs)) {
        footnotes_.append(desktopText(line));
    }
    sections_.clear();
    // Whether the footnotes get a section depends on there being at least one line, so this has to
    // follow the loop that fills them.
    for (auto section : state_.sections(breakdown_, !footnotes_.isEmpty())) {
        sections_.append(QString::fromLatin1(sectionName(section)));
    }
    // Emitted last and once. QML reads the properties again in response, and an earlier signal
    // would show it a mixture of old and new rows.
    emit changed();
}

QString OverviewViewModel::diskUsed() const {
    return QString::fromStdString(formatStorageBytes(breakdown_.usedBytes));
}

QString OverviewViewModel::diskTotal() const {
    return QString::fromStdString(formatStorageBytes(breakdown_.totalBytes));
}

QString OverviewViewModel::diskFree() const {
    return QString::fromStdString(formatStorageBytes(breakdown_.freeBytes));
}

// The row for free space shows the same figure as the disk summary, so it is taken from there to
// keep the two texts alike.
QString OverviewViewModel::freeRowSize() const {
    return diskFree();
}

QString OverviewViewModel::freeRowShare() const {
    return QString::fromStdString(
        OverviewCategoryStyle::shareText(breakdown_.share(breakdown_.freeBytes)));
}

bool OverviewViewModel::freeRowEmphasized() const {
    return state_.linkedRowState("free") == OverviewLinkedRowState::emphasized;
}

// With nothing reserved the row is left out instead of showing a zero.
bool OverviewViewModel::reservedRowShown() const {
    return breakdown_.reservedBytes > 0;
}

QString OverviewViewModel::reservedRowSize() const {
    return QString::fromStdString(formatStorageBytes(breakdown_.reservedBytes));
}

QString OverviewViewModel::reservedRowShare() const {
    return QString::fromStdString(
        OverviewCategoryStyle::shareText(breakdown_.share(breakdown_.reservedBytes)));
}

bool OverviewViewModel::reservedRowEmphasized() const {
    return state_.linkedRowState("reserved") == OverviewLinkedRowState::emphasized;
}

// Serves two views from one function: only the filled segments, or all those of the bar. The
// entries are made on each call, so the marks and the selection are current as of the call.
QVariantList OverviewViewModel::segmentList(bool filledOnly) const {
    const auto segments = filledOnly ? OverviewState::filledSegments(breakdown_)
                                     : OverviewState::barSegments(breakdown_);
    // The scale comes from the filled segments even when the bar's segments are listed, so a
    // segment has the same bubble diameter in both lists.
    const std::int64_t scale =
        OverviewState::bubbleScale(OverviewState::filledSegments(breakdown_));
    QVariantList list;
    for (const auto& segment : segments) {
        list.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(segment.id)},
            {QStringLiteral("label"), QString::fromStdString(segment.label)},
            {QStringLiteral("color"), QString::fromStdString(segment.color)},
            {QStringLiteral("size"), QString::fromStdString(formatStorageBytes(segment.bytes))},
            {QStringLiteral("symbol"), segment.id == "free" || segment.id == "reserved"
                                           ? QStringLiteral("internaldrive")
                                           : QStringLiteral("folder.fill")},
            {QStringLiteral("diameter"), OverviewState::bubbleDiameter(segment.bytes, scale)},
            {QStringLiteral("marked"), state_.isSegmentMarked(segment.id)},
            {QStringLiteral("selected"), state_.selectedStorageID() == segment.id},
        });
    }
    return list;
}

// Placements depend on the drawn width, which only QML knows, so they are worked out per call and
// not cached by refresh.
QVariantList OverviewViewModel::barPlacements(double width, bool filledOnly) const {
    const auto segments = filledOnly ? OverviewState::filledSegments(breakdown_)
                                     : OverviewState::barSegments(breakdown_);
    std::vector<std::int64_t> bytes;
    for (const auto& segment : segments) {
        bytes.push_back(segment.bytes);
    }
    // The layout gets bare byte counts and knows no ids. The loop below pairs segment i with
    // placement i, which needs `bytes` to keep the order of `segments` with no entry skipped.
    const auto placements = OverviewDiskBar::layout(bytes, width);
    QVariantList list;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        list.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(segments[i].id)},
            {QStringLiteral("x"), placements[i].x},
            {QStringLiteral("width"), placements[i].width},
            {QStringLiteral("color"), QString::fromStdString(segments[i].color)},
            {QStringLiteral("opacity"),
             OverviewDiskBar::opacity(segments[i], state_.highlightedID())},
        });
    }
    return list;
}

QString OverviewViewModel::barLabel(bool filledOnly) const {
    return QString::fromStdString(
        OverviewDiskBar::accessibilityLabel(filledOnly ? OverviewState::filledSegments(breakdown_)
                                                       : OverviewState::barSegments(breakdown_)));
}

void OverviewViewModel::hover(const QString& id) {
    const auto next = idOrNone(id);
    // Pointer moves arrive in quick succession, mostly within one segment. Going from "free" to
    // "free" stops here; going to another id or to none runs a full refresh.
    if (next == state_.highlightedID()) {
        return;
    }
    state_.setHighlightedID(next);
    refresh();
}

// Repeats the layout that barPlacements made, so it must be given the same width and the same
// `filledOnly` value as the bar on screen. With others, a position could land on a different
// segment from the one drawn there.
void OverviewViewModel::hoverBar(double x, double width, bool filledOnly) {
    const auto segments = filledOnly ? OverviewState::filledSegments(breakdown_)
                                     : OverviewState::barSegments(breakdown_);
    std::vector<std::int64_t> bytes;
    for (const auto& segment : segments) {
        bytes.push_back(segment.bytes);
    }
    const auto index = OverviewDiskBar::segmentIndex(x, OverviewDiskBar::layout(bytes, width));
    // A position over no segment gives no index. It becomes an empty id, which hover takes as
    // clearing the highlight.
    hover(index ? QString::fromStdString(segments[*index].id) : QString());
}

void OverviewViewModel::selectSegment(const QString& id) {
    // The state object sends no signal of its own here, so the refresh is what makes QML read the
    // marks and the selection again.
    state_.selectStorageSegment(id.toStdString());
    refresh();
}

void OverviewViewModel::scanEverything() {
    environment_.store().scanEverything();
}

void OverviewViewModel::openCategory(const QString& id) {
    // An id that names no category, such as "free" or "everythingElse" if those are not raw
    // values, gives no result and the click is ignored. The other two functions taking a category
    // id do the same.
    if (auto category = overviewCategoryFromRawValue(id.toStdString())) {
        OverviewCategoryRow::open(environment_.store(), *category);
    }
}

void OverviewViewModel::scanCategory(const QString& id) {
    if (auto category = overviewCategoryFromRawValue(id.toStdString())) {
        OverviewCategoryRow::scan(environment_.store(), *category);
    }
}

void OverviewViewModel::changeFilter() {
    OverviewCategoryRow::changeFilter(environment_.store());
}

void OverviewViewModel::openEverythingElse() {
    environment_.store().showEverythingElsePage();
}

// The count in the title is that of the planned snapshots, not of those present now.
QString OverviewViewModel::snapshotPlanTitle() const {
    return QString::fromStdString(
        OverviewSnapshotRow::confirmationTitle(static_cast<std::int64_t>(snapshotPlan_.size())));
}

QString OverviewViewModel::snapshotInfo() const {
    return QString::fromStdString(OverviewSnapshotRow::info());
}

void OverviewViewModel::planSnapshotRemoval() {
    // Keeps the list of removable snapshots as it is at this moment. A refresh does not touch it,
    // so what the user is asked about is what confirming will pass on, even if the store's list
    // changes meanwhile.
    snapshotPlan_ =
        OverviewSnapshotRow::make(environment_.localSnapshots(), environment_.now()).removable;
    emit changed();
}

void OverviewViewModel::cancelSnapshotRemoval() {
    // Clearing the list is all it takes to cancel, since planning has not started anything.
    snapshotPlan_.clear();
    emit changed();
}

void OverviewViewModel::confirmSnapshotRemoval() {
    // Moves the list out and leaves the member empty in one step, so the signal that follows
    // already shows no plan while the removal still has its list.
    auto plan = std::exchange(snapshotPlan_, {});
    emit changed();
    // The callback captures the disk store alone, so it does not depend on this object still
    // existing when the removal ends. The disk figures are read again then because the removal can
    // change the free space.
    environment_.localSnapshots().remove(
        plan, [&disk = environment_.diskStore()] { disk.refresh(false); });
}

void OverviewViewModel::openDiskUtility() {
    // No application answers to the disk utility's bundle identifier here;
    // like a Mac without it, nothing opens.
    cancelSnapshotRemoval();
}

// Built when asked for and not kept by refresh, as only the confirmation needs it. The store is
// read as it is now, while the sizes come from the breakdown the screen already shows.
QVariantMap OverviewViewModel::cleanSafeConfirmation() {
    const auto view = OverviewCleanSafeConfirmation::make(environment_.store(), breakdown_);
    QVariantList rows;
    for (const auto& row : view.rows) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(std::string(rawValue(row.category)))},
            {QStringLiteral("name"), QString::fromStdString(row.name)},
            {QStringLiteral("symbol"), QString::fromStdString(row.symbol)},
            {QStringLiteral("tileColor"), QString::fromStdString(row.tileColor)},
            {QStringLiteral("safeText"), QString::fromStdString(row.safeText)},
            {QStringLiteral("ofText"), QString::fromStdString(row.ofText)}});
    }
    return {{QStringLiteral("title"), QString::fromStdString(view.title)},
            {QStringLiteral("detail"), QString::fromStdString(view.detail)},
            {QStringLiteral("rows"), rows}};
}

void OverviewViewModel::confirmSafeClean(bool reduceMotion) {
    environment_.store().cleanSafeItemsFromOverview(reduceMotion);
}

void OverviewViewModel::reviewCategory(const QString& id) {
    if (auto category = overviewCategoryFromRawValue(id.toStdString())) {
        environment_.store().openFromOverview(*category);
    }
}

void OverviewViewModel::refreshReadings() {
    // The environment can turn these reads off, and then the screen shows what the stores already
    // hold.
    if (environment_.refreshesReadings()) {
        environment_.localSnapshots().refresh();
        // The model sets' refresh is a task and needs a scope to run in. Its results are not
        // awaited here: they come back through the store subscriptions, which ask for a refresh.
        readings_.spawn(environment_.modelSets().refresh());
    }
}

}  // namespace vorlo
