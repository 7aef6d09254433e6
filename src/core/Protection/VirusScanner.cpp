/*
 * Finds an installed clamscan, builds its command line and turns its printed lines into a report
 * of detections. A scan resolves the root first, then run starts the scanner and collects its
 * output, and parse reads that text together with the exit status and the stop flag. Parsing goes
 * back to the disk: a finding counts when its file is still a regular file inside the root,
 * reached without a link. A finding that fails these checks marks the report incomplete instead of
 * vanishing silently.
 */
#include "core/Protection/VirusScanner.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo {

namespace {

constexpr std::string_view foundSuffix = " FOUND";
constexpr std::string_view limitsSignature = "Heuristics.Limits.Exceeded";

// A folder can pass the X_OK check too, so the regular-file test has to go with it.
bool isExecutableFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool isInsideRoot(const std::string& file, const std::string& root) {
    if (file == root) {
        return true;
    }
    // The added slash lets root /data take in /data/x but not /database/x. For the root / it would
    // give //, which /data/x does not begin with, hence the separate case.
    return root == "/" ? PathText::beginsWith(file, "/") : PathText::beginsWith(file, root + "/");
}

// ClamAV's own words when it found no signature database to load.
bool lacksSignatures(const std::string& output) {
    return output.find("No supported database files found") != std::string::npos ||
           output.find("cli_loaddbdir") != std::string::npos;
}

std::string failureMessage(const std::string& output) {
    if (lacksSignatures(output)) {
        // The engine's own error means nothing to most users; say what is
        // missing and how to get it.
        return "ClamAV has no signatures yet. Fetch them with freshclam (in a terminal: "
               "sudo freshclam), then start the scan again.";
    }
    // The scanner's first line serves as the detail; without any output a general hint takes its
    // place.
    const auto lines = nonEmptyLines(output);
    return "ClamAV could not complete the scan. " +
           (lines.empty()
                ? std::string("Check that ClamAV and its signature database are installed.")
                : lines.front());
}

}  // namespace

std::optional<VirusScanner::FileSnapshot> VirusScanner::FileSnapshot::of(const std::string& path) {
    struct stat status {};
    // lstat does not follow a link, so a link fails the regular-file test even when its target
    // would pass it.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    FileSnapshot snapshot;
    snapshot.device = static_cast<std::uint64_t>(status.st_dev);
    snapshot.inode = static_cast<std::uint64_t>(status.st_ino);
    snapshot.size = static_cast<std::uint64_t>(status.st_size);
    // The cast drops whatever is finer than the system clock's tick. Snapshots taken at detection
    // and before the move to the Trash are cut the same way, so an untouched file still compares
    // equal.
    snapshot.modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_mtim.tv_sec) +
            std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
    return snapshot;
}

VirusScanner::Failure VirusScanner::Failure::changed() {
    return {Kind::changedFile,
            "The file changed or the detection could not be confirmed. Run a new scan."};
}

VirusScanner::Failure VirusScanner::Failure::platformError(const PlatformError& error) {
    return {Kind::platform, error.localizedDescription};
}

const std::vector<std::string>& VirusScanner::installPaths() {
    static const std::vector<std::string> paths = {
        "/usr/local/clamav/bin/clamscan",
        "/opt/homebrew/bin/clamscan",
        "/usr/local/bin/clamscan",
    };
    return paths;
}

std::optional<VirusScanner> VirusScanner::installed() {
    for (const auto& path : installPaths()) {
        // The resolved path is both tested and stored, so a later run starts the path that was
        // checked here.
        const std::string resolved = Locations::resolve(path);
        if (isExecutableFile(resolved)) {
            VirusScanner scanner;
            scanner.executable = resolved;
            return scanner;
        }
    }
    return std::nullopt;
}

