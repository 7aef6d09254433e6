/*
 * Chooses what an empty result means and builds the texts for it and for the scan summary card. An
 * unreadable folder outranks files that are only in the cloud, because a scan with gaps cannot
 * claim that nothing is there. The functions keep no state and work from the summary they are
 * given.
 */
#include "core/Screens/LargeFiles/LargeFileEmptyState.hpp"

#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::LargeFileEmptyStates {

LargeFileEmptyState resolve(const std::optional<LargeFileScanSummary>& summary) {
    if (!summary) {
        return LargeFileEmptyState::nothingLarge;
    }
    // Must come before the cloud test: with one unreadable root and five cloud files the answer is
    // incomplete, not cloudOnly.
    if (!summary->unreadableRoots.empty()) {
        return LargeFileEmptyState::incomplete;
    }
    if (summary->cloudOnlyCount() >= 1) {
        return LargeFileEmptyState::cloudOnly;
    }
    return LargeFileEmptyState::nothingLarge;
}

std::string title(LargeFileEmptyState state) {
    switch (state) {
        case LargeFileEmptyState::nothingLarge:
            return Bundle::localizedString("No Large Files Found");
        case LargeFileEmptyState::cloudOnly:
            return Bundle::localizedString("No Large Files on This Mac");
        case LargeFileEmptyState::incomplete:
            return Bundle::localizedString("Scan Incomplete");
    }
    return {};
}

std::string symbol(LargeFileEmptyState state) {
    switch (state) {
        case LargeFileEmptyState::nothingLarge:
            return "tray.full";
        case LargeFileEmptyState::cloudOnly:
            return "icloud";
        case LargeFileEmptyState::incomplete:
            return "exclamationmark.triangle";
    }
    return {};
}

bool isCaution(LargeFileEmptyState state) {
    return state == LargeFileEmptyState::incomplete;
}

std::string unreadableText(const LargeFileScanSummary::UnreadableRoot& root) {
    auto sentence = Bundle::localizedFormat("%@ couldn't be read.", {root.name()});
    const auto first = root.reason.find_first_not_of(" \t\r\n");
    // A reason that is empty or all whitespace leaves the first sentence to stand alone, without a
    // trailing space.
    if (first == std::string::npos) {
        return sentence;
    }
    const auto last = root.reason.find_last_not_of(" \t\r\n");
    // The ends are inclusive, hence the + 1. For " Denied.\n" first is 1 and last is 7, which
    // takes the seven characters of "Denied.".
    return sentence + " " + root.reason.substr(first, last - first + 1);
}

std::string countText(std::int64_t count, std::int64_t bytes) {
    const auto files = count == 1 ? Bundle::localizedString("1 file")
                                  : Bundle::localizedFormat("%lld files", {std::to_string(count)});
    // A size of zero or less is left out, so three files without a known size read "3 files" with
    // no "0" figure after them.
    if (bytes < 1) {
        return files;
    }
    return files + " · " + formatBytes(bytes);
}

// Counts cloud groups too, whatever cardLines is later told to include.
bool hasRows(const LargeFileScanSummary& summary) {
    return !summary.unreadableRoots.empty() || !summary.cloudOnly.empty();
}

std::vector<CardLine> cardLines(const LargeFileScanSummary& summary, bool includesCloud) {
    std::vector<CardLine> lines;
    // Warnings go first, ahead of the cloud lines, and carry no value.
    for (const auto& root : summary.unreadableRoots) {
        lines.push_back({true, unreadableText(root), std::nullopt});
    }
    if (includesCloud) {
        for (const auto& group : summary.cloudOnly) {
            lines.push_back(
                {false,
                 Bundle::localizedFormat("%@, not downloaded", {group.provider.displayName()}),
                 countText(group.count, group.bytes)});
        }
    }
    return lines;
}

}  // namespace vorlo::LargeFileEmptyStates
