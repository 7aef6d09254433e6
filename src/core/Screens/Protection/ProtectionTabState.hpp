#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Protection/ProtectionModel.hpp"

namespace vorlo {

class KeyboardReaders;

// What the Protection tab shows of its model: the scan card's controls, the
// results and the keystroke-monitor check. The tab keeps only its scan mode
// and the text of the last keyboard check.
class ProtectionTabState {
  public:
    enum class ScanMode { lite, full };

    struct ModeInfo {
        ScanMode mode;
        std::string label;
        std::string description;
    };

    struct DetectionRow {
        std::string file;
        std::string signature;
        bool isMoved = false;
        bool canMove = false;
    };

    struct Results {
        std::optional<std::string> locationLine;
        std::string countLine;
        // The stopped note wins over the incomplete one.
        std::optional<std::string> note;
        std::vector<DetectionRow> rows;
    };

    explicit ProtectionTabState(ProtectionModel& model) : model_(model) {}

    static const std::vector<ModeInfo>& modes();
    // The folder a mode scans: the home folder, or "/".
    static std::string root(ScanMode mode);

    ScanMode scanMode() const { return scanMode_; }
    void setScanMode(ScanMode mode);
    const ModeInfo& selectedMode() const;

    // The picker, "Start Scan" and "Choose Folder…".
    bool controlsEnabled() const { return !model_.isScanning() && !model_.isRemoving(); }
    bool showsProgress() const { return model_.isScanning(); }
    std::string progressLabel() const;
    bool stopEnabled() const { return !model_.isStopping(); }
    // The file in hand, shown only while scanning.
    std::optional<std::string> currentFileLine() const;
    // The timing label's "complete": a report that covered everything.
    bool isComplete() const;

    void startScan() { model_.scan(root(scanMode_)); }
    void scanFolder(const std::string& folder) { model_.scan(folder); }

    std::optional<Results> results() const;
    // A row's "Move to Trash…": the detection waits for confirmation.
    void askToMove(const std::string& file);

    const std::optional<std::string>& keyboardResult() const { return keyboardResult_; }
    void checkKeyboardListeners(const KeyboardReaders& readers);

  private:
    ProtectionModel& model_;
    ScanMode scanMode_ = ScanMode::lite;
    std::optional<std::string> keyboardResult_;
};

}  // namespace vorlo
