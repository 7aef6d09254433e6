/*
 * Builds what the main window shows around and inside the selected tab: sidebar rows, the page
 * title and subtitle, the scan timing and the kind of body. Almost everything is computed on
 * demand from the store, with a few replaceable source functions consulted first. The window's own
 * state is small, chiefly a tool shortcut that presents an ordinary tab under another name. That
 * shortcut must agree with the store's selected tab to count, so the choose methods set both and
 * selectedTabDidChange drops one that no longer fits. Header, body and sidebar read the same store
 * values, which keeps a placeholder and its subtitle in step.
 */
#include "core/Screens/Shell/MainWindowState.hpp"

#include <algorithm>

#include "core/LargeFiles/LargeFileCategoryFilter.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/CountedText.hpp"
#include "core/Utilities/RelativeDateText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

using Tab = VorloStore::Tab;

// These two pointers also serve as identities: effectiveFilter compares the address to tell which
// filter it was asked for.
constexpr const char* appCachesFilterKey = "filter.appCaches";
constexpr const char* devToolsFilterKey = "filter.devTools";

// The overview categories whose figures a tab row sums.
std::vector<OverviewCategory> rowCategories(Tab tab) {
    // An empty list means the row carries no figure, and navAccessory stops there. The uninstaller
    // row adds two categories, so 2 GB of apps and 1 GB of leftovers show as one sum.
    switch (tab) {
        case Tab::appCaches:
            return {OverviewCategory::appCaches};
        case Tab::devTools:
            return {OverviewCategory::devTools};
        case Tab::largeFiles:
            return {OverviewCategory::largeFiles};
        case Tab::uninstaller:
            return {OverviewCategory::apps, OverviewCategory::leftovers};
        default:
            return {};
    }
}

// The order of these lists is the order of the sidebar rows.
const std::vector<Tab>& cleanTabs() {
    static const std::vector<Tab> tabs = {Tab::appCaches, Tab::browserCaches, Tab::protection,
                                          Tab::devTools};
    return tabs;
}
const std::vector<Tab>& reviewTabs() {
    static const std::vector<Tab> tabs = {Tab::largeFiles, Tab::uninstaller};
    return tabs;
}
const std::vector<Tab>& utilityTabs() {
    static const std::vector<Tab> tabs = {Tab::settings};
    return tabs;
}

// The system's mint colour, light and dark.
constexpr std::uint32_t mintLight = 0x00C7BE;
constexpr std::uint32_t mintDark = 0x63E6E2;

// The ids have to be distinct from the tabs' raw values, because shownEntryId returns either kind
// as one string.
std::string shortcutId(MainWindowState::ToolShortcut shortcut) {
    switch (shortcut) {
        case MainWindowState::ToolShortcut::storage:
            return "storage";
        case MainWindowState::ToolShortcut::duplicates:
            return "duplicates";
        case MainWindowState::ToolShortcut::privacy:
            break;
    }
    return "privacy";
}

}  // namespace

// The subtitle line accounts for 20 of the 76 points. tabBody reserves this room, so a changed
// header height has to be changed here too.
double pageHeaderChromeHeight(bool includesSubtitle) {
    return includesSubtitle ? 76 : 56;
}

// The source functions called in this code may be left empty. Bytes and save times then come from
// the store, and the two yes-or-no questions read as no.
MainWindowState::MainWindowState(VorloStore& store, UserDefaults& defaults, WindowSources sources)
    : store_(store), defaults_(defaults), sources_(std::move(sources)) {}

// ---- Window state ----

Tab MainWindowState::tab(ToolShortcut shortcut) {
    // A shortcut has no screen of its own: it selects an existing tab, and that tab's body then
    // adapts to the shortcut.
    switch (shortcut) {
        case ToolShortcut::storage:
            return Tab::overview;
        case ToolShortcut::duplicates:
            return Tab::largeFiles;
        case ToolShortcut::privacy:
            break;
    }
    return Tab::browserCaches;
}

// A remembered shortcut counts only on its own tab. With duplicates remembered, Large Files gives
// true and App Caches gives false.
bool MainWindowState::isShortcutSelected(Tab tab) const {
    return toolShortcut_ && MainWindowState::tab(*toolShortcut_) == tab;
}

// ---- Sidebar ----

MainWindowState::SidebarEntry MainWindowState::navRow(Tab tab) const {
    SidebarEntry row;
    row.kind = SidebarEntry::Kind::tab;
    row.id = std::string(rawValue(tab));
    row.title = tab == Tab::overview ? Bundle::localizedString("Zed Uder") : displayName(tab);
    row.systemImage = std::string(icon(tab));
    row.tintLight = tintLight(tab);
    row.tintDark = tintDark(tab);
    // The plain row gives up its highlight to a shortcut on the same tab, so the Large Files row
    // and the Duplicate File Finder row are not both lit.
    row.isSelected = store_.selectedTab() == tab && !isShortcutSelected(tab);
    row.accessory = navAccessory(tab);
    row.tab = tab;
    return row;
}

