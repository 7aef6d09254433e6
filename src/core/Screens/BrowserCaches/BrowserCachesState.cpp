/*
 * Drives one tab through listing, ticking, confirming and cleaning browser caches. A refresh fills
 * the browser list and trims the ticks to it; reviewing copies the chosen browsers into
 * `pending_`, and `clean` works from that copy, not from the ticks. The blocking work runs in the
 * background while `runClean` waits for it, then lists the browsers again and publishes the
 * result. `cleaning_` guards the whole stretch: while it is set, ticks can't be changed by the
 * user, and no new review or clean starts. The methods that alter what is shown end in
 * `changed()`, which tells the view.
 */
#include "core/Screens/BrowserCaches/BrowserCachesState.hpp"

#include "core/Utilities/BackgroundWork.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace vorlo {

// These functions capture nothing, so they hold no tie to the state object and can be copied into
// a background job.
BrowserCachesState::Effects BrowserCachesState::Effects::live() {
    Effects effects;
    effects.installedBrowsers = [] { return BrowserCacheCleaner::installedBrowsers(); };
    effects.clean = [](const std::vector<BrowserCacheEntry>& entries) {
        return BrowserCacheCleaner::clean(entries);
    };
    effects.runningBundleIDs = [] {
        std::set<std::string> ids;
        for (const auto& app : Workspace::shared().runningApplications()) {
            // An application may have no bundle identifier; it can't be matched to a browser, so
            // it is left out.
            if (app.bundleIdentifier) {
                ids.insert(*app.bundleIdentifier);
            }
        }
        return ids;
    };
    return effects;
}

BrowserCachesState::BrowserCachesState(Effects effects, std::function<void()> onChange)
    : effects_(std::move(effects)),
      onChange_(std::move(onChange)),
      background_(std::make_unique<BackgroundWork>()) {}

BrowserCachesState::~BrowserCachesState() = default;

void BrowserCachesState::changed() {
    // The callback is optional, and calling an empty `std::function` would throw.
    if (onChange_) {
        onChange_();
    }
}

// Returns copies in list order, so callers may change `selected_` or keep the result while
// `browsers_` is replaced.
std::vector<BrowserCacheEntry> BrowserCachesState::eligible() const {
    std::vector<BrowserCacheEntry> list;
    for (const auto& browser : browsers_) {
        if (!browser.folders.empty()) {
            list.push_back(browser);
        }
    }
    return list;
}

void BrowserCachesState::refresh() {
    browsers_ = effects_.installedBrowsers ? effects_.installedBrowsers()
                                           : std::vector<BrowserCacheEntry>{};
    // The ticks are cut down to the ids that still have folders. With A and B ticked and B's
    // folders now gone, only A stays ticked; a browser that newly appears starts unticked. This
    // has no `cleaning_` guard because `runClean` calls it while the flag is still set.
    std::set<std::string> kept;
    for (const auto& browser : eligible()) {
        if (selected_.contains(browser.id)) {
            kept.insert(browser.id);
        }
    }
    selected_ = std::move(kept);
    changed();
}

// Ticking an id that is not eligible changes nothing, which keeps `selected_` a subset of the
// eligible ids. Unticking needs no such check, since erasing an absent id is harmless.
void BrowserCachesState::setSelected(const std::string& id, bool isSelected) {
    if (cleaning_) {
        return;
    }
    if (isSelected) {
        // Only a browser with cache folders has an enabled checkbox.
        for (const auto& browser : eligible()) {
            if (browser.id == id) {
                selected_.insert(id);
            }
        }
    } else {
        selected_.erase(id);
    }
    changed();
}

void BrowserCachesState::selectAll() {
    if (cleaning_) {
        return;
    }
    selected_.clear();
    for (const auto& browser : eligible()) {
        selected_.insert(browser.id);
    }
    changed();
}

void BrowserCachesState::clearSelection() {
    if (cleaning_) {
        return;
    }
    selected_.clear();
    changed();
}

void BrowserCachesState::reviewSelected() {
    std::vector<BrowserCacheEntry> chosen;
    for (const auto& browser : eligible()) {
        if (selected_.contains(browser.id)) {
            chosen.push_back(browser);
        }
    }
    review(std::move(chosen));
}

// An empty list returns before anything is touched, so an earlier `pending_` and its confirmation
// stay as they were.
void BrowserCachesState::review(std::vector<BrowserCacheEntry> browsers) {
    if (cleaning_ || browsers.empty()) {
        return;
    }
    pending_ = std::move(browsers);
    confirming_ = true;
    changed();
}

// Only the flag is lowered; `pending_` keeps its browsers until the next review replaces them.
void BrowserCachesState::cancelConfirmation() {
    confirming_ = false;
    changed();
}

void BrowserCachesState::dismissReceipt() {
    receipt_.reset();
    changed();
}

