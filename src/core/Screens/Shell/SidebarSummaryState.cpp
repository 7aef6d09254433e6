/*
 * Holds two separate pieces: the wording of the Trash card, and the rules for when the disk
 * figures and the Trash are read again. DiskSummaryRefresher keeps the last flags and Trash size
 * it was told and compares new ones with them to decide on a read. appear belongs first, since it
 * sets that baseline along with the first reads.
 */
#include "core/Screens/Shell/SidebarSummaryState.hpp"

#include "core/StorageOverview/DiskSummaryStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

TrashSentence TrashSentence::make(TrashAccess access, std::int64_t trashBytes) {
    TrashSentence sentence;
    switch (access) {
        case TrashAccess::measuring:
            sentence.kind = Kind::measuring;
            sentence.text = Bundle::localizedString("in Trash");
            sentence.accessibilityLabel = Bundle::localizedString("Measuring the Trash");
            break;
        case TrashAccess::readable:
            if (trashBytes < 1) {
                sentence.kind = Kind::empty;
                sentence.text = Bundle::localizedString("Trash is empty");
            } else {
                sentence.kind = Kind::bytes;
                sentence.sizeText = formatBytes(trashBytes);
                sentence.text = Bundle::localizedString(" in Trash");
            }
            // For an empty Trash sizeText is still empty, so the label equals the text; with
            // bytes, the leading space in the text separates it from the size.
            sentence.accessibilityLabel = sentence.sizeText + sentence.text;
            break;
        case TrashAccess::unreadable:
            sentence.kind = Kind::unavailable;
            sentence.text = Bundle::localizedString("Trash size unavailable");
            sentence.accessibilityLabel = sentence.text;
            break;
    }
    return sentence;
}

DiskSummaryRefresher::DiskSummaryRefresher(DiskSummaryStore& disk, RefreshTrash refreshTrash)
    : disk_(disk), refreshTrash_(std::move(refreshTrash)) {}

void DiskSummaryRefresher::appear(const Flags& flags, std::int64_t trashBytes) {
    flags_ = flags;
    trashBytes_ = trashBytes;
    disk_.refresh();
    refreshTrash_("window appeared", {});
}

void DiskSummaryRefresher::applicationWillResignActive() {
    disk_.markBackgrounded();
}

void DiskSummaryRefresher::applicationDidBecomeActive() {
    // The callback holds a pointer to the disk store, not to this object, so the store has to
    // outlive a Trash read that is still running.
    DiskSummaryStore* disk = &disk_;
    refreshTrash_("app became active", [disk] { disk->refreshAfterForegroundReturn(); });
}

void DiskSummaryRefresher::storeDidChange(const Flags& flags) {
    // The old flags are copied and flags_ is replaced before any read, so a nested call would
    // compare with the new state.
    const Flags old = flags_;
    flags_ = flags;
    // One read per scan flag that turned false; a scan that starts changes nothing.
    const int finished = static_cast<int>(old.isScanningGeneral && !flags.isScanningGeneral) +
                         static_cast<int>(old.isScanningDeveloper && !flags.isScanningDeveloper) +
                         static_cast<int>(old.isScanningLargeFiles && !flags.isScanningLargeFiles) +
                         static_cast<int>(old.lastDeletionReportID != flags.lastDeletionReportID);
    // Two scans that end within one call cause two reads. A report ID that is cleared also counts
    // here, but does not trigger the Trash read below.
    for (int i = 0; i < finished; ++i) {
        disk_.refresh();
    }
    // What a clean moved is in the Trash now, even where no watch told.
    if (flags.lastDeletionReportID && old.lastDeletionReportID != flags.lastDeletionReportID) {
        refreshTrash_("clean ended", {});
    }
}

void DiskSummaryRefresher::trashDidChange(std::int64_t trashBytes) {
    if (trashBytes != trashBytes_) {
        trashBytes_ = trashBytes;
        disk_.refresh();
    }
}

}  // namespace vorlo