// Applies the same rule as the rows' isSelected, so the id returned is that of the highlighted
// row.
std::string MainWindowState::shownEntryId() const {
    const Tab selected = store_.selectedTab();
    return isShortcutSelected(selected) ? shortcutId(*toolShortcut_)
                                        : std::string(rawValue(selected));
}

std::vector<MainWindowState::SidebarEntry> MainWindowState::sidebarEntries() const {
    auto shortcutRow = [this](const char* title, const char* systemImage, ToolShortcut shortcut) {
        const Tab target = tab(shortcut);
        SidebarEntry row;
        row.kind = SidebarEntry::Kind::shortcut;
        row.id = shortcutId(shortcut);
        row.title = Bundle::localizedString(title);
        row.systemImage = systemImage;
        row.tintLight = tintLight(target);
        row.tintDark = tintDark(target);
        // Both halves are needed: a shortcut whose tab has been left is not highlighted, even
        // before selectedTabDidChange has cleared it.
        row.isSelected = toolShortcut_ == shortcut && store_.selectedTab() == target;
        row.tab = target;
        row.shortcut = shortcut;
        return row;
    };
    auto sectionLabel = [](const char* title) {
        SidebarEntry label;
        label.kind = SidebarEntry::Kind::sectionLabel;
        // The untranslated title is the id, so it stays the same in every language. Two sections
        // with the same title would collide.
        label.id = title;
        label.title = Bundle::localizedString(title);
        return label;
    };

    std::vector<SidebarEntry> entries;
    entries.push_back(navRow(Tab::overview));
    entries.push_back(shortcutRow("Storage Analyzer", "chart.pie", ToolShortcut::storage));
    entries.push_back(sectionLabel("Cleanup"));
    for (Tab tab : cleanTabs()) {
        entries.push_back(navRow(tab));
    }
    entries.push_back(shortcutRow("Privacy Cleaner", "hand.raised", ToolShortcut::privacy));
    entries.push_back(sectionLabel("Files and apps"));
    for (Tab tab : reviewTabs()) {
        entries.push_back(navRow(tab));
    }
    entries.push_back(
        shortcutRow("Duplicate File Finder", "square.on.square", ToolShortcut::duplicates));
    return entries;
}

std::vector<MainWindowState::SidebarEntry> MainWindowState::sidebarFooterEntries() const {
    std::vector<SidebarEntry> entries;
    SidebarEntry memory;
    memory.kind = SidebarEntry::Kind::memory;
    memory.id = "memory";
    memory.title = Bundle::localizedString("RAM Booster");
    memory.systemImage = "memorychip";
    memory.tintLight = mintLight;
    memory.tintDark = mintDark;
    // This highlight follows the memory tools' own flag and not the selected tab, so the row can
    // be lit together with a tab's row.
    memory.isSelected = showsRAMTools_;
    entries.push_back(memory);
    for (Tab tab : utilityTabs()) {
        entries.push_back(navRow(tab));
    }
    return entries;
}

// Choosing a plain row leaves shortcut mode. The shortcut goes before the tab changes, so code
// that reads the window during the change does not see the new tab under the old shortcut's title.
void MainWindowState::chooseTab(Tab tab) {
    toolShortcut_.reset();
    // Returns to the first page even when the overview is already selected, which is the way back
    // from the page for everything else.
    if (tab == Tab::overview) {
        store_.setOverviewPage(OverviewPage::summary);
    }
    store_.setSelectedTab(tab);
}

void MainWindowState::chooseShortcut(ToolShortcut shortcut) {
    // Set ahead of the tab: if selectedTabDidChange runs on the change, it finds a matching pair
    // and keeps the shortcut.
    toolShortcut_ = shortcut;
    switch (shortcut) {
        case ToolShortcut::duplicates:
            // The large-file selection belongs to the Large Files screen's
            // store extension; the search text is the window's.
            largeFilesSearchQuery_.clear();
            break;
        case ToolShortcut::storage:
            store_.setOverviewPage(OverviewPage::summary);
            break;
        case ToolShortcut::privacy:
            break;
    }
    store_.setSelectedTab(tab(shortcut));
}

// Meant for tab changes made elsewhere. With storage remembered, a move to the developer tools
// drops the shortcut, while a change that ends on the overview keeps it.
void MainWindowState::selectedTabDidChange() {
    if (!isShortcutSelected(store_.selectedTab())) {
        toolShortcut_.reset();
    }
}

