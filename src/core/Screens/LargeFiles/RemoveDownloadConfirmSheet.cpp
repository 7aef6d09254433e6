/*
 * Works out the row order, the byte total and the wording for a request to keep files only in
 * iCloud. Each member function reads `request` afresh and stores nothing, so a changed request
 * shows in the next read. The texts pick singular or plural by the number of files. The note on
 * files left out stands apart: it is static and depends only on the two counts passed in.
 */
#include "core/Screens/LargeFiles/RemoveDownloadConfirmSheet.hpp"

#include <algorithm>

#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

// Sorts a copy by falling size, so `request` keeps its own order. The sort is stable: sizes 5, 9,
// 5 come out as 9 and then the two fives in the order the request gave them.
std::vector<LargeFile> RemoveDownloadConfirmSheet::files() const {
    auto sorted = request.files;
    std::stable_sort(sorted.begin(), sorted.end(), [](const LargeFile& a, const LargeFile& b) {
        return a.sizeBytes > b.sizeBytes;
    });
    return sorted;
}

std::int64_t RemoveDownloadConfirmSheet::totalBytes() const {
    std::int64_t total = 0;
    for (const auto& file : request.files) {
        total += file.sizeBytes;
    }
    return total;
}

std::string RemoveDownloadConfirmSheet::title() const {
    if (request.files.size() == 1) {
        return Bundle::localizedString("Keep this file only in iCloud?");
    }
    // An empty request takes this branch too and reads as 0 files.
    return Bundle::localizedFormat("Keep %lld files only in iCloud?",
                                   {std::to_string(request.files.size())});
}

std::string RemoveDownloadConfirmSheet::explanation() const {
    if (request.files.size() == 1) {
        return Bundle::localizedString(
            "It stays in its folder and downloads again when you open it.");
    }
    return Bundle::localizedString(
        "They stay in their folders and download again when you open them.");
}

std::string RemoveDownloadConfirmSheet::footer() const {
    return Bundle::localizedFormat("Frees %@ on this Mac", {formatBytes(totalBytes())});
}

std::optional<std::string> RemoveDownloadConfirmSheet::leftOutNote(std::int64_t localOnly,
                                                                   std::int64_t notReady) {
    // Both counts must be tested together first, or the single-count cases below would report one
    // and drop the other. With 2 and 1 the note says that 3 files stay, 2 for the first reason and
    // 1 for the second.
    if (localOnly > 0 && notReady > 0) {
        return Bundle::localizedFormat(
            "%lld other selected files stay: %lld aren't in iCloud, %lld can't be kept only there "
            "right now.",
            {std::to_string(localOnly + notReady), std::to_string(localOnly),
             std::to_string(notReady)});
    }
    if (localOnly == 1) {
        return Bundle::localizedString("1 other selected file isn't in iCloud, so it stays.");
    }
    if (localOnly >= 2) {
        return Bundle::localizedFormat("%lld other selected files aren't in iCloud, so they stay.",
                                       {std::to_string(localOnly)});
    }
    if (notReady == 1) {
        return Bundle::localizedString(
            "1 other selected file can't be kept only in iCloud right now, so it stays.");
    }
    if (notReady >= 2) {
        return Bundle::localizedFormat(
            "%lld other selected files can't be kept only in iCloud right now, so they stay.",
            {std::to_string(notReady)});
    }
    return std::nullopt;
}

}  // namespace vorlo
