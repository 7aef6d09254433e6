#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DesktopApplications/DesktopApplications.hpp"
#include "platform/MemoryStatistics/MemoryStatistics.hpp"

namespace vorlo {

// The "RAM Booster" sheet: three memory figures, the emptying of the app's own
// in-memory icon and thumbnail caches, and the running apps with a polite quit
// request each. It frees no system memory, kills nothing and changes no
// setting.
class RAMToolsState {
  public:
    struct Effects {
        std::function<std::optional<MemoryStatistics::Figures>()> readMemory = [] {
            return MemoryStatistics::read();
        };
        std::function<std::uint64_t()> physicalMemory = [] {
            return MemoryStatistics::physicalMemory();
        };
        const DesktopApplications* applications = &DesktopApplications::live();
        std::function<void()> clearImageCaches;
        int ownPid = 0;
    };

    struct Metric {
        std::string title;
        std::string value;
        friend bool operator==(const Metric&, const Metric&) = default;
    };

    // One app of the list.
    struct Row {
        RunningDesktopApp app;
        // The app's name; when several copies of one app run, each with its
        // number in order of start ("Editor (1)", "Editor (2)"), so that every
        // row, its button and its question read apart.
        std::string name;
    };

    static constexpr const char* finderBundleID = "com.apple.finder";

    // The figures are read at once; the app list waits for the first refresh.
    explicit RAMToolsState(Effects effects);

    // "Physical memory", then "Free memory" and "Compressed (zswap)" while the
    // statistics read.
    std::vector<Metric> metrics() const;
    // The figures as one line a screen reader says: "Physical memory 16 GB,
    // Free memory 3 GB, ...".
    std::string figuresLine() const;
    const std::vector<Row>& rows() const { return rows_; }
    const std::optional<std::string>& message() const { return message_; }

    // Re-reads the figures and the app list.
    void refresh();
    // The sheet opens again: a fresh read, without the last showing's
    // message or question.
    void show();
    // Whether a listed app has ended since the last refresh.
    bool hasListedAppEnded(const std::function<bool(int pid)>& isAlive) const;

    // The confirmation of one app's quit.
    void askToQuit(int pid);
    void closeQuitDialog();
    const std::optional<Row>& pendingQuit() const { return pendingQuit_; }
    void requestQuit();

    void clearCache();

    // The app's name, or "Application".
    static std::string displayName(const RunningDesktopApp& app);

  private:
    Effects effects_;
    std::optional<MemoryStatistics::Figures> snapshot_;
    std::vector<Row> rows_;
    std::optional<Row> pendingQuit_;
    std::optional<std::string> message_;
};

}  // namespace vorlo