// The shortcut's name replaces the tab's only for the tab it stands on; asking for another tab's
// title while a shortcut is active gives the ordinary name.
std::string MainWindowState::tabTitle(Tab tab) const {
    if (toolShortcut_ == ToolShortcut::storage && tab == Tab::overview) {
        return Bundle::localizedString("Storage Analyzer");
    }
    if (toolShortcut_ == ToolShortcut::duplicates && tab == Tab::largeFiles) {
        return Bundle::localizedString("Duplicate File Finder");
    }
    if (toolShortcut_ == ToolShortcut::privacy && tab == Tab::browserCaches) {
        return Bundle::localizedString("Privacy Cleaner");
    }
    return tab == Tab::overview ? Bundle::localizedString("Zed Uder") : displayName(tab);
}

// Kept for categoryBytes, which derives the sidebar's figures from them. Until they are updated,
// the sidebar goes on using the previous disk state.
void MainWindowState::setDiskFigures(std::int64_t totalBytes, std::int64_t freeBytes,
                                     std::int64_t reservedBytes) {
    totalDiskBytes_ = totalBytes;
    freeDiskBytes_ = freeBytes;
    reservedDiskBytes_ = reservedBytes;
}

// The replacement source gets the total and free figures but not the reserved one; the store's
// breakdown takes all three.
std::int64_t MainWindowState::categoryBytes(OverviewCategory category) const {
    if (sources_.categoryBytes) {
        return sources_.categoryBytes(category, totalDiskBytes_, freeDiskBytes_);
    }
    // The figure the Overview and the Storage Analyzer show for the category.
    return store_.overviewBreakdown(totalDiskBytes_, freeDiskBytes_, reservedDiskBytes_)
        .bytes(category);
}

// The checks run from most to least urgent: a running scan shows progress, then a partly waiting
// one, then a figure if there is one. Tabs without categories leave early, except protection,
// which can show progress but no figure.
MainWindowState::Accessory MainWindowState::navAccessory(Tab tab) const {
    if (tab == Tab::protection) {
        const bool scanning = sources_.isProtectionScanning && sources_.isProtectionScanning();
        return scanning ? Accessory::progress() : Accessory::none();
    }
    const auto categories = rowCategories(tab);
    if (categories.empty()) {
        return Accessory::none();
    }
    std::vector<OverviewCategoryPhase> phases;
    for (auto category : categories) {
        // phases runs parallel to categories, index for index; the dimming loop below relies on
        // that.
        phases.push_back(store_.overviewPhase(category));
    }
    auto is = [](OverviewCategoryPhase wanted) {
        return [wanted](OverviewCategoryPhase phase) { return phase == wanted; };
    };
    if (std::any_of(phases.begin(), phases.end(), is(OverviewCategoryPhase::scanning))) {
        // One scanning category is enough. With apps scanning and leftovers ready, the row shows
        // progress instead of a sum about to change.
        return Accessory::progress();
    }
    // Some step waits while another does not: its figure is about to change.
    if (std::any_of(phases.begin(), phases.end(), is(OverviewCategoryPhase::waiting)) &&
        !std::all_of(phases.begin(), phases.end(), is(OverviewCategoryPhase::waiting))) {
        return Accessory::progress();
    }
    // Negative figures count as zero, so they cannot eat into another category: -5 and 300 give
    // 300, not 295. A sum of zero shows nothing rather than an empty size.
    std::int64_t sum = 0;
    for (auto category : categories) {
        sum += std::max<std::int64_t>(0, categoryBytes(category));
    }
    if (sum < 1) {
        return Accessory::none();
    }
    // The figure is dimmed when a recorded category is due to be scanned again or has not been
    // scanned. The loop ends at the first such category, since one outdated part makes the whole
    // sum outdated.
    bool dimmed = false;
    for (std::size_t i = 0; i < categories.size() && !dimmed; ++i) {
        const auto category = categories[i];
        const auto& records = store_.scanRecords();
        auto record = records.find(category);
        // Without a record there is no earlier result to mark as old, so the category has no say
        // in the dimming.
        if (record == records.end()) {
            continue;
        }
        if (category == OverviewCategory::largeFiles && record->second.largeFileFilter &&
            (!store_.currentLargeFileFilter ||
             *record->second.largeFileFilter != store_.currentLargeFileFilter())) {
            // The record was made under a filter other than the current one, so it does not
            // describe the figure being shown and is passed over.
            continue;
        }
        // Without Full Disk Access these categories are passed over (their
        // phase is needsAccess); every other phase but ready dims.
        dimmed = phases[i] == OverviewCategoryPhase::scanning ||
                 phases[i] == OverviewCategoryPhase::waiting ||
                 phases[i] == OverviewCategoryPhase::notScanned;
    }
    return Accessory::value(formatStorageBytes(sum), dimmed);
}

// ---- Detail column ----

