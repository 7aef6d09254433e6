#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Developer/ProjectModels.hpp"
#include "core/Safety/SafetyInfo.hpp"

namespace vorlo {

// One row of the Developer Tools screen for a tool's global cache or leftover
// folders: its name, folders, sizes, verdict and selection.
//
// The identity fields (definition key, paths, their standardized texts and the
// `id` derived from them) are set only by the two ways of making a row, so a
// row with other folders is always a new row with a new `id`. The other fields
// are plain values the store updates.
class DevTool {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    using SizesByPath = std::map<std::string, std::int64_t>;

    // Stores the fields, standardizes each path into `standardizedPaths` (in
    // order) and derives `id` from the key and those texts.
    DevTool(std::string definitionKey, std::string toolName, std::vector<std::string> paths,
            std::int64_t sizeBytes, SizesByPath pathSizeBytesByPath, TimePoint lastModified,
            bool isSelected, bool isDetected, SafetyInfo safetyInfo,
            ReinstallSafetyStatus reinstallSafety);

    // A row from saved values: `standardizedPaths` is kept exactly as saved
    // (not recomputed from `paths`), the row is unselected, and `id` follows
    // the saved texts.
    static DevTool restoring(std::string definitionKey, std::string toolName,
                             std::vector<std::string> paths,
                             std::vector<std::string> standardizedPaths, std::int64_t sizeBytes,
                             SizesByPath pathSizeBytesByPath, TimePoint lastModified,
                             bool isDetected, SafetyInfo safetyInfo,
                             ReinstallSafetyStatus reinstallSafety);

    // "dev:" + key + ":" + the standardized paths sorted and joined with "|".
    static std::string makeID(const std::string& definitionKey,
                              const std::vector<std::string>& standardizedPaths);

    const std::string& definitionKey() const { return definitionKey_; }
    const std::vector<std::string>& paths() const { return paths_; }
    const std::string& id() const { return id_; }
    const std::vector<std::string>& standardizedPaths() const { return standardizedPaths_; }

    // formatBytes(sizeBytes).
    std::string formattedSize() const;
    // The first folder, where the user's manual verdict of the row is kept.
    std::optional<std::string> primaryOverridePath() const;

    // All twelve fields, in declaration order.
    friend bool operator==(const DevTool&, const DevTool&) = default;

  private:
    DevTool() = default;

    std::string definitionKey_;

  public:
    std::string toolName;

  private:
    std::vector<std::string> paths_;

  public:
    std::int64_t sizeBytes = 0;
    // Bytes per folder, keyed by the folder's standardized path.
    SizesByPath pathSizeBytesByPath;
    TimePoint lastModified;
    bool isSelected = false;
    // Something of the tool was found on disk.
    bool isDetected = false;
    SafetyInfo safetyInfo;
    ReinstallSafetyStatus reinstallSafety = ReinstallSafetyStatus::notApplicable;

  private:
    std::string id_;
    std::vector<std::string> standardizedPaths_;
};

}  // namespace vorlo

template <>
struct std::hash<vorlo::DevTool> {
    std::size_t operator()(const vorlo::DevTool& tool) const noexcept;
};
