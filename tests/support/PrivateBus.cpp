/*
 * Starts dbus-daemon through the shell and keeps what it prints: the first line is the address,
 * the second the pid that end() signals.
 */
#include "support/PrivateBus.hpp"

#include <signal.h>

#include <cstdio>
#include <cstdlib>

namespace vorlo::testing {

PrivateBus::PrivateBus(const std::string& folder) {
    const std::string command =
        "dbus-daemon --session --fork --print-address=1 --print-pid=1 "
        "--address=unix:path=" +
        folder + "/bus";
    FILE* output = ::popen(command.c_str(), "r");
    if (output == nullptr) {
        return;
    }
    char address[512] = {};
    char pid[32] = {};
    const bool read = std::fgets(address, sizeof address, output) != nullptr &&
                      std::fgets(pid, sizeof pid, output) != nullptr;
    ::pclose(output);
    if (!read) {
        return;
    }
    address_ = address;
    address_.erase(address_.find_last_not_of('\n') + 1);
    pid_ = static_cast<pid_t>(std::atoi(pid));
}

PrivateBus::~PrivateBus() {
    end();
}

void PrivateBus::end() {
    // The pid is reset so the destructor does nothing after an explicit end(). There is no
    // waitpid, as --fork leaves the daemon no child of the test.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        pid_ = -1;
    }
}

}  // namespace vorlo::testing
