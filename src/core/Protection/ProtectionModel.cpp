/*
 * Runs virus scans and Trash moves on background threads and brings their results back to the main
 * actor, where the state is changed and observers are told. A scan or removal starts only when
 * neither is running; its flag is set before the work starts and cleared by the matching finish
 * method. Posted callbacks reach the model through a weak handle, so those that arrive after its
 * destruction do nothing.
 */
#include "core/Protection/ProtectionModel.hpp"

namespace vorlo {

ProtectionModel::ProtectionModel(MainActor& actor) : ProtectionModel(actor, Effects{}) {}

ProtectionModel::ProtectionModel(MainActor& actor, Effects effects)
    : actor_(actor), effects_(std::move(effects)) {}

// Clearing the pointer behind self_ turns callbacks still queued into no-ops. The members go next,
// work_ first, while the others its threads use still exist.
ProtectionModel::~ProtectionModel() {
    // A running scanner is asked to end, so the scan thread can be joined.
    if (cancellation_) {
        cancellation_->stop();
    }
    *self_ = nullptr;
}

// Called from worker threads. The handle is checked inside the posted callback, on the main actor,
// because the model may go between posting and running.
void ProtectionModel::onMain(std::function<void(ProtectionModel&)> apply) {
    std::weak_ptr<ProtectionModel*> weak = self_;
    actor_.post([weak, apply = std::move(apply)] {
        if (auto self = weak.lock(); self && *self != nullptr) {
            apply(**self);
        }
    });
}

void ProtectionModel::setRemoval(std::optional<VirusScanner::Detection> detection) {
    removal_ = std::move(detection);
    publish();
}

void ProtectionModel::clearCleanupReceipt() {
    cleanupReceipt_.reset();
    publish();
}

void ProtectionModel::scan(const std::string& root) {
    if (isScanning_ || isRemoving_) {
        return;
    }
    const auto scanner = effects_.installed();
    if (!scanner) {
        message_ = installHint;
        publish();
        return;
    }
    // A fresh token for each scan, so an earlier stop cannot end this one.
    cancellation_ = std::make_shared<VirusScanner::Cancellation>();
    scanRoot_ = root;
    isScanning_ = true;
    currentFile_.clear();
    report_.reset();
    removed_.clear();
    message_.reset();
    publish();

    std::weak_ptr<ProtectionModel*> weak = self_;
    // The activity callback captures the actor and the weak handle instead of the model itself.
    MainActor* actor = &actor_;
    VirusScanner::Activity activity = [weak, actor](const std::string& path) {
        actor->post([weak, path] {
            if (auto self = weak.lock(); self && *self != nullptr) {
                (*self)->currentFile_ = path;
                (*self)->publish();
            }
        });
    };
    // The worker holds its own share of the token, since finishScan resets the member.
    work_.run([this, scanner = *scanner, cancellation = cancellation_, root,
               activity = std::move(activity)](std::stop_token) {
        auto result = scanner.scan(root, *cancellation, activity);
        onMain([result = std::move(result)](ProtectionModel& model) mutable {
            model.finishScan(std::move(result));
        });
    });
}

void ProtectionModel::finishScan(Expected<VirusScanner::Report, VirusScanner::Failure> result) {
    if (result) {
        report_ = std::move(*result);
        // An incomplete report is kept but plays no sound. A complete one with 0 detections plays
        // the clear sound, with 1 or more the done sound.
        if (!report_->incomplete) {
            play(report_->detections.empty() ? Sound::afterScanningClear
                                             : Sound::afterScanningDone);
        }
    } else {
        message_ = result.error().localizedDescription();
    }
    cancellation_.reset();
    isStopping_ = false;
    isScanning_ = false;
    publish();
}

// Only asks the scanner to stop; isScanning_ stays true until finishScan runs, so no new scan can
// start in between. A repeated call returns early.
void ProtectionModel::stopScan() {
    if (!isScanning_ || isStopping_ || !cancellation_) {
        return;
    }
    isStopping_ = true;
    publish();
    cancellation_->stop();
}

void ProtectionModel::trashConfirmedDetection(VirusScanner::Detection detection) {
    if (isRemoving_ || isScanning_) {
        return;
    }
    const auto scanner = effects_.installed();
    if (!scanner) {
        return;
    }
    // Set before the work is queued, so a second confirmation or a new scan is turned away
    // meanwhile.
    isRemoving_ = true;
    removal_.reset();
    message_.reset();
    publish();
    work_.run([this, scanner = *scanner, detection](std::stop_token) {
        auto result = scanner.moveToTrash(detection);
        onMain([detection, result = std::move(result)](ProtectionModel& model) mutable {
            model.finishRemoval(detection, std::move(result));
        });
    });
}

// Success records the file in removed_ and makes a receipt for one item with the returned byte
// count; failure just sets the message. Either way the busy flag is cleared before observers are
// told.
void ProtectionModel::finishRemoval(const VirusScanner::Detection& detection,
                                    Expected<std::int64_t, VirusScanner::Failure> result) {
    if (result) {
        removed_.insert(detection.file);
        play(Sound::afterVirusCleared);
        CleanupReceipt receipt;
        receipt.movedCount = 1;
        receipt.movedBytes = *result;
        cleanupReceipt_ = receipt;
    } else {
        message_ = result.error().localizedDescription();
    }
    isRemoving_ = false;
    publish();
}

void ProtectionModel::play(Sound sound) const {
    // The effect is empty by default, and calling an empty std::function would throw.
    if (effects_.play) {
        effects_.play(sound);
    }
}

Subscription ProtectionModel::subscribe(std::function<void()> callback) {
    return observers_.subscribe(std::move(callback));
}

void ProtectionModel::publish() {
    observers_.notify();
}

}  // namespace vorlo
