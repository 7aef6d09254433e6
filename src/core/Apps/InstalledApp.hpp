#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Apps/HomebrewCask.hpp"

namespace vorlo {

// One installed app, identified by the standardized path of its bundle.
struct InstalledApp {
    std::string name;
    // The app bundle (the folder ending in ".app").
    std::string bundleURL;
    std::optional<std::string> bundleID;
    // The bundle's size as learned when the record was made; 0 when unknown.
    std::int64_t bundleSizeBytes = 0;
    bool isRunning = false;
    std::optional<std::chrono::system_clock::time_point> lastOpened;
    std::optional<HomebrewCask> homebrewCask;
    // The name of the drive that holds the app, when it is not the home
    // folder's drive.
    std::optional<std::string> volumeName;

    // The standardized bundle path: lists, totals and selections key by it.
    std::string id() const;
    // What a leftover's name is matched against.
    const std::string& matchName() const { return name; }

    // All eight fields: two records of one bundle that differ in size are
    // unequal while sharing an id.
    friend bool operator==(const InstalledApp&, const InstalledApp&) = default;
};

}  // namespace vorlo

template <>
struct std::hash<vorlo::InstalledApp> {
    std::size_t operator()(const vorlo::InstalledApp& app) const noexcept;
};
