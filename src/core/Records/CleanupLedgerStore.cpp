#include "core/Records/CleanupLedgerStore.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "core/Utilities/AppSupportFolder.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/CheckedNumbers/CheckedNumbers.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace fs = std::filesystem;

namespace {

bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

}  // namespace

CleanupLedgerStore::HistorySnapshot::HistorySnapshot(const CleanupHistoryEntry& entry)
    : id(entry.id),
      date(entry.date),
      trigger(entry.trigger),
      bytesMovedToTrash(entry.bytesMovedToTrash),
      bytesReclaimedOnVolume(entry.bytesReclaimedOnVolume),
      skippedForSafetyCount(std::count_if(entry.skippedItems.begin(), entry.skippedItems.end(),
                                          [](const auto& item) { return item.isUserVisible; })),
      failedCount(static_cast<std::int64_t>(entry.failedItems.size())),
      belongsInLedger(importsIntoLedger(entry.kind)) {
    for (const auto& item : entry.deletedItems) {
        items.push_back({item.path, item.sizeBytes, item.movedToTrash});
    }
}

CleanupLedgerStore::CleanupLedgerStore(std::string directory, std::string homePath,
                                       Calendar calendar,
                                       CleanupLedgerLabel::BundleIDResolver resolveBundleID)
    : directory_(std::move(directory)),
      homePath_(std::move(homePath)),
      calendar_(std::move(calendar)),
      resolveBundleID_(std::move(resolveBundleID)) {}

CleanupLedgerStore& CleanupLedgerStore::shared() {
    static CleanupLedgerStore store(defaultDirectory(), StandardFolders::home(), currentCalendar());
    return store;
}

std::string CleanupLedgerStore::defaultDirectory() {
    return (fs::path(AppSupportFolder::url()) / "ledger").string();
}

CleanupLedgerStore::Calendar CleanupLedgerStore::currentCalendar() {
    return [](std::chrono::system_clock::time_point date) {
        std::time_t seconds = std::chrono::system_clock::to_time_t(date);
        std::tm parts{};
        if (::localtime_r(&seconds, &parts) == nullptr) {
            ::gmtime_r(&seconds, &parts);
        }
        return parts.tm_year + 1900;
    };
}

CleanupLedgerStore::Calendar CleanupLedgerStore::fixedOffsetCalendar(std::chrono::seconds offset) {
    return [offset](std::chrono::system_clock::time_point date) {
        auto day = std::chrono::floor<std::chrono::days>(date + offset);
        return static_cast<int>(std::chrono::year_month_day(day).year());
    };
}

CleanupLedgerLabel::BundleIDResolver CleanupLedgerStore::defaultResolver() {
    return [](const std::string& bundleID) { return appDisplayName(bundleID); };
}

std::optional<CleanupLedgerSession> CleanupLedgerStore::session(const DeletionReport& report,
                                                                const UUID& id,
                                                                CleanupTrigger trigger,
                                                                CleanupSource source) const {
    if (report.deletedItems.empty()) {
        return std::nullopt;
    }
    CleanupLedgerSession session;
    session.id = id;
    session.trigger = trigger;
    session.source = source;
    session.date = report.timestamp;
    session.bytesMovedToTrash = report.bytesMovedToTrash;
    session.bytesRemovedDirectly = report.bytesRemovedDirectly;
    session.bytesReclaimedOnVolume = report.reportableBytesReclaimedOnVolume();
    session.skippedForSafetyCount =
        std::count_if(report.skippedItems.begin(), report.skippedItems.end(),
                      [](const auto& item) { return item.isUserVisible; });
    session.failedCount = static_cast<std::int64_t>(report.failedItems.size());
    session.importedFromHistory = false;
    for (const auto& item : report.deletedItems) {
        auto add = [&](const std::string& path, std::int64_t bytes) {
            CleanupLedgerItem ledgerItem;
            ledgerItem.path = abbreviatingHome(path, homePath_);
            if (item.displayName && !isBlank(*item.displayName)) {
                ledgerItem.label = std::string(trimmingWhitespaceAndNewlines(*item.displayName));
            } else {
                ledgerItem.label = CleanupLedgerLabel::derive(ledgerItem.path, resolveBundleID_);
            }
            ledgerItem.bytes = bytes;
            ledgerItem.movedToTrash = item.movedToTrash;
            session.items.push_back(std::move(ledgerItem));
        };
        // A folder emptied and kept: what moved is its entries, under the
        // folder's label.
        for (const auto& moved : item.movedEntries) {
            add(moved.path, moved.sizeBytes);
        }
        if (item.movedEntries.empty()) {
            add(item.path, item.sizeBytes);
        }
    }
    return session;
}

