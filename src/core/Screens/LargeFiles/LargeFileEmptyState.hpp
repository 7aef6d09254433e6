#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/LargeFiles/LargeFileScanSummary.hpp"

namespace vorlo {

// What the Large Files tab says when a scan found nothing to list, and the
// lines of the scan summary card.
enum class LargeFileEmptyState { nothingLarge, cloudOnly, incomplete };

namespace LargeFileEmptyStates {

LargeFileEmptyState resolve(const std::optional<LargeFileScanSummary>& summary);
std::string title(LargeFileEmptyState state);
std::string symbol(LargeFileEmptyState state);
// Whether the symbol takes the caution colour.
bool isCaution(LargeFileEmptyState state);

// "Music couldn't be read. Permission denied."
std::string unreadableText(const LargeFileScanSummary::UnreadableRoot& root);
// "1 file", "3 files · 2 GB".
std::string countText(std::int64_t count, std::int64_t bytes);

// One line of the summary card.
struct CardLine {
    bool isWarning = false;
    std::string text;
    // Cloud lines: the count and size.
    std::optional<std::string> value;
};
bool hasRows(const LargeFileScanSummary& summary);
std::vector<CardLine> cardLines(const LargeFileScanSummary& summary, bool includesCloud);

}  // namespace LargeFileEmptyStates

}  // namespace vorlo
