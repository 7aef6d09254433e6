/*
 * Reads memory figures and running apps through replaceable effects and keeps them as a snapshot
 * that changes at a refresh. A quit takes two steps: a listed row is copied as the pending
 * question, and confirming sends the request and leaves a message. Opening the sheet drops both
 * the question and the message, whereas a plain refresh keeps them.
 */
#include "core/Screens/RAMTools/RAMToolsState.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

std::string tr(const char* text) {
    return Bundle::localizedString(text);
}

// The formatter takes a signed count, so anything above the largest 64-bit signed value is capped
// there instead of turning negative.
std::string bytes(std::uint64_t value) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return formatBytes(static_cast<std::int64_t>(std::min(value, largest)));
}

}  // namespace

// snapshot_ is read through the member effects_, which is declared first and so is already filled;
// the parameter has been moved from by then.
RAMToolsState::RAMToolsState(Effects effects)
    : effects_(std::move(effects)), snapshot_(effects_.readMemory()) {}

std::vector<RAMToolsState::Metric> RAMToolsState::metrics() const {
    std::vector<Metric> metrics = {{tr("Physical memory"), bytes(effects_.physicalMemory())}};
    if (snapshot_) {
        // Named as this desktop's kernel counts them: its free memory
        // (MemFree) and what zswap holds compressed.
        metrics.push_back({tr("Free memory"), bytes(snapshot_->free)});
        metrics.push_back({tr("Compressed (zswap)"), bytes(snapshot_->compressed)});
    }
    return metrics;
}

std::string RAMToolsState::figuresLine() const {
    std::string line;
    for (const auto& metric : metrics()) {
        line += (line.empty() ? "" : ", ") + metric.title + " " + metric.value;
    }
    return line;
}

void RAMToolsState::show() {
    message_.reset();
    pendingQuit_.reset();
    refresh();
}

void RAMToolsState::refresh() {
    snapshot_ = effects_.readMemory();
    std::vector<RunningDesktopApp> apps;
    for (const auto& app : effects_.applications->running()) {
        // Leaves out background processes, this app itself, apps already gone and the file
        // manager. An app without a bundle identifier stays in.
        if (app.isRegular && app.pid != effects_.ownPid && !app.isTerminated &&
            app.bundleIdentifier.value_or("") != finderBundleID) {
            apps.push_back(app);
        }
    }
    // Plain byte order: upper-case letters before lower-case ones; copies of
    // one app in the order they started.
    std::sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) {
        // A nameless app sorts as an empty string, so it comes first although it is shown as
        // "Application".
        return std::tuple(a.localizedName.value_or(""), a.process.startTime, a.pid) <
               std::tuple(b.localizedName.value_or(""), b.process.startTime, b.pid);
    });
    // Copies are counted before any name is written, because the first copy must already know that
    // there is a second. Two "Editor" and one "Mail" become "Editor (1)", "Editor (2)" and "Mail".
    std::map<std::string, int> copies;
    for (const auto& app : apps) {
        ++copies[displayName(app)];
    }
    std::map<std::string, int> counted;
    rows_.clear();
    for (auto& app : apps) {
        std::string name = displayName(app);
        if (copies[name] > 1) {
            name += " (" + std::to_string(++counted[name]) + ")";
        }
        rows_.push_back(Row{std::move(app), std::move(name)});
    }
}

bool RAMToolsState::hasListedAppEnded(const std::function<bool(int pid)>& isAlive) const {
    // False for an empty list.
    return std::any_of(rows_.begin(), rows_.end(),
                       [&](const auto& row) { return !isAlive(row.app.pid); });
}

void RAMToolsState::askToQuit(int pid) {
    const auto row = std::find_if(rows_.begin(), rows_.end(), [pid](const auto& candidate) {
        return candidate.app.pid == pid;
    });
    if (row != rows_.end()) {
        // A copy, so the question survives a refresh that rebuilds rows_. An unknown pid leaves an
        // earlier question as it was.
        pendingQuit_ = *row;
    }
}

void RAMToolsState::closeQuitDialog() {
    pendingQuit_.reset();
}

void RAMToolsState::requestQuit() {
    if (!pendingQuit_) {
        return;
    }
    const std::string name = pendingQuit_->name;
    // A delivered request does not mean the app has ended, so its row stays until a later refresh
    // no longer finds it.
    const bool delivered = effects_.applications->requestQuit(pendingQuit_->app);
    message_ = Bundle::localizedFormat(
        delivered ? "Quit requested for %@." : "Could not request quit for %@.", {name});
    pendingQuit_.reset();
}

void RAMToolsState::clearCache() {
    // Empty by default, and calling an empty std::function would throw.
    if (effects_.clearImageCaches) {
        effects_.clearImageCaches();
    }
    message_ = tr("Glimbrook’s RAM cache cleared.");
    refresh();
}

std::string RAMToolsState::displayName(const RunningDesktopApp& app) {
    return app.localizedName.value_or(tr("Application"));
}

}  // namespace vorlo
