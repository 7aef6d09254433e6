/*
 * Turns one file into the finished texts and flags of its row. The make function fills the fields
 * from the file, the copy count and the given time, then joins the filled texts into the screen
 * reader label. The result keeps its own strings, so a row must be made again when the file, its
 * set or the relative date changes.
 */
#include "core/Screens/LargeFiles/LargeFileRowState.hpp"

#include <filesystem>
#include <vector>

#include "core/LargeFiles/LargeFileCategory.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/RelativeDateText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::string LargeFileRowState::extensionLabelFor(const LargeFile& file) {
    if (file.displayNameOverride) {
        return {};
    }
    auto extension = PathText::asciiLowercased(PathText::pathExtension(file.path));
    if (extension.empty()) {
        return {};
    }
    // Up to four characters are shown whole, longer ones cut to three and an ellipsis: "jpeg"
    // gives ".jpeg", "numbers" gives ".num…".
    if (extension.size() < 5) {
        return "." + extension;
    }
    return "." + extension.substr(0, 3) + "…";
}

namespace {

std::string accessibilityLabelOf(const LargeFileRowState& row) {
    std::vector<std::string> parts{row.name, row.sizeText, row.location};
    if (row.syncsWithICloud) {
        parts.push_back(Bundle::localizedString("Syncs with iCloud"));
    }
    parts.push_back(row.lastUsedText);
    if (row.kindBadge) {
        // The badge and its explanation form one part, so a pause comma does not split them.
        parts.push_back(*row.kindBadge + ". " + row.kindExplanation.value_or(""));
    }
    if (row.copiesAccessibility) {
        parts.push_back(*row.copiesAccessibility);
    }
    std::string joined;
    for (const auto& part : parts) {
        // Empty parts are skipped, so a file without a location leaves no doubled comma.
        if (!part.empty()) {
            joined += (joined.empty() ? "" : ", ") + part;
        }
    }
    return joined;
}

}  // namespace

LargeFileRowState LargeFileRowState::make(const LargeFile& file,
                                          std::optional<std::size_t> copyCount, bool isNested,
                                          std::chrono::system_clock::time_point now) {
    LargeFileRowState row;
    row.name = file.displayName();
    row.location = file.locationLabel;
    row.sizeText = formatBytes(file.sizeBytes);
    row.lastUsedText = Bundle::localizedString("Last used ") + relativeDateText(file.lastUsed, now);
    if (file.kind) {
        row.kindBadge = file.kind->badgeText();
        row.kindExplanation = file.kind->explanation();
    }
    // Nested rows get no copy texts, and neither does a count of one, where there is no other copy
    // to speak of. The three optionals are set together or not at all.
    if (!isNested && copyCount && *copyCount >= 2) {
        const auto n = static_cast<long long>(*copyCount);
        // English counts one copy in the singular.
        row.copiesBadge =
            n == 2 ? Bundle::localizedString("1 other copy")
                   : Bundle::localizedFormat("%lld other copies", {std::to_string(n - 1)});
        row.copiesHelp = Bundle::localizedFormat(
            "%lld files in this scan have identical contents, including this one.",
            {std::to_string(n)});
        row.copiesAccessibility = n == 2
                                      ? Bundle::localizedString("1 other identical copy found")
                                      : Bundle::localizedFormat("%lld other identical copies found",
                                                                {std::to_string(n - 1)});
    }
    row.extensionLabel = extensionLabelFor(file);
    row.categorySymbol = std::string(LargeFileCategories::symbolName(file.category));
    row.syncsWithICloud = file.syncsWithICloud;
    // A file that carries a source label is not offered the folder exclusion, though the title
    // below is still filled in.
    row.canExcludeFolder = !file.sourceLabel.has_value();
    // Takes the last folder name alone: "/a/Movies/x.mov" gives "Movies".
    const auto folder = std::filesystem::path(file.path).parent_path().filename().string();
    row.excludeFolderTitle = Bundle::localizedFormat("Exclude folder “%@” from scans", {folder});
    row.offersRemoveDownload = !isNested && file.canRemoveDownload;
    // Has to come last, since it reads the fields set above; a text filled in later would be
    // missing from the spoken label.
    row.accessibilityLabel = accessibilityLabelOf(row);
    return row;
}

}  // namespace vorlo
