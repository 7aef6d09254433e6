#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CommandLineTools/CommandLineToolInstall.hpp"

namespace vorlo {

// A standalone command-line tool as the uninstaller lists it.
struct StandaloneCommandLineTool {
    CommandLineToolInstall install;
    // Bytes on disk of the tool's folder alone.
    std::int64_t sizeBytes = 0;
    // Names (not paths) of the folder's files that look like the user's
    // settings or credentials, in the Finder's order.
    std::vector<std::string> settingsFiles;

    // The standardized path of the tool's folder.
    std::string id() const { return install.id(); }
    const std::string& name() const { return install.name; }
    const std::string& folder() const { return install.folder; }

    friend bool operator==(const StandaloneCommandLineTool&,
                           const StandaloneCommandLineTool&) = default;
};

}  // namespace vorlo
