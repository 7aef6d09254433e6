/*
 * Turns command-line arguments into an outside action and its result into a reply of text and exit
 * status. isRequested() is the loose test for whether the arguments concern this code, parse()
 * then accepts exact forms or fills in a refusal, and run() carries out the parsed command.
 * Cleaning and scanning are awaited to their end, while an uninstall is checked against the index
 * and then handed to the task scope.
 */
#include "core/EntryPoints/IntentCommand.hpp"

#include <nlohmann/json.hpp>

#include "core/EntryPoints/InstalledAppIndex.hpp"
#include "core/EntryPoints/InstalledAppQuery.hpp"
#include "core/EntryPoints/IntentRouter.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Base64/Base64.hpp"

namespace vorlo {

namespace {

constexpr const char* intentFlag = "--intent";
constexpr const char* listAppsFlag = "--list-apps";

IntentCommand::Reply malformed(std::string text) {
    return {std::move(text), IntentCommand::invalid};
}

std::string usage() {
    return "Usage: --intent clean-safe | --intent scan | --intent uninstall <app path> | "
           "--list-apps";
}

}  // namespace

// Looser than parse(): a flag counts at any position, so "x --intent scan" is requested here and
// then refused there with the usage text.
bool IntentCommand::isRequested(const std::vector<std::string>& arguments) {
    for (const auto& argument : arguments) {
        if (argument == intentFlag || argument == listAppsFlag) {
            return true;
        }
    }
    return false;
}

// `refusal` is written only when nothing is returned. The list must start with the flag itself,
// without a program name before it.
std::optional<IntentCommand> IntentCommand::parse(const std::vector<std::string>& arguments,
                                                  Reply& refusal) {
    if (arguments.size() == 1 && arguments[0] == listAppsFlag) {
        return IntentCommand{Action::listApps, {}};
    }
    if (arguments.size() < 2 || arguments[0] != intentFlag) {
        refusal = malformed(usage());
        return std::nullopt;
    }
    const std::string& name = arguments[1];
    if (name == "clean-safe" && arguments.size() == 2) {
        return IntentCommand{Action::cleanSafeJunk, {}};
    }
    if (name == "scan" && arguments.size() == 2) {
        return IntentCommand{Action::scanForJunk, {}};
    }
    // The path is checked for its leading slash alone; whether an app is installed there is
    // settled in run().
    if (name == "uninstall" && arguments.size() == 3 && !arguments[2].empty() &&
        arguments[2].front() == '/') {
        return IntentCommand{Action::uninstallApp, arguments[2]};
    }
    // "scan extra" names a known action with a wrong argument count and gets the bare usage;
    // "tidy" is quoted back as unknown.
    if (name != "clean-safe" && name != "scan" && name != "uninstall") {
        refusal = malformed("Unknown action \"" + name + "\". " + usage());
    } else {
        refusal = malformed(usage());
    }
    return std::nullopt;
}

std::string IntentCommand::listApps(InstalledAppIndex& index,
                                    std::chrono::system_clock::time_point now) {
    std::string lines;
    for (const auto& app : index.apps(now)) {
        nlohmann::json line{{"id", app.id}, {"name", app.name}};
        // A missing value is written as null, so each line carries the same four keys.
        line["bundleID"] = app.bundleID ? nlohmann::json(*app.bundleID) : nlohmann::json();
        // The icon as the entity carries it: a 64-pixel PNG image, as Base64.
        line["iconPNG"] =
            app.iconPNG ? nlohmann::json(Base64::encode(*app.iconPNG)) : nlohmann::json();
        // Without an indent argument dump() stays on one line and escapes newlines inside strings,
        // which keeps one object a line.
        lines += line.dump() + "\n";
    }
    return lines;
}

// The command is taken by value so that it survives suspension; the router, index and scope are
// references and must outlive the task.
MainTask<IntentCommand::Reply> IntentCommand::run(IntentCommand command, IntentRouter& router,
                                                  InstalledAppIndex& index, TaskScope& requests,
                                                  bool reduceMotion,
                                                  std::chrono::system_clock::time_point now) {
    switch (command.action) {
        case Action::cleanSafeJunk: {
            const auto outcome = co_await router.cleanSafeJunk(reduceMotion, now);
            // Nothing to clean counts as success, but a clean that moved 0 bytes is refused even
            // though its kind is `cleaned`.
            const bool done = outcome.kind == IntentRouter::CleanOutcome::Kind::nothingToClean ||
                              (outcome.kind == IntentRouter::CleanOutcome::Kind::cleaned &&
                               outcome.movedBytes > 0);
            co_return Reply{outcome.dialog(), done ? succeeded : refused};
        }
        case Action::scanForJunk: {
            const auto outcome = co_await router.scanMac();
            // Finding 0 safe bytes is still a success: the scan got through.
            const bool done = outcome.kind == IntentRouter::ScanOutcome::Kind::found;
            co_return Reply{outcome.dialog(), done ? succeeded : refused};
        }
        case Action::uninstallApp: {
            // Only an app the index lists (a bundle under an app root) is offered.
            const std::string id = PathContainment::standardized(command.appPath);
            // The fixed clock makes the lookup use the command's own `now`.
            const auto found = InstalledAppQuery(index, [now] { return now; }).entities({id});
            if (found.empty()) {
                co_return malformed("No installed app at " + id + ".");
            }
            // The router's task takes both strings by value, so it does not depend on `found`,
            // which ends with this call.
            requests.spawn(router.showUninstaller(found.front().id, found.front().name));
            // Empty text and status 0 mean that the request was handed over, not that an uninstall
            // took place.
            co_return Reply{};
        }
        case Action::listApps:
            co_return Reply{listApps(index, now)};
    }
    co_return malformed(usage());
}

}  // namespace vorlo
