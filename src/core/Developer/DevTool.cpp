/*
 * Fills tool rows by two routes that differ in where the standardized paths come from: the public
 * constructor computes them from the raw folders, while `restoring` takes them ready-made. Both
 * routes end in `makeID`, so the key and the standardized texts must be in place before the id is
 * derived. The id ignores folder order, whereas equality and the hash treat the folder lists as
 * ordered.
 */
#include "core/Developer/DevTool.hpp"

#include <algorithm>

#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

DevTool::DevTool(std::string definitionKey, std::string toolName, std::vector<std::string> paths,
                 std::int64_t sizeBytes, SizesByPath pathSizeBytesByPath, TimePoint lastModified,
                 bool isSelected, bool isDetected, SafetyInfo safetyInfo,
                 ReinstallSafetyStatus reinstallSafety)
    : definitionKey_(std::move(definitionKey)),
      toolName(std::move(toolName)),
      paths_(std::move(paths)),
      sizeBytes(sizeBytes),
      pathSizeBytesByPath(std::move(pathSizeBytesByPath)),
      lastModified(lastModified),
      isSelected(isSelected),
      isDetected(isDetected),
      safetyInfo(std::move(safetyInfo)),
      reinstallSafety(reinstallSafety) {
    standardizedPaths_.reserve(paths_.size());
    // Reads the member, not the parameter `paths`, whose contents were moved away in the
    // initializer list.
    for (const auto& path : paths_) {
        standardizedPaths_.push_back(PathContainment::standardized(path));
    }
    id_ = makeID(definitionKey_, standardizedPaths_);
}

DevTool DevTool::restoring(std::string definitionKey, std::string toolName,
                           std::vector<std::string> paths,
                           std::vector<std::string> standardizedPaths, std::int64_t sizeBytes,
                           SizesByPath pathSizeBytesByPath, TimePoint lastModified, bool isDetected,
                           SafetyInfo safetyInfo, ReinstallSafetyStatus reinstallSafety) {
    // Starts from the private default constructor, because the public one would standardize
    // `paths` again and could yield an id other than the saved texts give.
    DevTool tool;
    tool.definitionKey_ = std::move(definitionKey);
    tool.toolName = std::move(toolName);
    tool.paths_ = std::move(paths);
    tool.sizeBytes = sizeBytes;
    tool.pathSizeBytesByPath = std::move(pathSizeBytesByPath);
    tool.lastModified = lastModified;
    tool.isSelected = false;
    tool.isDetected = isDetected;
    tool.safetyInfo = std::move(safetyInfo);
    tool.reinstallSafety = reinstallSafety;
    tool.standardizedPaths_ = std::move(standardizedPaths);
    tool.id_ = makeID(tool.definitionKey_, tool.standardizedPaths_);
    return tool;
}

std::string DevTool::makeID(const std::string& definitionKey,
                            const std::vector<std::string>& standardizedPaths) {
    // Sorts a copy, so the caller's list keeps its order while the id doesn't depend on it: key
    // `npm` with `/b`, `/a` gives `dev:npm:/a|/b`, and so does `/a`, `/b`. With no paths the id is
    // just `dev:npm:`.
    std::vector<std::string> sorted = standardizedPaths;
    std::sort(sorted.begin(), sorted.end());
    std::string id = "dev:" + definitionKey + ":";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0) {
            id += "|";
        }
        id += sorted[i];
    }
    return id;
}

std::string DevTool::formattedSize() const {
    return formatBytes(sizeBytes);
}

std::optional<std::string> DevTool::primaryOverridePath() const {
    if (paths_.empty()) {
        return std::nullopt;
    }
    return paths_.front();
}

}  // namespace vorlo

// Feeds in the fields that `operator==` compares, changeable ones such as `isSelected` included.
// Updating a row therefore changes its hash, so a row used as a key in an unordered container must
// not be altered while it is there.
std::size_t std::hash<vorlo::DevTool>::operator()(const vorlo::DevTool& tool) const noexcept {
    std::size_t seed = 0;
    auto combine = [&seed](std::size_t value) {
        // Shifting the running seed makes the result depend on the order of the calls.
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    std::hash<std::string> text;
    combine(text(tool.definitionKey()));
    combine(text(tool.toolName));
    for (const auto& path : tool.paths()) {
        combine(text(path));
    }
    combine(std::hash<std::int64_t>{}(tool.sizeBytes));
    for (const auto& [path, bytes] : tool.pathSizeBytesByPath) {
        combine(text(path));
        combine(std::hash<std::int64_t>{}(bytes));
    }
    combine(std::hash<std::int64_t>{}(tool.lastModified.time_since_epoch().count()));
    combine(tool.isSelected ? 1u : 2u);
    combine(tool.isDetected ? 3u : 4u);
    combine(std::hash<vorlo::SafetyInfo>{}(tool.safetyInfo));
    combine(std::hash<std::string_view>{}(vorlo::rawValue(tool.reinstallSafety)));
    combine(text(tool.id()));
    for (const auto& path : tool.standardizedPaths()) {
        combine(text(path));
    }
    return seed;
}
