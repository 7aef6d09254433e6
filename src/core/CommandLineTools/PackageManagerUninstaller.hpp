#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/CommandLineTools/PackageManagerTool.hpp"
#include "core/Utilities/ProcessRunner.hpp"

// Has a package manager remove one tool it installed: checks the recorded
// command, runs it unchanged (program, arguments, environment) with a time-out,
// and judges from the result and the disk whether the tool is gone.
namespace vorlo::PackageManagerUninstaller {

// removed: the manager succeeded and none of the tool's locations exists;
// stillPresent: it succeeded but something is left; managerMissing: no
// program to run; gone: nothing was run (the name or command failed the
// checks, or nothing of the tool exists); failed: the sentence shown.
struct Outcome {
    enum class Kind { removed, stillPresent, managerMissing, gone, failed };
    Kind kind = Kind::gone;
    std::string message;

    static Outcome removed() { return {Kind::removed, {}}; }
    static Outcome stillPresent() { return {Kind::stillPresent, {}}; }
    static Outcome managerMissing() { return {Kind::managerMissing, {}}; }
    static Outcome gone() { return {Kind::gone, {}}; }
    static Outcome failed(std::string message) { return {Kind::failed, std::move(message)}; }

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Runs (program, arguments, environment); nothing when it cannot start.
using Runner = std::function<std::optional<ProcessRunner::Output>(
    const std::string& executable, const std::vector<std::string>& arguments,
    const ProcessRunner::Environment& environment)>;

// ProcessRunner::run with a 300 s time-out and exactly the given environment.
// Blocks; the caller runs it off the main actor.
std::optional<ProcessRunner::Output> liveRunner(const std::string& executable,
                                                const std::vector<std::string>& arguments,
                                                const ProcessRunner::Environment& environment);

Outcome uninstall(const PackageManagerTool& tool, const Runner& runner = liveRunner);

// The last six non-blank lines of a program's output, each trimmed of
// horizontal white space, joined by line feeds; nothing when none is left.
std::optional<std::string> lastLines(const std::string& text);

}  // namespace vorlo::PackageManagerUninstaller