MainWindowState::Surface MainWindowState::tabSurface() const {
    // Tabs not named here get the base surface, so a new tab needs a case only when it should look
    // different.
    switch (store_.selectedTab()) {
        case Tab::largeFiles:
        case Tab::uninstaller:
            return Surface::fileCleanup;
        case Tab::browserCaches:
            return Surface::browserCleanup;
        default:
            return Surface::base;
    }
}

bool MainWindowState::isOnEverythingElsePage() const {
    return store_.selectedTab() == Tab::overview &&
           store_.overviewPage() == OverviewPage::everythingElse;
}

// Turns the queue's view of a step into the waiting text. The caller passes isScanning because the
// store's flags differ from step to step.
ScanStatusPlaceholder MainWindowState::placeholder(ScanStep step, bool isScanning,
                                                   const ScanWaitCopy& copy) const {
    return ScanStatusPlaceholder::make(scanWaitStatus(store_.scanQueue(), step, isScanning), copy);
}

MainWindowState::TabBody MainWindowState::tabBody() const {
    TabBody body;
    using Kind = TabBody::Kind;
    // Read once, so kind and includesSubtitle cannot disagree within one body.
    const bool access = store_.hasFullDiskAccess();
    switch (store_.selectedTab()) {
        case Tab::overview:
            // The page for everything else goes without a subtitle, which also shrinks headerRoom
            // from 76 to 56.
            body.kind = isOnEverythingElsePage() ? Kind::everythingElse : Kind::overview;
            body.includesSubtitle = !isOnEverythingElsePage();
            body.storageFirst = toolShortcut_ == ToolShortcut::storage;
            break;
        case Tab::appCaches:
            body.kind = Kind::appCaches;
            body.includesSubtitle = true;
            // A scan of everything loads this tab too, so either flag marks it as loading.
            body.isLoading = store_.isScanningGeneral() || store_.isScanningAll();
            break;
        case Tab::browserCaches:
            body.kind = Kind::browserCaches;
            body.offersAppCaches = toolShortcut_ == ToolShortcut::privacy;
            break;
        case Tab::protection:
            body.kind = Kind::protection;
            break;
        case Tab::devTools: {
            body.kind = Kind::devTools;
            body.includesSubtitle = true;
            body.isLoading = store_.isScanningDeveloper() || store_.isScanningAll();
            const auto& restored = store_.lastScanRows();
            // Rows found now and rows restored from the last scan count alike. A single restored
            // project is enough to show the list instead of the placeholder, even if every live
            // list is empty.
            const bool hasRows = !store_.projectGroups().empty() || !store_.devTools().empty() ||
                                 !store_.simulatorDevices().empty() ||
                                 !store_.runningSimulatorDevices().empty() ||
                                 !store_.simulatorRuntimes().empty() ||
                                 !restored.isEmpty(LastScanSection::devTools) ||
                                 !restored.isEmpty(LastScanSection::simulators) ||
                                 !restored.isEmpty(LastScanSection::runtimes) ||
                                 !restored.isEmpty(LastScanSection::projects);
            // The previous scan's rows stand in until the scan reports.
            if (!hasRows && !store_.hasSessionCacheScan()) {
                body.placeholder =
                    placeholder(ScanStep::cachesAndDevTools,
                                store_.isScanningDeveloper() || store_.isScanningAll(),
                                ScanWaitCopy::devTools());
            }
            break;
        }
        case Tab::largeFiles:
            body.kind = access ? Kind::largeFiles : Kind::locked;
            // A locked tab has no subtitle, matching selectedPageSubtitle, which returns nothing
            // without access.
            body.includesSubtitle = access;
            body.duplicatesOnly = toolShortcut_ == ToolShortcut::duplicates;
            body.isLoading = store_.isScanningLargeFiles();
            // Until rows arrive the window waits, unless the tab can show
            // the figure of the last scan instead.
            if (access && store_.largeFiles().empty() &&
                (store_.isAwaitingFirstLargeFileScan() || store_.isScanningLargeFiles()) &&
                (store_.hasCompletedLargeFileScan() ||
                 !store_.largeFilesRecordForCurrentFilter())) {
                // On a first scan with no rows and no record for the current filter, this
                // placeholder appears. With such a record and no completed scan, the body keeps
                // its normal kind and can show the old figure.
                body.placeholder = placeholder(ScanStep::largeFiles, store_.isScanningLargeFiles(),
                                               ScanWaitCopy::largeFiles());
            }
            break;
        case Tab::uninstaller:
            // The tab shows its own placeholders, segment by segment.
            body.kind = access ? Kind::uninstaller : Kind::locked;
            body.includesSubtitle = access;
            break;
        case Tab::settings:
            body.kind = Kind::settings;
            break;
    }
    // Computed after the switch, because it depends on the final includesSubtitle.
    body.headerRoom = pageHeaderChromeHeight(body.includesSubtitle);
    return body;
}

