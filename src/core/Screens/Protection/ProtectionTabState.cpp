/*
 * Turns the protection model's current state into the texts, rows and enabled flags the tab draws.
 * Nothing is cached from the model, so each call reflects it as it is at that moment. The user's
 * choices go the other way: a mode change is kept here, while a move request is handed to the
 * model as a pending removal.
 */
#include "core/Screens/Protection/ProtectionTabState.hpp"

#include <algorithm>

#include "core/Protection/KeyboardListenerCheck.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace {

std::string tr(const char* text) {
    return Bundle::localizedString(text);
}

}  // namespace

// Built on the first call, so the labels keep the language of that moment. The list lives until
// exit, which lets selectedMode() return a reference into it.
const std::vector<ProtectionTabState::ModeInfo>& ProtectionTabState::modes() {
    static const std::vector<ModeInfo> modes = {
        {ScanMode::lite, tr("Lite Scan"), tr("Scan your home folder.")},
        {ScanMode::full, tr("Full System Scan"), tr("Scan accessible files across this Mac.")},
    };
    return modes;
}

std::string ProtectionTabState::root(ScanMode mode) {
    return mode == ScanMode::lite ? StandardFolders::home() : "/";
}

void ProtectionTabState::setScanMode(ScanMode mode) {
    // A choice made during a scan or a removal is dropped silently, not stored for later.
    if (controlsEnabled()) {
        scanMode_ = mode;
    }
}

const ProtectionTabState::ModeInfo& ProtectionTabState::selectedMode() const {
    const auto& all = modes();
    // Dereferenced without an end check, which holds while modes() has an entry for every
    // ScanMode; a new mode needs one there too.
    return *std::find_if(all.begin(), all.end(),
                         [this](const ModeInfo& info) { return info.mode == scanMode_; });
}

std::string ProtectionTabState::progressLabel() const {
    return model_.isStopping() ? tr("Stopping scan…") : tr("Scanning files…");
}

// Also nothing while a scan runs but no file has been named yet, so no empty line is drawn.
std::optional<std::string> ProtectionTabState::currentFileLine() const {
    if (!model_.isScanning() || model_.currentFile().empty()) {
        return std::nullopt;
    }
    return model_.currentFile();
}

bool ProtectionTabState::isComplete() const {
    // A missing report counts as not complete.
    return model_.report() && !model_.report()->incomplete;
}

std::optional<ProtectionTabState::Results> ProtectionTabState::results() const {
    const auto& report = model_.report();
    if (!report) {
        return std::nullopt;
    }
    Results results;
    if (model_.scanRoot()) {
        results.locationLine = tr("Scan location: ") + *model_.scanRoot();
    }
    results.countLine = tr("Detections: ") + std::to_string(report->detections.size());
    if (report->stopped) {
        results.note = tr("Scan stopped. Detections below are from files checked before stopping.");
    } else if (report->incomplete) {
        results.note =
            tr("Scan incomplete. Some files could not be scanned or exceeded engine limits.");
    }
    for (const auto& detection : report->detections) {
        const bool moved = model_.removed().count(detection.file) > 0;
        // A running removal blocks the button on every row, not just on the one being moved.
        results.rows.push_back(
            {detection.file, detection.signature, moved, !moved && !model_.isRemoving()});
    }
    return results;
}

void ProtectionTabState::askToMove(const std::string& file) {
    const auto& report = model_.report();
    // The same conditions as a row's canMove, checked again because the model may have changed
    // since the row was drawn. A file that is no longer in the report matches nothing and leaves
    // the model as it was.
    if (!report || model_.isRemoving() || model_.removed().count(file) > 0) {
        return;
    }
    for (const auto& detection : report->detections) {
        if (detection.file == file) {
            model_.setRemoval(detection);
        }
    }
}

void ProtectionTabState::checkKeyboardListeners(const KeyboardReaders& readers) {
    // Replaces the last text, which otherwise stays through scans and mode changes.
    keyboardResult_ = KeyboardListenerCheck::result(readers);
}

}  // namespace vorlo
