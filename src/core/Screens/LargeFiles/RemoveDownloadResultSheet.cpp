/*
 * Turns the outcome of a download removal into the sheet's texts. The title and the explanation
 * both branch on how many files the report lists as removed, so the two agree on none, one or
 * several. The note on files still selected uses a separate count from the result.
 */
#include "core/Screens/LargeFiles/RemoveDownloadResultSheet.hpp"

#include <filesystem>

#include "core/LargeFiles/LargeFile.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::string RemoveDownloadResultSheet::title() const {
    const auto m = result.report.removed.size();
    if (m == 0) {
        return Bundle::localizedString("Nothing changed");
    }
    if (m == 1) {
        return Bundle::localizedString("Kept only in iCloud");
    }
    return Bundle::localizedFormat("%lld files kept only in iCloud", {std::to_string(m)});
}

std::string RemoveDownloadResultSheet::explanation() const {
    const auto m = result.report.removed.size();
    // Leaves before any freed size is formatted, so a run that removed nothing shows no figure.
    if (m == 0) {
        return Bundle::localizedString("These files are still on this Mac.");
    }
    const auto freed = formatBytes(result.report.bytesFreed());
    if (m == 1) {
        return Bundle::localizedFormat("Freed %@. It's still in its folder.", {freed});
    }
    return Bundle::localizedFormat("Freed %@. They're still in their folders.", {freed});
}

std::optional<std::string> RemoveDownloadResultSheet::stillSelectedNote() const {
    const auto k = result.stillSelectedCount;
    // Zero or a negative count gives no note at all.
    if (k <= 0) {
        return std::nullopt;
    }
    if (k == 1) {
        return Bundle::localizedString("1 other file is still selected.");
    }
    return Bundle::localizedFormat("%lld other files are still selected.", {std::to_string(k)});
}

std::string RemoveDownloadResultSheet::location(const std::string& path, const std::string& home) {
    // Only the parent folder is passed on, so the file's own name stays out of the text:
    // "/a/b/c.pdf" gives "/a/b".
    const auto folder = std::filesystem::path(path).parent_path().string();
    if (auto inDrive = LargeFile::iCloudDriveLocation(folder, home)) {
        return *inDrive;
    }
    return displayDirectoryPath(folder);
}

}  // namespace vorlo