// Does nothing unless the Privacy Cleaner is active. The shortcut is cleared before the tab
// changes, so the new tab opens as an ordinary one.
void MainWindowState::openAppCachesFromPrivacy() {
    if (toolShortcut_ != ToolShortcut::privacy) {
        return;
    }
    toolShortcut_.reset();
    store_.setSelectedTab(Tab::appCaches);
}

// ---- Page header ----

MainWindowState::PageHeader MainWindowState::pageHeader(TimePoint now) const {
    PageHeader header;
    header.title = tabTitle(store_.selectedTab());
    header.subtitle = selectedPageSubtitle(now);
    // An empty string becomes no subtitle, so whoever draws the header has one case to test
    // instead of two.
    if (header.subtitle && header.subtitle->empty()) {
        header.subtitle.reset();
    }
    header.timing = scanTiming();
    return header;
}

std::optional<std::string> MainWindowState::selectedPageSubtitle(TimePoint now) const {
    // Within a tab the sources are tried in a fixed order: the age of restored rows, then the
    // waiting text, then live totals. Totals placed first would present old or missing results as
    // the outcome of this session.
    switch (store_.selectedTab()) {
        case Tab::overview:
            return overviewPageSubtitle(now);
        case Tab::appCaches: {
            if (auto line =
                    lastScanSubtitle({LastScanSection::appCaches}, ScanStep::cachesAndDevTools,
                                     store_.isScanningGeneral() || store_.isScanningAll(), now)) {
                return line;
            }
            const auto totals = appCachesSubtitleTotals();
            return pageSubtitle(totals.count, totals.bytes);
        }
        case Tab::devTools: {
            if (auto line =
                    lastScanSubtitle({LastScanSection::devTools, LastScanSection::simulators,
                                      LastScanSection::runtimes, LastScanSection::projects},
                                     ScanStep::cachesAndDevTools,
                                     store_.isScanningDeveloper() || store_.isScanningProjects() ||
                                         store_.isScanningAll(),
                                     now)) {
                return line;
            }
            // Asks tabBody instead of repeating its conditions, so the header says it is waiting
            // exactly when the body shows the placeholder.
            if (tabBody().placeholder) {
                return ScanStatusPlaceholder::subtitle(
                    scanWaitStatus(store_.scanQueue(), ScanStep::cachesAndDevTools,
                                   store_.isScanningDeveloper() || store_.isScanningAll()),
                    ScanWaitCopy::devTools());
            }
            const auto totals = devToolsSubtitleTotals();
            return pageSubtitle(totals.count, totals.bytes);
        }
        case Tab::largeFiles:
            if (!store_.hasFullDiskAccess()) {
                return std::nullopt;
            }
            return largeFilesPageSubtitle();
        case Tab::uninstaller:
            if (!store_.hasFullDiskAccess()) {
                return std::nullopt;
            }
            // The installed apps and the leftovers have their own saved rows and scan steps. The
            // command-line tools have no such line here and go straight to
            // uninstallerPageSubtitle.
            if (store_.uninstallSection() == UninstallSection::installedApps) {
                if (auto line = lastScanSubtitle({LastScanSection::apps}, ScanStep::apps,
                                                 store_.isScanningInstalledApps(), now)) {
                    return line;
                }
            }
            if (store_.uninstallSection() == UninstallSection::leftovers) {
                if (auto line = lastScanSubtitle({LastScanSection::leftovers}, ScanStep::leftovers,
                                                 store_.isScanningOrphans(), now)) {
                    return line;
                }
            }
            return uninstallerPageSubtitle();
        case Tab::browserCaches:
        case Tab::protection:
        case Tab::settings:
            break;
    }
    return std::nullopt;
}

std::optional<std::string> MainWindowState::overviewPageSubtitle(TimePoint now) const {
    // The running step is named first. The general flag is the fallback for a scan of everything
    // that has no active step in the queue, and it is given the name of the caches step.
    if (auto active = store_.scanQueue().active) {
        return Bundle::localizedString("Scanning ") + displayName(*active) + "…";
    }
    if (store_.isScanningAll()) {
        return Bundle::localizedString("Scanning ") + displayName(ScanStep::cachesAndDevTools) +
               "…";
    }
    // The most recent record speaks for the page: with scans completed 40 and 5 minutes ago, the
    // line gives the age of the one from 5 minutes ago. No records at all means no subtitle.
    std::optional<TimePoint> newest;
    for (const auto& [category, record] : store_.scanRecords()) {
        if (!newest || record.completedAt > *newest) {
            newest = record.completedAt;
        }
    }
    if (!newest) {
        return std::nullopt;
    }
    return Bundle::localizedString("Scanned ") + compactAgoText(*newest, now);
}

