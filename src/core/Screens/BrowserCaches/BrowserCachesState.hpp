#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "core/Caches/BrowserCacheCleaner.hpp"
#include "core/Caches/BrowserCacheEntry.hpp"
#include "core/Protection/CleanupReceipt.hpp"
#include "core/Utilities/MainTask.hpp"

namespace vorlo {

class BackgroundWork;

// The Browser Caches tab keeps its own state: the installed browsers, the
// ticked ones, the confirmation, the running clean and its result. It calls
// the browser cache cleaner directly, never the store, and records nothing.
// Lives on the main actor.
class BrowserCachesState {
  public:
    struct Effects {
        std::function<std::vector<BrowserCacheEntry>()> installedBrowsers;
        // Blocking; run off the main actor.
        std::function<BrowserCacheCleaner::CleanResult(const std::vector<BrowserCacheEntry>&)>
            clean;
        // Bundle identifiers of the running applications.
        std::function<std::set<std::string>()> runningBundleIDs;

        // The cleaner and the workspace's running applications.
        static Effects live();
    };

    // `onChange` runs on the main actor after every change of what the tab shows.
    explicit BrowserCachesState(Effects effects = Effects::live(),
                                std::function<void()> onChange = {});
    ~BrowserCachesState();
    BrowserCachesState(const BrowserCachesState&) = delete;
    BrowserCachesState& operator=(const BrowserCachesState&) = delete;

    const std::vector<BrowserCacheEntry>& browsers() const { return browsers_; }
    const std::set<std::string>& selected() const { return selected_; }
    // Browsers with at least one cache folder, in list order.
    std::vector<BrowserCacheEntry> eligible() const;
    const std::vector<BrowserCacheEntry>& pending() const { return pending_; }
    bool isConfirming() const { return confirming_; }
    bool isCleaning() const { return cleaning_; }
    const std::optional<std::string>& message() const { return message_; }
    // The summary of the last clean that moved something, until dismissed.
    const std::optional<CleanupReceipt>& receipt() const { return receipt_; }

    bool canSelectAll() const { return !cleaning_ && !eligible().empty(); }
    bool canClearSelection() const { return !cleaning_ && !selected_.empty(); }
    bool canCleanSelected() const { return !cleaning_ && !selected_.empty(); }

    // Lists the browsers again; ticks of browsers no longer eligible drop out.
    void refresh();
    void setSelected(const std::string& id, bool isSelected);
    void selectAll();
    void clearSelection();
    // Asks to confirm the eligible ticked browsers; nothing for none.
    void reviewSelected();
    // Asks to confirm these browsers; nothing for an empty list.
    void review(std::vector<BrowserCacheEntry> browsers);
    void cancelConfirmation();
    void dismissReceipt();
    // The confirmed clean: running browsers are left alone and named in the
    // message. Ends on a later turn of the main actor; `clean()` again while
    // one runs does nothing.
    void clean();
    // The running clean's task, for callers that wait.
    const TaskHandle& cleanTask() const { return cleanTask_; }

    // The confirmation's texts.
    static std::string confirmationTitle();
    static std::string confirmationButtonTitle();
    std::string confirmationMessage() const;
    // "N cache folder(s)", or "No accessible cache folders found".
    static std::string folderCountText(const BrowserCacheEntry& entry);
    // The list a refresh shows, as one line a screen reader says: each browser
    // with its folders ("Firefox, 2 cache folder(s); Safari, ..."), or that
    // none was found.
    std::string listedBrowsersLine() const;
    static std::string noBrowsersText();
    static std::string resultMessage(int moved, int failed,
                                     const std::vector<std::string>& skippedNames);

  private:
    MainTask<void> runClean(std::function<BrowserCacheCleaner::CleanResult(std::stop_token)> job,
                            std::vector<std::string> skippedNames);
    void changed();

    Effects effects_;
    std::function<void()> onChange_;
    std::vector<BrowserCacheEntry> browsers_;
    std::set<std::string> selected_;
    std::vector<BrowserCacheEntry> pending_;
    bool confirming_ = false;
    bool cleaning_ = false;
    std::optional<std::string> message_;
    std::optional<CleanupReceipt> receipt_;
    TaskHandle cleanTask_;
    std::unique_ptr<BackgroundWork> background_;
    // Last: destroyed first, so no task outlives the state it uses.
    TaskScope tasks_;
};

}  // namespace vorlo
