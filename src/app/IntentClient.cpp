/*
 * Runs one outside action from the command line and returns its exit status. The arguments are
 * parsed first, so a refused command ends here without any contact with the app. A listing is
 * worked out in this process; other actions go over the socket, and the app is started only when
 * the first attempt brings no reply. Every path ends in `answer`, which prints the text and hands
 * back the status.
 */
#include "app/IntentClient.hpp"

#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/EntryPoints/InstalledAppIcon.hpp"
#include "core/EntryPoints/InstalledAppIndex.hpp"
#include "core/EntryPoints/IntentCommand.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/IntentChannel/IntentChannel.hpp"

extern char** environ;

namespace vorlo::IntentClient {

namespace {

// A scan the action waits for may take long.
constexpr auto answerPatience = std::chrono::hours(1);
// Limits how long new attempts are begun after a start; an attempt already under way has its own
// patience of an hour.
constexpr auto startPatience = std::chrono::seconds(30);

// Starts the app on its own, with no arguments, outside this process's session.
bool startApp() {
    const std::string executable = Bundle::executablePath();
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char* argv[] = {const_cast<char*>(executable.c_str()), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not in `errno`, so zero means started. The child
    // gets this process's environment.
    const int failed = ::posix_spawn(&pid, executable.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    return failed == 0;
}

// Success goes to standard output and other statuses to standard error, with a line end added only
// when the text lacks one.
int answer(const IntentCommand::Reply& reply) {
    if (!reply.text.empty()) {
        (reply.status == IntentCommand::succeeded ? std::cout : std::cerr)
            << reply.text << (reply.text.back() == '\n' ? "" : "\n");
    }
    return reply.status;
}

}  // namespace

int run(const std::vector<std::string>& given) {
    std::vector<std::string> arguments = given;
    // A relative app path is taken from the folder the command ran in.
    if (arguments.size() == 3 && arguments[1] == "uninstall" && !arguments[2].empty() &&
        arguments[2].front() != '/') {
        std::error_code ec;
        // If the current folder can't be read, `current_path` gives an empty path and the argument
        // stays relative as it was typed.
        arguments[2] = (std::filesystem::current_path(ec) / arguments[2]).string();
    }
    IntentCommand::Reply refusal;
    const auto command = IntentCommand::parse(arguments, refusal);
    if (!command) {
        return answer(refusal);
    }
    if (command->action == IntentCommand::Action::listApps) {
        InstalledAppIndex index({{}, &InstalledAppIcon::png});
        return answer({IntentCommand::listApps(index, std::chrono::system_clock::now())});
    }
    const std::string socket = IntentChannel::defaultSocketPath();
    auto reply = IntentChannel::ask(socket, arguments, answerPatience);
    if (!reply && startApp()) {
        const auto deadline = std::chrono::steady_clock::now() + startPatience;
        // Sleeping 200 ms before each attempt allows at most 150 of them in the 30 seconds.
        while (!reply && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            reply = IntentChannel::ask(socket, arguments, answerPatience);
        }
    }
    if (!reply) {
        return answer({"Glimbrook could not be reached.", IntentCommand::unreachable});
    }
    return answer({reply->text, reply->status});
}

}  // namespace vorlo::IntentClient
