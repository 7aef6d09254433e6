/*
 * Keeps one map per Large Files sheet, rebuilt from the store whenever the store reports a change,
 * and announces them together through `changed`. Confirming and cancelling go back to the store,
 * and the maps follow on the next refresh. The exception is the choice of which duplicate copy to
 * keep: it lives in `duplicateSheet_` here, survives refreshes while the request's id stays the
 * same, and reaches the store only on confirmation.
 */
#include "app/LargeFiles/LargeFileSheetsViewModel.hpp"

#include <filesystem>

#include "app/Lists/ScanListValues.hpp"
#include "app/Shell/DesktopWordsViewModel.hpp"
#include "core/Screens/LargeFiles/LargeFileDeletionConfirmSheet.hpp"
#include "core/Screens/LargeFiles/RemoveDownloadConfirmSheet.hpp"
#include "core/Screens/LargeFiles/RemoveDownloadResultSheet.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileReveal/FileReveal.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {
namespace {

// A file of the download-removal result: what both its lists show of it.
QVariantMap resultFileValues(const std::string& path, const std::string& home) {
    // The whole path serves as the id, since two files in different folders can share a name.
    return {{QStringLiteral("id"), ScanListValues::text(path)},
            {QStringLiteral("name"),
             ScanListValues::text(std::filesystem::path(path).filename().string())},
            {QStringLiteral("folder"),
             ScanListValues::text(RemoveDownloadResultSheet::location(path, home))}};
}

// Shared by the deletion and the download sheet, which name a file's folder differently; that is
// why the caller passes it in. A file without a known kind gets an empty `detail`, so the key is
// present either way.
QVariantMap fileCard(const LargeFile& file, const std::string& folder) {
    return {{QStringLiteral("id"), ScanListValues::text(file.id)},
            {QStringLiteral("name"), ScanListValues::text(file.displayName())},
            {QStringLiteral("folder"), ScanListValues::text(folder)},
            {QStringLiteral("syncs"), file.syncsWithICloud},
            {QStringLiteral("detail"),
             ScanListValues::text(file.kind ? file.kind->explanation() : std::string())},
            {QStringLiteral("size"), ScanListValues::text(formatBytes(file.sizeBytes))},
            {QStringLiteral("symbol"),
             ScanListValues::text(LargeFileCategories::symbolName(file.category))}};
}

// A sheet's line, when it has one, in this desktop's words.
QString optionalText(const std::optional<std::string>& value) {
    // QML gets an empty string for a missing line and needs no check for an undefined value.
    return value ? desktopText(*value) : QString();
}

}  // namespace

LargeFileSheetsViewModel::LargeFileSheetsViewModel(VorloStore& store, QObject* parent)
    : QObject(parent), store_(store) {
    // The token is declared after the maps and the duplicate sheet, so it is destroyed before the
    // members its callback writes to.
    storeToken_ = store_.subscribe([this] { refresh(); });
    // Fills the maps at once, because a sheet may already be pending in the store before its first
    // change is reported.
    refresh();
}