std::optional<std::string> MainWindowState::lastScanSubtitle(
    const std::vector<LastScanSection>& sections, ScanStep step, bool isScanning,
    TimePoint now) const {
    // One save time stands for all the sections asked about. Nothing saved gives no line, and the
    // caller moves on to its next text.
    auto savedAt = sources_.oldestLastScanSavedAt ? sources_.oldestLastScanSavedAt(sections)
                                                  : store_.lastScanRows().oldestSavedAt(sections);
    if (!savedAt) {
        return std::nullopt;
    }
    return lastScanSubtitle(*savedAt, step, isScanning, now);
}

std::string MainWindowState::lastScanSubtitle(TimePoint savedAt, ScanStep step, bool isScanning,
                                              TimePoint now) const {
    std::string line =
        Bundle::localizedString("From the last scan, ") + compactAgoText(savedAt, now);
    // Any status other than notScanned adds the note, so a step that is still queued counts as
    // checking again just like one that runs.
    if (scanWaitStatus(store_.scanQueue(), step, isScanning).kind !=
        ScanWaitStatus::Kind::notScanned) {
        line += Bundle::localizedString(" · Checking again…");
    }
    return line;
}

std::string MainWindowState::pageSubtitle(std::int64_t count, std::int64_t bytes) {
    // Both formats get the same arguments. The singular one has the 1 written out and therefore
    // picks the second argument, the size, by position; reordering the list would break it.
    return countedText(count, "1 item · %2$@ recoverable", "%lld items · %@ recoverable",
                       {std::to_string(count), formatBytes(bytes)});
}

std::string MainWindowState::largeFilesPageSubtitle() const {
    // Waiting for the first scan comes before everything else, as an empty list at that point says
    // nothing about the disk.
    if (store_.isAwaitingFirstLargeFileScan()) {
        return ScanStatusPlaceholder::subtitle(
            scanWaitStatus(store_.scanQueue(), ScanStep::largeFiles, store_.isScanningLargeFiles()),
            ScanWaitCopy::largeFiles());
    }
    const auto& files = store_.largeFiles();
    // An empty result is called finished only if every root could be read. With one unreadable
    // root the text says the scan is incomplete, since files may lie there.
    if (files.empty() && !store_.isScanningLargeFiles() && store_.largeFileScanSummary()) {
        return store_.largeFileScanSummary()->unreadableRoots.empty()
                   ? Bundle::localizedString("Nothing to review")
                   : Bundle::localizedString("Scan incomplete");
    }
    const auto& duplicates = store_.largeFileDuplicates().index;
    // Holds positions in files, chosen by the same search text and duplicate index as the list, so
    // the count and size describe the visible rows. Visible positions 0 and 2 of three files give
    // a count of 2 and the sum of those two sizes.
    std::vector<std::size_t> shown;
    if (toolShortcut_ == ToolShortcut::duplicates) {
        for (const auto& section : LargeFileCategoryFilter::duplicateSections(
                 files, largeFilesSearchQuery_, duplicates)) {
            shown.insert(shown.end(), section.memberIndices.begin(), section.memberIndices.end());
        }
    } else {
        shown = LargeFileCategoryFilter::visibleIndices(files, store_.largeFileCategoryFilter(),
                                                        largeFilesSearchQuery_, duplicates);
    }
    std::int64_t bytes = 0;
    for (auto index : shown) {
        bytes += files[index].sizeBytes;
    }
    const auto count = static_cast<std::int64_t>(shown.size());
    return countedText(count, "1 file · %2$@ to review", "%lld files · %@ to review",
                       {std::to_string(count), formatBytes(bytes)});
}

std::optional<std::string> MainWindowState::uninstallerPageSubtitle() const {
    // Leftovers and command-line tools have their own wording and return early; what follows
    // concerns the installed apps.
    if (store_.uninstallSection() == UninstallSection::leftovers) {
        return leftoversSubtitle();
    }
    if (store_.uninstallSection() == UninstallSection::commandLineTools) {
        return commandLineToolsSubtitle();
    }
    // An empty list before the first completed scan reads as waiting. After a completed scan that
    // found nothing, the parts are empty and there is no subtitle.
    if (store_.installedApps().empty() && !store_.hasCompletedInstalledAppsScan()) {
        return ScanStatusPlaceholder::subtitle(
            scanWaitStatus(store_.scanQueue(), ScanStep::apps, store_.isScanningInstalledApps()),
            ScanWaitCopy::apps());
    }
    const auto parts = installedAppsSubtitleParts();
    if (!parts) {
        return std::nullopt;
    }
    return parts->lead + " · " + parts->tail;
}