// The confirmation closes even when a clean is already running, which is why that early return
// still reports a change.
void BrowserCachesState::clean() {
    confirming_ = false;
    if (cleaning_) {
        changed();
        return;
    }
    // Running applications are read now rather than at review time, because a browser may have
    // been opened or quit while the confirmation was up. Browser ids are compared with bundle
    // identifiers, so the two must use the same form.
    const auto running =
        effects_.runningBundleIDs ? effects_.runningBundleIDs() : std::set<std::string>{};
    std::vector<BrowserCacheEntry> toClean;
    std::vector<std::string> skippedNames;
    for (const auto& browser : pending_) {
        if (running.contains(browser.id)) {
            skippedNames.push_back(browser.name);
        } else {
            toClean.push_back(browser);
        }
    }
    // Raised before the task is spawned, so the view already shows the clean and a second call
    // finds the flag set. If every pending browser is running, the job still goes ahead with an
    // empty list and the message names the skipped ones.
    cleaning_ = true;
    message_.reset();
    changed();
    // The job is made here, not inside the coroutine: it owns its own copy of
    // the browsers for the thread that runs it.
    std::function<BrowserCacheCleaner::CleanResult(std::stop_token)> job =
        [cleanFn = effects_.clean, toClean = std::move(toClean)](std::stop_token) {
            return cleanFn ? cleanFn(toClean) : BrowserCacheCleaner::CleanResult{};
        };
    cleanTask_ = tasks_.spawn(runClean(std::move(job), std::move(skippedNames)));
}

// Both parameters are taken by value so that the coroutine's frame owns them across the wait,
// after `clean` has returned.
MainTask<void> BrowserCachesState::runClean(
    std::function<BrowserCacheCleaner::CleanResult(std::stop_token)> job,
    std::vector<std::string> skippedNames) {
    const auto result =
        co_await background_->value<BrowserCacheCleaner::CleanResult>(std::move(job));
    // The list is read again first so that it reflects the moved folders by the time the message
    // appears. This call reports a change of its own while `cleaning_` is still true; the last
    // `changed()` shows the finished state.
    refresh();
    message_ = resultMessage(result.moved, result.failed, skippedNames);
    cleaning_ = false;
    // With nothing moved, no receipt is made and an earlier one stays until dismissed; the message
    // alone tells the outcome. The skipped count is of browsers, whereas moved and failed come
    // from the cleaner's result.
    if (result.moved > 0) {
        CleanupReceipt receipt;
        receipt.movedCount = result.moved;
        receipt.movedBytes = result.bytes;
        receipt.failedCount = result.failed;
        receipt.skippedCount = static_cast<std::int64_t>(skippedNames.size());
        receipt_ = std::move(receipt);
    }
    changed();
}

std::string BrowserCachesState::confirmationTitle() {
    return Bundle::localizedString("Move browser caches to the Trash?");
}

std::string BrowserCachesState::confirmationButtonTitle() {
    return Bundle::localizedString("Move Caches to Trash");
}

std::string BrowserCachesState::confirmationMessage() const {
    std::string text;
    for (const auto& browser : pending_) {
        // The separator goes before each name but the first, so two browsers read "Firefox,
        // Safari".
        text += (text.empty() ? "" : ", ") + browser.name;
    }
    return text;
}

std::string BrowserCachesState::folderCountText(const BrowserCacheEntry& entry) {
    if (entry.folders.empty()) {
        return Bundle::localizedString("No accessible cache folders found");
    }
    return Bundle::localizedFormat("%lld cache folder(s)", {std::to_string(entry.folders.size())});
}

std::string BrowserCachesState::noBrowsersText() {
    return Bundle::localizedString("No installed browsers were found.");
}

std::string BrowserCachesState::listedBrowsersLine() const {
    if (browsers_.empty()) {
        return noBrowsersText();
    }
    std::string line;
    for (const auto& browser : browsers_) {
        line += (line.empty() ? "" : "; ") + browser.name + ", " + folderCountText(browser);
    }
    return line;
}

// The failed and skipped sentences appear only when they apply. For 3 moved, 1 failed and Firefox
// skipped: "Moved 3 cache folder(s) to the Trash. 1 folder(s) could not be moved. Quit Firefox to
// clean its caches."
std::string BrowserCachesState::resultMessage(int moved, int failed,
                                              const std::vector<std::string>& skippedNames) {
    // Plain text with plain decimal numbers, as the cleaner reports them.
    std::string text = "Moved " + std::to_string(moved) + " cache folder(s) to the Trash.";
    if (failed > 0) {
        text += " " + std::to_string(failed) + " folder(s) could not be moved.";
    }
    if (!skippedNames.empty()) {
        std::string names;
        for (const auto& name : skippedNames) {
            names += (names.empty() ? "" : ", ") + name;
        }
        text += " Quit " + names + " to clean its caches.";
    }
    return text;
}

}  // namespace vorlo
