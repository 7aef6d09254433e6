#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/Utilities/FolderSizing.hpp"
#include "support/TempDir.hpp"

namespace vorlo::testing {

// Replaces folder sizing (until the next test) with one that reports one KiB
// per regular file below each folder, and nothing at all for a path
// containing "unmeasurable", so sizes in tests are exact whatever the file
// system allocates. Every measured chunk appends its folder count to the log
// "<tools>/du.log", whose path is returned.
inline std::string installFakeDiskUsage(const TempDir& tools) {
    const std::string log = tools / "du.log";
    FolderSizing::setMeasurementForTesting([log](const std::vector<std::string>& folders, bool) {
        std::ofstream(log, std::ios::app) << folders.size() << "\n";
        FolderSizing::Sizes sizes;
        for (const auto& folder : folders) {
            if (folder.find("unmeasurable") != std::string::npos) {
                continue;
            }
            std::int64_t files = 0;
            std::error_code error;
            namespace fs = std::filesystem;
            if (fs::is_regular_file(fs::symlink_status(folder, error))) {
                files = 1;
            } else if (fs::is_directory(fs::symlink_status(folder, error))) {
                for (fs::recursive_directory_iterator
                         it(folder, fs::directory_options::skip_permission_denied, error),
                     end;
                     !error && it != end; it.increment(error)) {
                    if (fs::is_regular_file(it->symlink_status(error))) {
                        ++files;
                    }
                }
            }
            sizes[folder] = files * 1024;
        }
        return sizes;
    });
    return log;
}

}  // namespace vorlo::testing
