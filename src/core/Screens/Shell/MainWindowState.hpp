#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/LastScan/LastScanSection.hpp"
#include "core/Safety/SafetyFilter.hpp"
#include "core/Screens/Shell/ScanWaitStatus.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {

class UserDefaults;

// What the main window reads besides the store's own state: figures that
// other areas own (the storage breakdown, the restored rows of the previous
// launch, the live safe cleanup, the Protection tab's malware scan). Each has
// a neutral default until its area supplies it.
struct WindowSources {
    using TimePoint = std::chrono::system_clock::time_point;
    // The bytes the storage overview counts for a category of the startup
    // disk. Default: the store's storage breakdown.
    std::function<std::int64_t(OverviewCategory, std::int64_t totalBytes, std::int64_t freeBytes)>
        categoryBytes;
    // The earliest save time among the sections that still show rows restored
    // from the previous launch. Default: the store's restored rows.
    std::function<std::optional<TimePoint>(const std::vector<LastScanSection>&)>
        oldestLastScanSavedAt;
    // Whether a running safe cleanup has already hidden the row with these paths.
    std::function<bool(const std::vector<std::string>&)> isVisuallyRemovedBySafeCleanup;
    // The Protection tab's malware scan runs.
    std::function<bool()> isProtectionScanning;
};

// The main window's own state and everything it derives from the store for
// the sidebar, the tab bodies and the page header.
class MainWindowState {
  public:
    using Tab = VorloStore::Tab;
    using TimePoint = std::chrono::system_clock::time_point;
    enum class ToolShortcut { storage, duplicates, privacy };

    struct Accessory {
        enum class Kind { none, value, progress };
        Kind kind = Kind::none;
        std::string text;
        bool isDimmed = false;
        static Accessory none() { return {}; }
        static Accessory progress() { return {Kind::progress, {}, false}; }
        static Accessory value(std::string text, bool isDimmed) {
            return {Kind::value, std::move(text), isDimmed};
        }
        friend bool operator==(const Accessory&, const Accessory&) = default;
    };

    // One entry of the sidebar: a row, or a section heading.
    struct SidebarEntry {
        enum class Kind { tab, shortcut, memory, sectionLabel };
        Kind kind = Kind::tab;
        // A stable identity: the tab's raw value, the shortcut's or the label's title.
        std::string id;
        std::string title;
        std::string systemImage;
        std::uint32_t tintLight = 0;
        std::uint32_t tintDark = 0;
        bool isSelected = false;
        Accessory accessory;
        std::optional<Tab> tab;
        std::optional<ToolShortcut> shortcut;
    };

    // Which surface colour the detail column lies on.
    enum class Surface { base, fileCleanup, browserCleanup };

    // What the detail column shows for the selected tab.
    struct TabBody {
        enum class Kind {
            overview,
            everythingElse,
            appCaches,
            browserCaches,
            protection,
            devTools,
            largeFiles,
            uninstaller,
            locked,
            settings
        };
        Kind kind = Kind::overview;
        // The room kept free for the page header: 76 with a subtitle line, 56 without.
        bool includesSubtitle = false;
        double headerRoom = 56;
        // The waiting placeholder, for screens that wait for a queued scan.
        std::optional<ScanStatusPlaceholder> placeholder;
        // Flags the screens are created with.
        bool storageFirst = false;
        bool duplicatesOnly = false;
        bool isLoading = false;
        bool offersAppCaches = false;
    };

    // The scan-timing label of the header: its inputs and identity.
    struct Timing {
        std::string identity;
        bool isScanning = false;
        bool isComplete = false;
        friend bool operator==(const Timing&, const Timing&) = default;
    };

    struct PageHeader {
        std::string title;
        std::optional<std::string> subtitle;
        std::optional<Timing> timing;
    };

    MainWindowState(VorloStore& store, UserDefaults& defaults, WindowSources sources = {});

    // ---- Window state ----
    std::optional<ToolShortcut> toolShortcut() const { return toolShortcut_; }
    bool showsRAMTools() const { return showsRAMTools_; }
    void setShowsRAMTools(bool shows) { showsRAMTools_ = shows; }
    const std::string& largeFilesSearchQuery() const { return largeFilesSearchQuery_; }
    void setLargeFilesSearchQuery(std::string query) { largeFilesSearchQuery_ = std::move(query); }
    bool isShortcutSelected(Tab tab) const;
    static Tab tab(ToolShortcut shortcut);

