#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ProcessTable/ProcessTable.hpp"

// Reads the process table for the policies that must know what runs where:
// all process identifiers, each process's working directory and executable.
// Every read goes through a `ProcessTable` (the live /proc table by default);
// processes that cannot be read (another user's) are passed over.
namespace vorlo::ProcessWorkingDirectories {

// The identifiers of all processes (those above 0, in table order), or
// nothing when the process list cannot be read.
std::optional<std::vector<std::int32_t>> allProcessIDs(
    const ProcessTable& table = ProcessTable::live());

// One process's working directory; nothing when it cannot be read, or when it
// is empty or "/".
std::optional<std::string> currentWorkingDirectory(
    std::int32_t pid, const ProcessTable& table = ProcessTable::live());

// The standardized working directories of all processes that gave one, or
// nothing when the process list cannot be read.
std::optional<std::set<std::string>> allDirectoriesIfReadable(
    const ProcessTable& table = ProcessTable::live());

// The path of a process's executable, or nothing.
std::optional<std::string> executablePath(std::int32_t pid,
                                          const ProcessTable& table = ProcessTable::live());

}  // namespace vorlo::ProcessWorkingDirectories