void LargeFileSheetsViewModel::refresh() {
    // Each map is emptied before its condition is tested. Without this, a dismissed sheet would
    // keep its old content and still count as presented.
    deletion_.clear();
    if (store_.showLargeFileDeletionSheet()) {
        // The sheet object is temporary: it is made anew from the store's files on each refresh,
        // and just its finished texts are kept.
        LargeFileDeletionConfirmSheet sheet{store_.largeFileDeletionSheetFiles(),
                                            store_.largeFileDeletionSheetConsumedGroups()};
        QVariantList files;
        for (const auto& file : sheet.sortedFiles()) {
            files.append(fileCard(file, LargeFileDeletionConfirmSheet::folderOf(file)));
        }
        QVariantList warnings;
        for (const auto& line : sheet.allCopiesWarningLines()) {
            warnings.append(desktopText(line));
        }
        deletion_ = {
            {QStringLiteral("title"), desktopText(Bundle::localizedString(sheet.title))},
            {QStringLiteral("message"), desktopText(Bundle::localizedString(sheet.message))},
            {QStringLiteral("files"), files},
            {QStringLiteral("warnings"), warnings},
            {QStringLiteral("iCloudWarning"), optionalText(sheet.iCloudWarning())},
            {QStringLiteral("sizeLine"), ScanListValues::text(sheet.sizeLine())},
            {QStringLiteral("confirmTitle"), ScanListValues::text(sheet.confirmTitle())},
            {QStringLiteral("count"), static_cast<int>(sheet.files.size())}};
    }
    // Must come before `changed` is emitted below, as this call updates its map without a signal
    // of its own.
    refreshDuplicates();

    download_.clear();
    if (const auto& request = store_.pendingRemoveDownload()) {
        RemoveDownloadConfirmSheet sheet{*request};
        QVariantList files;
        for (const auto& file : sheet.files()) {
            // The card starts with the file's kind and sync mark; this sheet blanks both on the
            // next lines, which keeps the same keys as the deletion sheet's cards.
            auto card = fileCard(file, file.locationLabel);
            card[QStringLiteral("detail")] = QString();
            card[QStringLiteral("syncs")] = false;
            files.append(card);
        }
        download_ = {
            {QStringLiteral("title"), desktopText(sheet.title())},
            {QStringLiteral("message"), desktopText(sheet.explanation())},
            {QStringLiteral("files"), files},
            {QStringLiteral("note"), optionalText(RemoveDownloadConfirmSheet::leftOutNote(
                                         request->localOnlyCount, request->notReadyCount))},
            {QStringLiteral("footer"), desktopText(sheet.footer())}};
    }

    downloadResult_.clear();
    // The result is held apart from the request, so its map is filled or emptied independently of
    // `download_`.
    if (const auto& result = store_.removeDownloadResult()) {
        RemoveDownloadResultSheet sheet{*result};
        const auto home = StandardFolders::home();
        QVariantList removed;
        for (const auto& item : result->report.removed) {
            auto row = resultFileValues(item.path, home);
            // Shows the bytes this removal freed, as the report gives them, rather than a size
            // looked up again for the file.
            row.insert(QStringLiteral("size"), ScanListValues::text(formatBytes(item.bytesFreed)));
            // Fixed to true, since a file in this list has lost just its local download and
            // remains in iCloud.
            row.insert(QStringLiteral("syncs"), true);
            removed.append(row);
        }
        QVariantList skipped;
        for (const auto& item : result->report.skipped) {
            auto row = resultFileValues(item.path, home);
            // Skipped rows carry the reason in place of a size; QML finds no `size` key on them.
            row.insert(QStringLiteral("detail"), ScanListValues::text(item.localizedReason()));
            skipped.append(row);
        }
        downloadResult_ = {{QStringLiteral("title"), desktopText(sheet.title())},
                           {QStringLiteral("message"), desktopText(sheet.explanation())},
                           {QStringLiteral("removed"), removed},
                           {QStringLiteral("skipped"), skipped},
                           {QStringLiteral("note"), optionalText(sheet.stillSelectedNote())}};
    }
    // Sent once, after the four maps are complete, so a reader never meets a mix of old and new
    // sheets.
    emit changed();
}

