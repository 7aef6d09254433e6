#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vorlo {

// How a removed folder is brought back. Each project-artefact rule carries
// one; the developer scan turns it into the reinstall command shown for an
// artefact.
struct ReinstallInstruction {
    enum class Case {
        // `text` is a shell command line in which every "{root}" stands for
        // the project root's path. Fill it with `fillingRootTemplate`
        // (core/Utilities/ShellQuoting.hpp), which quotes the path.
        command,
        // `text` is a sentence (also its localisation key) telling the user
        // how the artefact comes back, shown instead of a command.
        guidance,
        // The project's node package manager installs the dependencies again.
        nodePackageManager,
        // CocoaPods installs the pods again (in the project or its "ios" folder).
        cocoaPods,
        // No reinstall step.
        none,
    };

    Case kind = Case::none;
    // The payload of `command` and `guidance`; empty for the other cases.
    std::string text;

    static ReinstallInstruction makeCommand(std::string commandTemplate) {
        return {Case::command, std::move(commandTemplate)};
    }
    static ReinstallInstruction makeGuidance(std::string sentence) {
        return {Case::guidance, std::move(sentence)};
    }
    static ReinstallInstruction makeNodePackageManager() { return {Case::nodePackageManager, {}}; }
    static ReinstallInstruction makeCocoaPods() { return {Case::cocoaPods, {}}; }
    static ReinstallInstruction makeNone() { return {Case::none, {}}; }

    friend bool operator==(const ReinstallInstruction&, const ReinstallInstruction&) = default;
};

}  // namespace vorlo

// By case, then text.
template <>
struct std::hash<vorlo::ReinstallInstruction> {
    std::size_t operator()(const vorlo::ReinstallInstruction& value) const noexcept {
        std::size_t seed = static_cast<std::size_t>(value.kind);
        return seed * 1000003u ^ std::hash<std::string>{}(value.text);
    }
};