std::optional<std::string> CleanupLedgerStore::record(const DeletionReport& report, const UUID& id,
                                                      CleanupTrigger trigger,
                                                      CleanupSource source) {
    std::optional<CleanupLedgerSession> made = session(report, id, trigger, source);
    if (!made) {
        return std::nullopt;
    }
    std::lock_guard guard(fileLock_);
    return append({std::move(*made)});
}

std::shared_future<void> CleanupLedgerStore::reconcile(const LegacyRecord& legacy) {
    std::vector<HistorySnapshot> snapshots;
    snapshots.reserve(legacy.history.size());
    for (const CleanupHistoryEntry& entry : legacy.history) {
        snapshots.emplace_back(entry);
    }
    auto done = std::make_shared<std::promise<void>>();
    std::shared_future<void> future = done->get_future().share();
    // One piece of work on the queue: whatever was recorded before is on disk
    // when it looks for the ledger and reads the year files, and a second
    // reconciliation reads what this one appended.
    worker_.async([this, legacy, snapshots = std::move(snapshots), done] {
        {
            std::lock_guard guard(fileLock_);
            captureBaselineIfNeeded(legacy);
            if (auto failure = append(sessionsMissing(snapshots))) {
                // The history still holds these entries: the next start imports them.
                std::fprintf(stderr, "CleanupLedgerStore: %s\n", failure->c_str());
            }
        }
        done->set_value();
    });
    return future;
}

std::string CleanupLedgerStore::fileURL(int year, const std::string& directory) {
    return (fs::path(directory) / (std::to_string(year) + ".jsonl")).string();
}

std::vector<CleanupLedgerSession> CleanupLedgerStore::loadSessions(const std::string& path) {
    std::vector<CleanupLedgerSession> sessions;
    AtomicFile::StateFile file = AtomicFile::readState(path);
    if (file.status != AtomicFile::StateFile::Status::read) {
        return sessions;
    }
    const std::string* text = &file.contents;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) {
            end = text->size();
        }
        if (end > start) {
            if (auto session = CleanupLedgerSession::decode(
                    std::string_view(*text).substr(start, end - start))) {
                sessions.push_back(std::move(*session));
            }
        }
        start = end + 1;
    }
    return sessions;
}

std::optional<std::string> CleanupLedgerStore::append(
    const std::vector<CleanupLedgerSession>& sessions) const {
    if (sessions.empty()) {
        return std::nullopt;
    }
    if (!ensureDirectory()) {
        return "cannot create the ledger folder " + directory_;
    }
    std::map<int, std::string> buffers;
    for (const CleanupLedgerSession& session : sessions) {
        std::string& buffer = buffers[calendar_(session.date)];
        buffer += session.encode();
        buffer += '\n';
    }
    std::optional<std::string> firstFailure;
    for (const auto& [year, buffer] : buffers) {
        std::optional<std::string> failure = AtomicFile::appendLines(fileURL(year), buffer);
        if (failure && !firstFailure) {
            firstFailure = std::move(failure);
        }
    }
    return firstFailure;
}

void CleanupLedgerStore::captureBaselineIfNeeded(const LegacyRecord& legacy) const {
    std::error_code ec;
    if (fs::exists(fs::path(directory_) / "baseline.json", ec)) {
        return;
    }
    if (!yearFiles().empty()) {
        return;  // the ledger exists already; a lost baseline is not taken again
    }
    CleanupLedgerBaseline baseline;
    baseline.capturedAt = legacy.now;
    baseline.appVersion = legacy.appVersion;
    baseline.lifetimeMovedBytes = legacy.lifetimeMovedBytes;
    baseline.historyEntryCount = static_cast<std::int64_t>(legacy.history.size());
    for (const CleanupHistoryEntry& entry : legacy.history) {
        baseline.historyMovedBytes =
            CheckedNumbers::saturatingAdd(baseline.historyMovedBytes, entry.bytesMovedToTrash);
        if (!baseline.historyOldestDate || entry.date < *baseline.historyOldestDate) {
            baseline.historyOldestDate = entry.date;
        }
    }
    baseline.firstSeenAt = legacy.firstSeenAt;
    baseline.firstSeenVersion = legacy.firstSeenVersion;
    writeBaseline(baseline);
}

void CleanupLedgerStore::writeBaseline(const CleanupLedgerBaseline& baseline) const {
    if (!ensureDirectory()) {
        return;
    }
    const std::string path = (fs::path(directory_) / "baseline.json").string();
    if (auto failure = AtomicFile::write(path, baseline.encode())) {
        std::fprintf(stderr, "CleanupLedgerStore: cannot write %s: %s\n", path.c_str(),
                     failure->c_str());
    }
}

