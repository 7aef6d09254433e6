#include "platform/FileReveal/FileReveal.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <sdbus-c++/sdbus-c++.h>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/Locations/Locations.hpp"
#include "platform/Log/Log.hpp"
#include "platform/SessionBus/linux/SessionBus.hpp"

extern char** environ;

namespace vorlo::FileReveal {
namespace {

const Log::Logger logger{"local.glimbrook.vavez.orvell.app", "reveal"};

// Opens the folder holding `path` with xdg-open, without waiting for it: the
// short-lived shell backgrounds the opener and exits, so no child is left to
// reap and a slow file manager never holds up the caller.
void openEnclosingFolder(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const std::string opener = Locations::resolve("/usr/bin/xdg-open");
    const std::string script = R"("$0" "$1" </dev/null >/dev/null 2>&1 &)";
    const char* argv[] = {
        "/bin/sh", "-c", script.c_str(), opener.c_str(), folder.empty() ? "/" : folder.c_str(),
        nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        logger.error("could not start xdg-open for " + folder);
        return;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
}

}  // namespace

std::string fileURI(const std::string& path) {
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

void show(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    std::vector<std::string> uris;
    for (const auto& path : paths) {
        uris.push_back(fileURI(path));
    }
    sdbus::IConnection* bus = SessionBus::connection();
    if (bus == nullptr) {
        openEnclosingFolder(paths.front());
        return;
    }
    try {
        static std::mutex mutex;
        static std::unique_ptr<sdbus::IProxy> fileManager;
        std::lock_guard lock(mutex);
        if (!fileManager) {
            fileManager = sdbus::createProxy(*bus, "org.freedesktop.FileManager1",
                                             "/org/freedesktop/FileManager1");
        }
        fileManager->callMethodAsync("ShowItems")
            .onInterface("org.freedesktop.FileManager1")
            .withTimeout(std::chrono::seconds(10))
            .withArguments(uris, std::string())
            .uponReplyInvoke([first = paths.front()](const sdbus::Error* error) {
                if (error != nullptr) {
                    logger.notice("file manager did not answer (" + error->getName() +
                                  "); opening the folder instead");
                    openEnclosingFolder(first);
                }
            });
    } catch (const sdbus::Error& error) {
        logger.notice("file manager unreachable: " + error.getMessage());
        openEnclosingFolder(paths.front());
    }
}

}  // namespace vorlo::FileReveal
