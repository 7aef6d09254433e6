#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Protection/CleanupReceipt.hpp"
#include "core/StorageOverview/MountedCleanupDrive.hpp"

namespace vorlo {

class MainActor;
class Trash;

// The Overview's "Other Drives" card: the drives mounted in the volumes
// folder, and moving files the user picked on one of them to the Trash after
// a review. Nothing on those drives is scanned, and nothing here goes through
// the deletion engine or the cleanup records: every picked file passes the
// drive's rules when picked and again, as the very same file, just before it
// moves. Lives on the main actor.
class OverviewDrivesView {
  public:
    struct ChosenFile {
        std::string url;  // as the open panel gave it
        FileIdentity identity;
        friend bool operator==(const ChosenFile&, const ChosenFile&) = default;
    };
    struct Review {
        struct Result {
            std::int64_t moved = 0;
            std::int64_t failed = 0;
            std::int64_t bytes = 0;
            friend bool operator==(const Result&, const Result&) = default;
        };
        MountedCleanupDrive drive;
        std::vector<ChosenFile> files;  // at least one
        // Moves each file that is still the one picked to the Trash; callable
        // off the main actor.
        Result trash(Trash& trash) const;
    };
    struct Effects {
        std::function<std::vector<MountedCleanupDrive>()> readDrives;
        Trash* trash = nullptr;      // Trash::live() when not given
        MainActor* actor = nullptr;  // MainActor::shared() when not given
        // Runs the per-file work of a clean off the main actor (the blocking
        // pool when not given).
        std::function<void(std::function<void()>)> offMain;
    };

    OverviewDrivesView();
    explicit OverviewDrivesView(Effects effects);
    ~OverviewDrivesView();
    OverviewDrivesView(const OverviewDrivesView&) = delete;
    OverviewDrivesView& operator=(const OverviewDrivesView&) = delete;

    const std::vector<MountedCleanupDrive>& drives() const { return drives_; }
    const std::optional<Review>& review() const { return review_; }
    bool cleaning() const { return cleaning_; }
    const std::optional<std::string>& message() const { return message_; }
    const std::optional<CleanupReceipt>& cleanupReceipt() const { return cleanupReceipt_; }

    // Reads the drive list again.
    void refresh();
    // The open panel on `drive` was confirmed with these files: the ones that
    // pass the rules go to the review.
    void choose(const MountedCleanupDrive& drive, const std::vector<std::string>& urls);
    void cancelReview();
    // Moves the reviewed files to the Trash; the message and the receipt
    // follow when the work ends.
    void clean();
    void dismissReceipt();

    // "<used> used · <available> available".
    static std::string capacityLine(const VolumeCapacity& capacity);
    static std::string resultMessage(const Review::Result& result, const std::string& driveName);
    static constexpr const char* skippedMessage =
        "Skipped files that could not be verified on this drive.";

    // Whether the open panel can list the drive's files. It names folders by
    // text, so a drive whose path is not valid UTF-8 cannot be listed: its
    // card says so in `unlistableLine` instead of opening an empty panel.
    static bool canListFiles(const MountedCleanupDrive& drive);
    static constexpr const char* unlistableLine =
        "Glimbrook can’t list the files on this drive because its name is not valid text.";

    // Called on the main actor after every change.
    std::function<void()> onChange;

  private:
    void changed();
    void finishClean(const std::string& driveName, Review::Result result);

    Effects effects_;
    std::vector<MountedCleanupDrive> drives_;
    std::optional<Review> review_;
    bool cleaning_ = false;
    std::optional<std::string> message_;
    std::optional<CleanupReceipt> cleanupReceipt_;
    std::shared_ptr<OverviewDrivesView*> self_;
};

}  // namespace vorlo