bool CleanupLedgerStore::ensureDirectory() const {
    std::error_code ec;
    fs::create_directories(directory_, ec);
    return !ec && fs::is_directory(directory_, ec);
}

std::vector<std::string> CleanupLedgerStore::yearFiles() const {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".jsonl") {
            files.push_back(it->path().string());
        }
    }
    return files;
}

std::set<UUID> CleanupLedgerStore::recordedIDs(
    const std::vector<std::chrono::system_clock::time_point>& dates) const {
    std::set<int> years;
    for (const auto date : dates) {
        const int year = calendar_(date);
        years.insert({year - 1, year, year + 1});
    }
    std::set<UUID> recorded;
    for (int year : years) {
        for (const CleanupLedgerSession& session : loadSessions(fileURL(year))) {
            recorded.insert(session.id);
        }
    }
    return recorded;
}

bool CleanupLedgerStore::hasSession(const UUID& id, std::chrono::system_clock::time_point date) {
    std::lock_guard guard(fileLock_);
    return recordedIDs({date}).contains(id);
}

std::vector<CleanupLedgerSession> CleanupLedgerStore::sessionsMissing(
    const std::vector<HistorySnapshot>& snapshots) const {
    std::vector<const HistorySnapshot*> candidates;
    for (const HistorySnapshot& snapshot : snapshots) {
        if (snapshot.belongsInLedger && !snapshot.items.empty()) {
            candidates.push_back(&snapshot);
        }
    }
    if (candidates.empty()) {
        return {};
    }
    std::vector<std::chrono::system_clock::time_point> dates;
    for (const HistorySnapshot* snapshot : candidates) {
        dates.push_back(snapshot->date);
    }
    const std::set<UUID> recorded = recordedIDs(dates);
    std::vector<const HistorySnapshot*> missing;
    for (const HistorySnapshot* snapshot : candidates) {
        if (!recorded.contains(snapshot->id)) {
            missing.push_back(snapshot);
        }
    }
    std::stable_sort(
        missing.begin(), missing.end(),
        [](const HistorySnapshot* a, const HistorySnapshot* b) { return a->date < b->date; });
    // Asks the resolver once per bundle identifier during this import.
    auto remembered = std::make_shared<std::map<std::string, std::optional<std::string>>>();
    CleanupLedgerLabel::BundleIDResolver resolve = resolveBundleID_;
    CleanupLedgerLabel::BundleIDResolver rememberingResolve =
        [remembered, resolve](const std::string& bundleID) -> std::optional<std::string> {
        auto found = remembered->find(bundleID);
        if (found != remembered->end()) {
            return found->second;
        }
        std::optional<std::string> name = resolve ? resolve(bundleID) : std::nullopt;
        remembered->emplace(bundleID, name);
        return name;
    };
    std::vector<CleanupLedgerSession> sessions;
    for (const HistorySnapshot* snapshot : missing) {
        sessions.push_back(importedSession(*snapshot, homePath_, rememberingResolve));
    }
    return sessions;
}

CleanupLedgerSession CleanupLedgerStore::importedSession(
    const HistorySnapshot& snapshot, const std::string& homePath,
    const CleanupLedgerLabel::BundleIDResolver& resolve) {
    CleanupLedgerSession session;
    session.id = snapshot.id;
    session.date = snapshot.date;
    session.trigger = snapshot.trigger;
    session.bytesMovedToTrash = snapshot.bytesMovedToTrash;
    session.bytesReclaimedOnVolume = snapshot.bytesReclaimedOnVolume;
    session.skippedForSafetyCount = snapshot.skippedForSafetyCount;
    session.failedCount = snapshot.failedCount;
    session.importedFromHistory = true;
    bool hasAppBundle = false;
    for (const HistorySnapshot::Item& item : snapshot.items) {
        CleanupLedgerItem ledgerItem;
        ledgerItem.path = abbreviatingHome(item.path, homePath);
        ledgerItem.bytes = item.bytes;
        ledgerItem.label = CleanupLedgerLabel::derive(ledgerItem.path, resolve);
        // The history says for each item whether it went to the Trash; entries
        // of versions that did not say were all moved there.
        ledgerItem.movedToTrash = item.movedToTrash.value_or(true);
        if (!ledgerItem.movedToTrash) {
            session.bytesRemovedDirectly =
                CheckedNumbers::saturatingAdd(session.bytesRemovedDirectly, item.bytes);
        }
        hasAppBundle = hasAppBundle || CleanupLedgerLabel::isAppBundle(item.path);
        session.items.push_back(std::move(ledgerItem));
    }
    session.source = hasAppBundle ? CleanupSource::uninstall : CleanupSource::clean;
    return session;
}

}  // namespace vorlo
