/*
 * Asks xcode-select for the developer folder and remembers the answer for the life of the process.
 * The free active() hands the live launch and folder check to the shared Cache, which calls
 * resolve only while nothing is remembered and checks a found folder again on each read. Both
 * effects are passed in as functions, so a caller can supply its own.
 */
#include "core/Utilities/DeveloperDirectory.hpp"

#include <sys/stat.h>

#include "core/Utilities/ProcessCaches.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::DeveloperDirectory {

namespace {

constexpr double kLookupTimeoutSeconds = 10;

}  // namespace

std::optional<ProcessRunner::Output> liveLaunch(const std::string& path,
                                                const std::vector<std::string>& arguments,
                                                double timeout) {
    return ProcessRunner::run(path, arguments, timeout);
}

bool liveIsDirectory(const std::string& path) {
    return targetIsFolder(path);
}

Lookup resolve(const Launch& launch, const IsDirectory& isDirectory) {
    const auto output =
        launch(Locations::resolve("/usr/bin/xcode-select"), {"-p"}, kLookupTimeoutSeconds);
    // Checked before the status, since a run that timed out is no answer and must not be
    // remembered as missing.
    if (!output || output->timedOut) {
        return Lookup::unanswered();
    }
    if (output->status != 0) {
        return Lookup::missing();
    }
    std::string path(trimmingWhitespaceAndNewlines(output->stdoutText()));
    if (path.empty() || !isDirectory(path)) {
        return Lookup::missing();
    }
    return Lookup::found(std::move(path));
}

std::optional<std::string> Cache::active(const Launch& launch, const IsDirectory& isDirectory) {
    // The lock covers only the copy in and out, not the launch, which may take the full time-out.
    // Threads that read at once may therefore each ask.
    std::optional<Lookup> lookup;
    {
        std::lock_guard guard(lock_);
        lookup = cached_;
    }
    if (!lookup) {
        lookup = resolve(launch, isDirectory);
        // A missing answer is kept too, so later reads launch nothing until a reset.
        if (lookup->kind != Lookup::Case::unanswered) {
            std::lock_guard guard(lock_);
            cached_ = lookup;
        }
    }
    // A folder that has gone since it was found gives no value; the answer
    // stays remembered.
    if (lookup->kind == Lookup::Case::found && isDirectory(lookup->path)) {
        return lookup->path;
    }
    return std::nullopt;
}

Cache& shared() {
    static Cache cache;
    return cache;
}

std::optional<std::string> active() {
    return shared().active(liveLaunch, liveIsDirectory);
}

bool exists() {
    return active().has_value();
}

void resetForTesting() {
    Cache& cache = shared();
    std::lock_guard guard(cache.lock_);
    cache.cached_.reset();
}

}  // namespace vorlo::DeveloperDirectory

namespace vorlo {
namespace {
// The callback reaches the cache through shared(), which makes it on first use, so the order of
// static initialisation does not matter to it.
const ProcessCaches::Registration forgetDeveloperDirectory("the developer directory", [] {
    DeveloperDirectory::resetForTesting();
});
}  // namespace
}  // namespace vorlo