std::optional<MainWindowState::SubtitleParts> MainWindowState::installedAppsSubtitleParts() const {
    const auto& apps = store_.installedApps();
    if (apps.empty()) {
        return std::nullopt;
    }
    std::int64_t total = 0;
    for (const auto& app : apps) {
        total += store_.removableBytes(app);
    }
    const auto count = static_cast<std::int64_t>(apps.size());
    const std::string counted = countedText(count, "1 app", "%lld apps", {std::to_string(count)});
    // While some apps are unmeasured the total is too low, so the last argument makes the text say
    // that measuring goes on instead of showing the partial sum.
    return uninstallSubtitleParts(
        counted, total, static_cast<std::int64_t>(store_.selectedApps().size()),
        store_.selectedAppsRemovableBytes(), !store_.hasMeasuredAllRemovableTotals());
}

MainWindowState::SubtitleParts MainWindowState::uninstallSubtitleParts(const std::string& counted,
                                                                       std::int64_t totalBytes,
                                                                       std::int64_t selectedCount,
                                                                       std::int64_t selectedBytes,
                                                                       bool measuring) {
    SubtitleParts parts{counted, {}};
    // A selection wins over measuring, and measuring over the total. With 12 apps and 3 selected,
    // the lead is \"12 apps\" and the tail starts with \"3 selected\", even if sizes are still
    // being measured.
    if (selectedCount > 0) {
        parts.tail = std::to_string(selectedCount) + Bundle::localizedString(" selected · ") +
                     formatBytes(selectedBytes);
    } else if (measuring) {
        parts.tail = Bundle::localizedString("Measuring space…");
    } else {
        parts.tail = formatBytes(totalBytes);
    }
    return parts;
}

std::optional<std::string> MainWindowState::leftoversSubtitle() const {
    const auto& rows = store_.orphanLeftovers();
    if (rows.empty()) {
        return std::nullopt;
    }
    // The final false says that nothing is being measured, so without a selection the total is
    // shown directly.
    const auto parts = uninstallSubtitleParts(
        countedText(static_cast<std::int64_t>(rows.size()), "1 item", "%lld items",
                    {std::to_string(rows.size())}),
        totalBytes(rows), store_.selectedOrphanCount(), store_.selectedOrphanBytes(), false);
    return parts.lead + " · " + parts.tail;
}

std::optional<std::string> MainWindowState::commandLineToolsSubtitle() const {
    const auto& tools = store_.commandLineTools();
    if (tools.standalone.empty() && tools.managed.empty()) {
        return std::nullopt;
    }
    const auto selected =
        store_.selectedCommandLineTools().size() + store_.selectedPackageManagerTools().size();
    // Standalone and managed tools are counted together, and so are their selections: 4 and 3 give
    // \"7 tools\". Either list alone is enough for a subtitle.
    const auto count = static_cast<std::int64_t>(tools.standalone.size() + tools.managed.size());
    const auto parts = uninstallSubtitleParts(
        countedText(count, "1 tool", "%lld tools", {std::to_string(count)}), tools.totalBytes(),
        static_cast<std::int64_t>(selected), store_.selectedCommandLineToolBytes(), false);
    return parts.lead + " · " + parts.tail;
}

// The link needs the installed apps to be listed, not just the section to be open, so it stays
// away while the first scan is still empty-handed.
bool MainWindowState::showsAppFoldersLink() const {
    return store_.selectedTab() == Tab::uninstaller &&
           store_.uninstallSection() == UninstallSection::installedApps &&
           !store_.installedApps().empty() && store_.appFolderSummary().isWorthShowing();
}

std::optional<ScanStep> MainWindowState::selectedTimingStep() const {
    switch (store_.selectedTab()) {
        case Tab::appCaches:
        case Tab::devTools:
            return ScanStep::cachesAndDevTools;
        case Tab::largeFiles:
            return ScanStep::largeFiles;
        case Tab::uninstaller:
            switch (store_.uninstallSection()) {
                case UninstallSection::installedApps:
                    return ScanStep::apps;
                case UninstallSection::leftovers:
                    return ScanStep::leftovers;
                case UninstallSection::commandLineTools:
                    return ScanStep::commandLineTools;
            }
            // Follows a switch that names its sections without a default; it gives the function a
            // result should the value match none of them.
            return ScanStep::apps;
        default:
            return std::nullopt;
    }
}