    // ---- Sidebar ----
    // The scrolling part, top to bottom (the brand mark stands above it).
    std::vector<SidebarEntry> sidebarEntries() const;
    // The fixed group under it: the memory row, then Settings.
    std::vector<SidebarEntry> sidebarFooterEntries() const;
    SidebarEntry navRow(Tab tab) const;
    // The id of the entry whose page shows: the tool shortcut's while it is
    // chosen, else the selected tab's. Two entries can share one page.
    std::string shownEntryId() const;
    // The actions of the rows.
    void chooseTab(Tab tab);
    void chooseShortcut(ToolShortcut shortcut);
    // The store's selected tab changed (by any route): a shortcut whose tab is
    // no longer shown ends.
    void selectedTabDidChange();
    std::string tabTitle(Tab tab) const;
    Accessory navAccessory(Tab tab) const;
    // The disk figures the accessories are computed for.
    void setDiskFigures(std::int64_t totalBytes, std::int64_t freeBytes,
                        std::int64_t reservedBytes = 0);

    // ---- Detail column ----
    Surface tabSurface() const;
    bool isOnEverythingElsePage() const;
    TabBody tabBody() const;
    // Leaves the Privacy Cleaner mode for App Caches; only offered in that mode.
    void openAppCachesFromPrivacy();

    // ---- Page header ----
    PageHeader pageHeader(TimePoint now) const;
    std::optional<std::string> selectedPageSubtitle(TimePoint now) const;
    std::optional<std::string> overviewPageSubtitle(TimePoint now) const;
    std::optional<std::string> lastScanSubtitle(const std::vector<LastScanSection>& sections,
                                                ScanStep step, bool isScanning,
                                                TimePoint now) const;
    std::string lastScanSubtitle(TimePoint savedAt, ScanStep step, bool isScanning,
                                 TimePoint now) const;
    static std::string pageSubtitle(std::int64_t count, std::int64_t bytes);
    // The App Uninstaller's line in two parts around the app-folders link:
    // the counted apps, then the selection, "Measuring space…" or the total.
    struct SubtitleParts {
        std::string lead;
        std::string tail;
        friend bool operator==(const SubtitleParts&, const SubtitleParts&) = default;
    };
    std::optional<SubtitleParts> installedAppsSubtitleParts() const;
    static SubtitleParts uninstallSubtitleParts(const std::string& counted, std::int64_t totalBytes,
                                                std::int64_t selectedCount,
                                                std::int64_t selectedBytes, bool measuring);
    // Whether the header shows the app-folders link between the two parts.
    bool showsAppFoldersLink() const;
    std::optional<ScanStep> selectedTimingStep() const;
    std::optional<Timing> scanTiming() const;

    // ---- Visible totals ----
    SafetyFilter appCachesSafetyFilter() const;
    SafetyFilter devToolsSafetyFilter() const;
    VorloStore::CategoryTotals appCachesSubtitleTotals() const;
    VorloStore::CategoryTotals devToolsSubtitleTotals() const;

  private:
    SafetyFilter effectiveFilter(Tab tab, const char* key) const;
    bool isRemovedBySafeCleanup(const std::vector<std::string>& paths) const;
    std::int64_t categoryBytes(OverviewCategory category) const;
    std::string largeFilesPageSubtitle() const;
    std::optional<std::string> uninstallerPageSubtitle() const;
    std::optional<std::string> leftoversSubtitle() const;
    std::optional<std::string> commandLineToolsSubtitle() const;
    ScanStatusPlaceholder placeholder(ScanStep step, bool isScanning,
                                      const ScanWaitCopy& copy) const;

    VorloStore& store_;
    UserDefaults& defaults_;
    WindowSources sources_;
    std::optional<ToolShortcut> toolShortcut_;
    bool showsRAMTools_ = false;
    std::string largeFilesSearchQuery_;
    std::int64_t totalDiskBytes_ = 0;
    std::int64_t freeDiskBytes_ = 0;
    std::int64_t reservedDiskBytes_ = 0;
};

// The room a page header takes: 76 points with a subtitle line, 56 without.
double pageHeaderChromeHeight(bool includesSubtitle);

}  // namespace vorlo
