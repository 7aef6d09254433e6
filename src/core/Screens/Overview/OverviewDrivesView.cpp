/*
 * Carries picked files through a review to the Trash. A pick that passes the drive's rules becomes
 * the pending review; cleaning takes that review, runs the file work through offMain and posts the
 * counts back to the actor, where the message, the receipt and a fresh drive list are set. The
 * view's own state is touched only on the actor, so the background job carries its own copy of the
 * review and reaches the view through a weak handle.
 */
#include "core/Screens/Overview/OverviewDrivesView.hpp"

#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/Executor.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/Trash/Trash.hpp"

namespace vorlo {

using Review = OverviewDrivesView::Review;

Review::Result Review::trash(Trash& trash) const {
    Result result;
    for (const auto& file : files) {
        // The file may have changed since the pick: one that no longer passes, or is now another
        // file at the same path, stays where it is and counts as failed.
        const auto identity = drive.eligibleFile(file.url);
        if (!identity || *identity != file.identity) {
            ++result.failed;
            continue;
        }
        // Read before the move, because afterwards the file is no longer at this path. It is added
        // to the total only when the move succeeds.
        const std::int64_t size = FolderSizing::singleFileSize(file.url);
        if (trash.moveToTrash(file.url)) {
            ++result.moved;
            result.bytes += size;
        } else {
            ++result.failed;
        }
    }
    return result;
}

OverviewDrivesView::OverviewDrivesView() : OverviewDrivesView(Effects{}) {}

OverviewDrivesView::OverviewDrivesView(Effects effects)
    : effects_(std::move(effects)), self_(std::make_shared<OverviewDrivesView*>(this)) {
    // Each effect falls back on its own, so a caller can replace one and keep the live rest.
    if (!effects_.readDrives) {
        effects_.readDrives = [] { return MountedCleanupDrive::read(); };
    }
    if (effects_.trash == nullptr) {
        effects_.trash = &Trash::live();
    }
    if (effects_.actor == nullptr) {
        effects_.actor = &MainActor::shared();
    }
    if (!effects_.offMain) {
        effects_.offMain = [](std::function<void()> job) {
            (void)Executor::blocking().async(std::move(job));
        };
    }
}

// Clears the shared pointer to the view, so a result posted later finds null or an expired handle
// and is dropped.
OverviewDrivesView::~OverviewDrivesView() {
    *self_ = nullptr;
}

void OverviewDrivesView::changed() {
    if (onChange) {
        onChange();
    }
}

void OverviewDrivesView::refresh() {
    drives_ = effects_.readDrives();
    changed();
}

void OverviewDrivesView::choose(const MountedCleanupDrive& drive,
                                const std::vector<std::string>& urls) {
    Review next{drive, {}};
    for (const auto& url : urls) {
        if (auto identity = drive.eligibleFile(url)) {
            next.files.push_back({url, *identity});
        }
    }
    if (next.files.size() == urls.size()) {
        message_.reset();
    } else {
        message_ = skippedMessage;
    }
    // When no file passes, an earlier review stays as it was and only the message changes. With 3
    // picked and 2 passing, the review holds 2 and the skipped message shows.
    if (!next.files.empty()) {
        review_ = std::move(next);
    }
    changed();
}

void OverviewDrivesView::cancelReview() {
    review_.reset();
    changed();
}

void OverviewDrivesView::clean() {
    if (!review_ || cleaning_) {
        return;
    }
    // The review is taken and the flag set before listeners hear of it, so a second call returns
    // early until the result arrives.
    Review review = std::move(*review_);
    review_.reset();
    cleaning_ = true;
    changed();
    // The work runs to its end even when the card goes away meanwhile.
    effects_.offMain([review = std::move(review), trash = effects_.trash, actor = effects_.actor,
                      weak = std::weak_ptr(self_)] {
        const auto result = review.trash(*trash);
        actor->post([weak, name = review.drive.name, result] {
            if (auto self = weak.lock(); self && *self) {
                (*self)->finishClean(name, result);
            }
        });
    });
}

void OverviewDrivesView::finishClean(const std::string& driveName, Review::Result result) {
    message_ = resultMessage(result, driveName);
    cleaning_ = false;
    // A clean that moved nothing makes no receipt and leaves an earlier one in place. The refresh
    // at the end also announces the changes made here.
    if (result.moved > 0) {
        CleanupReceipt receipt;
        receipt.movedCount = result.moved;
        receipt.movedBytes = result.bytes;
        receipt.failedCount = result.failed;
        cleanupReceipt_ = receipt;
    }
    refresh();
}

void OverviewDrivesView::dismissReceipt() {
    cleanupReceipt_.reset();
    changed();
}

bool OverviewDrivesView::canListFiles(const MountedCleanupDrive& drive) {
    return isValidUTF8(drive.url);
}

std::string OverviewDrivesView::capacityLine(const VolumeCapacity& capacity) {
    return formatStorageBytes(capacity.usedBytes()) + " used · " +
           formatStorageBytes(capacity.availableBytes) + " available";
}

std::string OverviewDrivesView::resultMessage(const Review::Result& result,
                                              const std::string& driveName) {
    std::string text =
        "Moved " + std::to_string(result.moved) + " file(s) to the Trash on " + driveName + ".";
    if (result.failed > 0) {
        text += " " + std::to_string(result.failed) + " file(s) could not be moved.";
    }
    return text;
}

}  // namespace vorlo
