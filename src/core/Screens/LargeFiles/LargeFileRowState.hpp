#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/LargeFiles/LargeFile.hpp"

namespace vorlo {

// The texts of one Large Files row, from its file and its set's copy count.
struct LargeFileRowState {
    std::string name;
    std::string location;
    std::string sizeText;
    // "Last used " and the relative date.
    std::string lastUsedText;
    std::optional<std::string> kindBadge;
    std::optional<std::string> kindExplanation;
    // "1 other copy" (or "<n> other copies") and its help, for a file in a set of two or more.
    std::optional<std::string> copiesBadge;
    std::optional<std::string> copiesHelp;
    std::optional<std::string> copiesAccessibility;
    // ".mov", ".num…"; empty for a file without extension or with a display-name override.
    std::string extensionLabel;
    std::string categorySymbol;
    bool syncsWithICloud = false;
    bool canExcludeFolder = true;
    // "Exclude folder “Movies” from scans".
    std::string excludeFolderTitle;
    // "Keep Only in iCloud…" is offered (main list only).
    bool offersRemoveDownload = false;
    // What a screen reader says of the row: everything it shows, in its
    // order (name, size, folder, iCloud mark, last use, badges).
    std::string accessibilityLabel;

    static LargeFileRowState make(const LargeFile& file, std::optional<std::size_t> copyCount,
                                  bool isNested, std::chrono::system_clock::time_point now);
    // The extension shown on the thumbnail.
    static std::string extensionLabelFor(const LargeFile& file);
};

}  // namespace vorlo