std::optional<MainWindowState::Timing> MainWindowState::scanTiming() const {
    const auto& queue = store_.scanQueue();
    if (store_.selectedTab() == Tab::overview) {
        // The overview is complete when every step that can run by itself here has results this
        // session. On-demand steps, and steps locked for lack of access, are skipped; counting
        // them would keep the page unfinished until the user acted.
        bool complete = true;
        for (ScanStep step : allScanSteps()) {
            if (runsOnlyOnDemand(step) ||
                (needsFullDiskAccess(step) && !store_.hasFullDiskAccess())) {
                continue;
            }
            complete = complete && store_.hasSessionResults(step);
        }
        return Timing{"overview-scan-timing",
                      queue.isRunningCategoryScan() || store_.isScanningAll(), complete};
    }
    auto step = selectedTimingStep();
    // The browser caches, protection and settings tabs belong to no step and have no timing.
    if (!step) {
        return std::nullopt;
    }
    // A scan of everything is credited to the caches step alone; the other steps go by the queue,
    // so they do not count as scanning before their turn.
    const bool flag = *step == ScanStep::cachesAndDevTools && store_.isScanningAll();
    bool scanning = scanWaitStatus(queue, *step, flag).kind == ScanWaitStatus::Kind::scanning;
    // The Duplicate File Finder lists the copies the check after the walk
    // finds: its scan ends with that check, so its end tells what it shows.
    if (*step == ScanStep::largeFiles && toolShortcut_ == ToolShortcut::duplicates) {
        scanning = scanning || store_.largeFileDuplicates().isChecking;
    }
    // Results from earlier in the session do not count as complete while the step is queued to run
    // again.
    return Timing{std::string(rawValue(*step)), scanning,
                  !queue.isQueued(*step) && store_.hasSessionResults(*step)};
}

// ---- Visible totals ----

SafetyFilter MainWindowState::appCachesSafetyFilter() const {
    // Two fallbacks with different meanings: with nothing stored the filter is safe, while a
    // stored value that is not recognised becomes all.
    return safetyFilterFromRawValue(defaults_.stringForKey(appCachesFilterKey).value_or("safe"))
        .value_or(SafetyFilter::all);
}

SafetyFilter MainWindowState::devToolsSafetyFilter() const {
    return safetyFilterFromRawValue(defaults_.stringForKey(devToolsFilterKey).value_or("safe"))
        .value_or(SafetyFilter::all);
}

SafetyFilter MainWindowState::effectiveFilter(Tab tab, const char* key) const {
    // A visit that asks for the safe filter overrides the stored choice on that one tab and leaves
    // the setting itself unchanged.
    if (store_.safetyFilterVisitTab() == tab) {
        return SafetyFilter::safe;
    }
    // Compares pointers, not text, so callers must pass one of the two key constants; an equal
    // string from elsewhere could select the developer tools' filter.
    return key == appCachesFilterKey ? appCachesSafetyFilter() : devToolsSafetyFilter();
}

bool MainWindowState::isRemovedBySafeCleanup(const std::vector<std::string>& paths) const {
    return sources_.isVisuallyRemovedBySafeCleanup &&
           sources_.isVisuallyRemovedBySafeCleanup(paths);
}

VorloStore::CategoryTotals MainWindowState::appCachesSubtitleTotals() const {
    const SafetyFilter filter = effectiveFilter(Tab::appCaches, appCachesFilterKey);
    // Without a narrowing filter the store's own totals are used. Otherwise the items are counted
    // one by one, so the header agrees with the filtered rows.
    if (filter == SafetyFilter::all) {
        return store_.appCachesTotals();
    }
    VorloStore::CategoryTotals totals;
    for (const auto& item : store_.cacheItems()) {
        // Items that a safe cleanup has already taken out of view are left out of count and size,
        // though the store still lists them.
        if (matches(filter, item.safetyInfo) && !isRemovedBySafeCleanup(item.standardizedPaths())) {
            totals.count += 1;
            totals.bytes += item.sizeBytes();
        }
    }
    return totals;
}

VorloStore::CategoryTotals MainWindowState::devToolsSubtitleTotals() const {
    const SafetyFilter filter = effectiveFilter(Tab::devTools, devToolsFilterKey);
    if (filter == SafetyFilter::all) {
        return store_.devToolsTotals();
    }
    VorloStore::CategoryTotals totals;
    auto add = [&totals](std::int64_t bytes) {
        totals.count += 1;
        totals.bytes += bytes;
    };
    for (const auto& tool : store_.devTools()) {
        // An undetected tool does not count, even when its safety matches the filter.
        if (tool.isDetected && matches(filter, tool.safetyInfo) &&
            !isRemovedBySafeCleanup(tool.standardizedPaths())) {
            add(tool.sizeBytes);
        }
    }
    for (const auto& device : store_.simulatorDevices()) {
        if (matches(filter, device.safetyInfo)) {
            // A device of unknown size still counts as one item and adds 0 bytes, so the count can
            // rise while the size stays put.
            add(device.sizeOnDisk.value_or(0));
        }
    }
    for (const auto& runtime : store_.simulatorRuntimes()) {
        if (matches(filter, runtime.safetyInfo)) {
            add(runtime.sizeBytes);
        }
    }
    for (const auto& group : store_.projectGroups()) {
        for (const auto& artifact : group.artifacts) {
            // Artifacts are checked one at a time, so a project group may contribute some of its
            // folders and not others.
            if (matches(filter, artifact.safetyInfo) && !isRemovedBySafeCleanup({artifact.path})) {
                add(artifact.sizeBytes);
            }
        }
    }
    return totals;
}

}  // namespace vorlo