std::vector<std::string> VirusScanner::arguments(const std::string& canonicalRoot,
                                                 bool followsActivity) const {
    // With --alert-exceeds-max clamscan prints files beyond its limits as findings, which parse
    // recognizes by limitsSignature and turns into an incomplete report. Without the option such
    // files would go unnoticed.
    std::vector<std::string> arguments = {
        "--stdout",
        "--no-summary",
        "--recursive=yes",
        "--follow-dir-symlinks=0",
        "--follow-file-symlinks=0",
        "--alert-exceeds-max=yes",
    };
    // With a progress callback every clean file is printed too, so the file
    // in hand can be followed.
    if (!followsActivity) {
        arguments.emplace_back("--infected");
    }
    if (database) {
        arguments.push_back("--database=" + *database);
    }
    arguments.push_back(canonicalRoot);
    return arguments;
}

Expected<VirusScanner::Report, VirusScanner::Failure> VirusScanner::scan(
    const std::string& root, Cancellation& cancellation, const Activity& activity) const {
    const std::string canonicalRoot =
        PathContainment::resolved(PathContainment::standardized(root));
    auto result =
        run(arguments(canonicalRoot, static_cast<bool>(activity)), cancellation, activity);
    if (!result) {
        return unexpected(result.error());
    }
    // Read after the run, because a stop can come while the scanner works and parse must then
    // accept the status of a terminated process.
    const bool stopped = cancellation.isStopped();
    return parse(result->output, result->status, canonicalRoot, result->truncated, stopped);
}

Expected<VirusScanner::Report, VirusScanner::Failure> VirusScanner::parse(
    const std::string& output, std::int32_t status, const std::string& canonicalRoot,
    bool truncated, bool stopped) {
    // clamscan exits with 0 when it found nothing and 1 when it found something; other values are
    // errors. After a stop no status counts as a failure, so the findings printed until then are
    // kept.
    if (!stopped && status != 0 && status != 1) {
        return unexpected(Failure{Failure::Kind::scan, failureMessage(output)});
    }
    Report report;
    report.stopped = stopped;
    report.incomplete = truncated || stopped;
    std::map<std::string, Detection> kept;
    for (const auto& line : nonEmptyLines(output)) {
        const std::string_view text(line);
        const std::string_view body = PathText::endsWith(text, foundSuffix)
                                          ? text.substr(0, text.size() - foundSuffix.size())
                                          : std::string_view();
        // The last separator is the right one because a path may hold one itself: "/t/a: b: Eicar
        // FOUND" loses its suffix and splits into "/t/a: b" and "Eicar".
        const std::size_t split = body.rfind(": ");
        if (body.empty() || split == std::string_view::npos) {
            // Text that is not a finding, such as a warning, may mean that something was not
            // scanned; blank lines mean nothing.
            if (!trimmingSpacesAndTabs(text).empty()) {
                report.incomplete = true;
            }
            continue;
        }
        const std::string_view path = body.substr(0, split);
        const std::string signature(body.substr(split + 2));
        if (PathText::beginsWith(signature, limitsSignature) || !PathText::beginsWith(path, "/")) {
            report.incomplete = true;
            continue;
        }
        const std::string file = PathContainment::standardized(path);
        const auto snapshot = FileSnapshot::of(file);
        // moveToTrash repeats the link check and compares against this snapshot, so a file that
        // fails here could not be moved later either.
        if (!isInsideRoot(file, canonicalRoot) || PathContainment::resolved(file) != file ||
            !snapshot) {
            report.incomplete = true;
            continue;
        }
        // A file printed twice stays one detection, with the signature printed last.
        kept.insert_or_assign(file, Detection{file, signature, *snapshot});
    }
    // Status 1 promises a finding, so an empty map means it was lost or rejected on the way.
    if (status == 1 && kept.empty()) {
        report.incomplete = true;
    }
    // The map keeps its keys in plain byte order, which is the report's order.
    for (auto& [file, detection] : kept) {
        report.detections.push_back(std::move(detection));
    }
    return report;
}

}  // namespace vorlo
