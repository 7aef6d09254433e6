#include "platform/FileReveal/FileReveal.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <sdbus-c++/sdbus-c++.h>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/Locations/Locations.hpp"
#include "platform/Log/Log.hpp"
#include "platform/SerialQueue/SerialQueue.hpp"
#include "platform/SessionBus/linux/SessionBus.hpp"

extern char** environ;

namespace vorlo::FileReveal {
namespace {

const Log::Logger revealLogger{"local.glimbrook.vavez.orvell.app", "reveal"};

// The openers' waits, off the caller's thread and the bus's.
SerialQueue& openers() {
    static SerialQueue queue;
    return queue;
}

// Opens `folder` with xdg-open and tells whether it took it.
// A short-lived shell starts the opener in the background and waits up to five
// seconds for its status; an opener still running then counts as taken and is
// left to the system, so no child is left to reap and a slow file manager never
// holds up the caller.
void openWithOpener(const std::string& folder, Outcome outcome) {
    openers().async([folder = folder.empty() ? std::string("/") : folder,
                     outcome = std::move(outcome)] {
        const std::string opener = Locations::resolve("/usr/bin/xdg-open");
        const std::string script =
            R"("$0" "$1" </dev/null >/dev/null 2>&1 & p=$!; i=0
while kill -0 "$p" 2>/dev/null && [ "$i" -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
kill -0 "$p" 2>/dev/null && exit 0
wait "$p")";
        const char* argv[] = {"/bin/sh",      "-c",           script.c_str(),
                              opener.c_str(), folder.c_str(), nullptr};
        pid_t pid = 0;
        int status = -1;
        if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) ==
            0) {
            ::waitpid(pid, &status, 0);
        }
        const bool taken = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!taken) {
            revealLogger.error("xdg-open did not open " + folder);
        }
        if (outcome) {
            outcome(taken);
        }
    });
}

void openEnclosingFolder(const std::string& path, Outcome outcome) {
    openWithOpener(std::filesystem::path(path).parent_path().string(), std::move(outcome));
}

// Asks the file manager to show `uris` by `method` ("ShowItems" selects the
// items in their folders, "ShowFolders" opens the folders themselves); when
// none answers, `fallback` opens something with xdg-open instead.
void askFileManager(const char* method, const std::vector<std::string>& uris, Outcome outcome,
                    const std::function<void(Outcome)>& fallback) {
    sdbus::IConnection* bus = SessionBus::connection();
    if (bus == nullptr) {
        fallback(std::move(outcome));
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
        fileManager->callMethodAsync(method)
            .onInterface("org.freedesktop.FileManager1")
            .withTimeout(std::chrono::seconds(10))
            .withArguments(uris, std::string())
            .uponReplyInvoke([fallback, outcome](const sdbus::Error* error) {
                if (error == nullptr) {
                    if (outcome) {
                        outcome(true);
                    }
                    return;
                }
                revealLogger.notice("file manager did not answer (" + error->getName() +
                                    "); opening the folder instead");
                fallback(outcome);
            });
    } catch (const sdbus::Error& error) {
        revealLogger.notice("file manager unreachable: " + error.getMessage());
        fallback(std::move(outcome));
    }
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

void show(const std::vector<std::string>& paths, Outcome outcome) {
    if (paths.empty()) {
        if (outcome) {
            outcome(false);
        }
        return;
    }
    std::vector<std::string> uris;
    for (const auto& path : paths) {
        uris.push_back(fileURI(path));
    }
    askFileManager("ShowItems", uris, std::move(outcome), [first = paths.front()](Outcome then) {
        openEnclosingFolder(first, std::move(then));
    });
}

void openFolder(const std::string& folder, Outcome outcome) {
    askFileManager("ShowFolders", {fileURI(folder)}, std::move(outcome),
                   [folder](Outcome then) { openWithOpener(folder, std::move(then)); });
}

}  // namespace vorlo::FileReveal
