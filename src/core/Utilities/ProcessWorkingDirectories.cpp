#include "core/Utilities/ProcessWorkingDirectories.hpp"

#include "core/Utilities/PathContainment.hpp"

namespace vorlo::ProcessWorkingDirectories {

namespace {

// The table's processes with a real id, read once; nothing when the table
// could not be read (a readable one always lists at least this process).
std::optional<std::vector<ProcessInfo>> listedProcesses(const ProcessTable& table) {
    auto processes = table.processes();
    if (processes.empty()) {
        return std::nullopt;
    }
    std::erase_if(processes, [](const ProcessInfo& process) { return process.pid <= 0; });
    return processes;
}

// A process's working directory, unless it is empty or "/".
const std::optional<std::string>& workingDirectory(const ProcessInfo& process) {
    static const std::optional<std::string> none;
    const auto& directory = process.workingDirectory;
    return directory && !directory->empty() && *directory != "/" ? directory : none;
}

}  // namespace

std::optional<std::vector<std::int32_t>> allProcessIDs(const ProcessTable& table) {
    const auto processes = listedProcesses(table);
    if (!processes) {
        return std::nullopt;
    }
    std::vector<std::int32_t> pids;
    pids.reserve(processes->size());
    for (const auto& process : *processes) {
        pids.push_back(process.pid);
    }
    return pids;
}

std::optional<std::string> currentWorkingDirectory(std::int32_t pid, const ProcessTable& table) {
    const auto process = table.process(pid);
    return process ? workingDirectory(*process) : std::nullopt;
}

std::optional<std::set<std::string>> allDirectoriesIfReadable(const ProcessTable& table) {
    const auto processes = listedProcesses(table);
    if (!processes) {
        return std::nullopt;
    }
    std::set<std::string> directories;
    for (const auto& process : *processes) {
        if (const auto& directory = workingDirectory(process)) {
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
