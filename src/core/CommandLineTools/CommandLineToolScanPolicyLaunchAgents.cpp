// The launch agents that keep a tool's program running, and the files of a
// tool's folder that hold the user's settings or credentials.

#include <algorithm>
#include <cctype>

#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/NumericTextOrder.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/PropertyList/PropertyList.hpp"

namespace vorlo::CommandLineToolScanPolicy {

namespace {}  // namespace

// A property list becomes a job only when it passes each check below; one that fails is skipped
// and the others are still examined. A home without a LaunchAgents folder that can be listed gives
// no jobs. The folder argument is standardized once up front, so both sides of the containment
// test have the same form.
std::vector<LaunchAgentJob> launchAgents(const std::string& folder, const std::string& home) {
    const std::string agentsFolder = PathContainment::standardized(home) + "/Library/LaunchAgents";
    const std::string folderPath = PathContainment::standardized(folder);
    std::vector<LaunchAgentJob> jobs;
    const auto names = directoryEntryNames(agentsFolder);
    if (!names) {
        return jobs;
    }
    for (const std::string& name : *names) {
        if (name.starts_with(".") || !name.ends_with(".plist")) {
            continue;
        }
        const std::string plist = PathContainment::standardized(agentsFolder + "/" + name);
        if (!isRegularFile(plist)) {
            continue;
        }
        const auto propertyList = PropertyList::read(plist);
        // The find calls on the label rely on this being a JSON object, so a list or a bare value
        // at the top is passed over.
        if (!propertyList || !propertyList->is_object()) {
            continue;
        }
        const auto label = propertyList->find("Label");
        if (label == propertyList->end() || !label->is_string() ||
            label->get_ref<const std::string&>().empty()) {
            continue;
        }
        const auto program = startedProgram(*propertyList);
        // A program given by bare name, such as "node", can't be placed in a folder and is
        // skipped. This also covers startedProgram returning a second argument that isn't an
        // absolute path.
        if (!program || !program->starts_with("/") ||
            !PathContainment::isInside(PathContainment::standardized(*program), folderPath)) {
            continue;
        }
        jobs.push_back({label->get<std::string>(), plist});
    }
    return jobs;
}

// "Program" wins over the first of "ProgramArguments", and a system path in that place hands over
// to the second argument. With /usr/bin/env as a system path, {"/usr/bin/env",
// "/Users/me/.foo/bin/foo"} gives the foo path, while {"/bin/sh", "-c", "foo"} gives nothing.
std::optional<std::string> startedProgram(const nlohmann::json& propertyList) {
    if (!propertyList.is_object()) {
        return std::nullopt;
    }
    std::vector<std::string> arguments;
    const auto list = propertyList.find("ProgramArguments");
    // One item that isn't a string discards the whole list, since dropping just that item would
    // shift the positions the code below depends on.
    if (list != propertyList.end() && list->is_array() &&
        std::all_of(list->begin(), list->end(),
                    [](const nlohmann::json& item) { return item.is_string(); })) {
        for (const nlohmann::json& item : *list) {
            arguments.push_back(item.get<std::string>());
        }
    }
    std::optional<std::string> candidate;
    const auto program = propertyList.find("Program");
    if (program != propertyList.end() && program->is_string()) {
        candidate = program->get<std::string>();
    } else if (!arguments.empty()) {
        candidate = arguments.front();
    }
    if (!candidate) {
        return std::nullopt;
    }
    if (!isSystemPath(*candidate)) {
        return candidate;
    }
    // A shell or env starting the real program names it second; a shell with
    // an option ("-c" and a command line) names no program.
    if (arguments.size() >= 2 && !arguments[1].starts_with("-")) {
        return arguments[1];
    }
    return std::nullopt;
}

// The result holds bare names from the top level of the folder, not paths; subfolders aren't
// searched. A folder that can't be listed gives an empty result.
std::vector<std::string> settingsFiles(const std::string& folder) {
    const std::string folderPath = PathContainment::standardized(folder);
    std::vector<std::string> result;
    const auto names = directoryEntryNames(folderPath);
    if (!names) {
        return result;
    }
    for (const std::string& name : *names) {
        if (isRegularFile(folderPath + "/" + name) && looksLikeSettings(name)) {
            result.push_back(name);
        }
    }
    std::stable_sort(result.begin(), result.end(), [](const std::string& a, const std::string& b) {
        return NumericTextOrder::compare(a, b, true) < 0;
    });
    return result;
}

// The order of the tests matters: "config.md" is accepted by its prefix before the Markdown rule
// is reached, and "readme.toml" by its suffix. Among other Markdown files "notes.md" counts, while
// "README.md" and "LICENSE.md" don't.
bool looksLikeSettings(std::string_view name) {
    const std::string lower = PathText::asciiLowercased(name);
    if (lower.starts_with(".env") || lower.starts_with("credentials")) {
        return true;
    }
    if (lower.starts_with("auth") && lower.ends_with(".json")) {
        return true;
    }
    if (lower.starts_with("config.") || lower.starts_with("settings.")) {
        return true;
    }
    if (lower.ends_with(".toml") || lower.ends_with(".yaml") || lower.ends_with(".yml")) {
        return true;
    }
    if (lower.ends_with(".md")) {
        return !(lower.starts_with("readme") || lower.starts_with("changelog") ||
                 lower.starts_with("license"));
    }
    return false;
}

}  // namespace vorlo::CommandLineToolScanPolicy