// Rebuilds the duplicate map alone. It emits nothing, so a caller has to emit `changed`
// afterwards, as `refresh` and `keepCopy` both do.
void LargeFileSheetsViewModel::refreshDuplicates() {
    const auto& request = store_.pendingDuplicateCleanup();
    if (!request) {
        // Dropping the sheet along with the map forgets the keepers chosen, and a later
        // `confirmDuplicates` then does nothing.
        duplicateSheet_.reset();
        duplicates_.clear();
        return;
    }
    // A new request starts a fresh choice; the same one keeps the user's.
    if (!duplicateSheet_ || duplicateSheet_->request().id() != request->id()) {
        // For example, after the user picks the second copy as keeper, an unrelated store change
        // leads back here with an equal id; the sheet is left alone and the second copy stays the
        // keeper.
        duplicateSheet_.emplace(*request);
    }
    const auto& sheet = *duplicateSheet_;
    QVariantList sets;
    // The sets are read from the sheet's request, not the store's, so the rows shown match the
    // keepers the sheet holds.
    for (const auto& set : sheet.request().sets) {
        QVariantList copies;
        for (const auto& copy : set.copies) {
            copies.append(
                QVariantMap{{QStringLiteral("id"), ScanListValues::text(copy.id)},
                            {QStringLiteral("folder"),
                             ScanListValues::text(LargeFileDeletionConfirmSheet::folderOf(copy))},
                            {QStringLiteral("label"),
                             ScanListValues::text(DuplicateCleanupSheet::copyLabel(copy))},
                            {QStringLiteral("syncs"), copy.syncsWithICloud},
                            {QStringLiteral("keeper"), sheet.isKeeper(set, copy)}});
        }
        sets.append(QVariantMap{
            {QStringLiteral("id"), ScanListValues::text(set.id)},
            {QStringLiteral("title"), ScanListValues::text(DuplicateCleanupSheet::setTitle(set))},
            {QStringLiteral("size"), ScanListValues::text(DuplicateCleanupSheet::setSize(set))},
            {QStringLiteral("copies"), copies}});
    }
    duplicates_ = {{QStringLiteral("title"), desktopText(Bundle::localizedString(sheet.title))},
                   {QStringLiteral("message"), desktopText(Bundle::localizedString(sheet.message))},
                   {QStringLiteral("sets"), sets},
                   {QStringLiteral("iCloudWarning"), optionalText(sheet.iCloudWarning())},
                   {QStringLiteral("summary"), ScanListValues::text(sheet.summary())},
                   {QStringLiteral("confirmTitle"), ScanListValues::text(sheet.confirmTitle())}};
}

void LargeFileSheetsViewModel::cancelDeletion() {
    // The map isn't cleared here; it empties on the refresh that finds the sheet gone from the
    // store.
    store_.dismissLargeFileDeletionSheet();
}

void LargeFileSheetsViewModel::confirmDeletion() {
    // The store's task is handed to `tasks_`, which is declared last and is therefore destroyed
    // first, ahead of the other members.
    tasks_.spawn(store_.confirmLargeFileDeletion());
}

void LargeFileSheetsViewModel::keepCopy(const QString& setID, const QString& copyID) {
    // A click can arrive after the request has gone; without a sheet there is no choice to change.
    // Otherwise the store isn't told, so no notification will come and the map must be rebuilt and
    // announced by hand.
    if (duplicateSheet_) {
        duplicateSheet_->keep(setID.toStdString(), copyID.toStdString());
        refreshDuplicates();
        emit changed();
    }
}

void LargeFileSheetsViewModel::cancelDuplicates() {
    store_.dismissDuplicateCleanup();
}

void LargeFileSheetsViewModel::confirmDuplicates() {
    if (!duplicateSheet_) {
        return;
    }
    // The keepers are taken at this moment, so the deletion follows the choice last made through
    // `keepCopy`.
    tasks_.spawn(store_.confirmDuplicateCleanup(duplicateSheet_->keeperByGroup()));
}

void LargeFileSheetsViewModel::cancelDownload() {
    store_.dismissRemoveDownloads();
}

void LargeFileSheetsViewModel::confirmDownload() {
    tasks_.spawn(store_.confirmRemoveDownloads());
}

void LargeFileSheetsViewModel::showFreedInFinder() {
    if (const auto& result = store_.removeDownloadResult()) {
        std::vector<std::string> paths;
        for (const auto& item : result->report.removed) {
            paths.push_back(item.path);
        }
        // Skipped files are left out, and when nothing was removed no file manager is asked to
        // open.
        if (!paths.empty()) {
            FileReveal::show(paths);
        }
    }
}

void LargeFileSheetsViewModel::closeDownloadResult() {
    store_.dismissRemoveDownloadResult();
}

}  // namespace vorlo
