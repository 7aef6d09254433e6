#include "core/Utilities/ProcessWorkingDirectories.hpp"

#include "core/Utilities/PathContainment.hpp"

namespace vorlo::ProcessWorkingDirectories {

std::optional<std::vector<std::int32_t>> allProcessIDs(const ProcessTable& table) {
    // A readable table always lists at least this process, so an empty one
    // means the list could not be read.
    auto processes = table.processes();
    if (processes.empty()) {
        return std::nullopt;
    }
    std::vector<std::int32_t> pids;
    pids.reserve(processes.size());
    for (const auto& process : processes) {
        if (process.pid > 0) {
            pids.push_back(process.pid);
        }
    }
    return pids;
}

std::optional<std::string> currentWorkingDirectory(std::int32_t pid, const ProcessTable& table) {
    auto process = table.process(pid);
    if (!process || !process->workingDirectory || process->workingDirectory->empty() ||
        *process->workingDirectory == "/") {
        return std::nullopt;
    }
    return process->workingDirectory;
}

std::optional<std::set<std::string>> allDirectoriesIfReadable(const ProcessTable& table) {
    auto pids = allProcessIDs(table);
    if (!pids) {
        return std::nullopt;
    }
    std::set<std::string> directories;
    for (auto pid : *pids) {
        if (auto directory = currentWorkingDirectory(pid, table)) {
            directories.insert(PathContainment::standardized(*directory));
        }
    }
    return directories;
}

std::optional<std::string> executablePath(std::int32_t pid, const ProcessTable& table) {
    auto process = table.process(pid);
    if (!process || process->executablePath.empty()) {
        return std::nullopt;
    }
    return process->executablePath;
}

}  // namespace vorlo::ProcessWorkingDirectories
