/*
 * Runs the scanner process and reads its output to the end, cutting the byte stream into lines
 * that feed the progress callback and a bounded text for parse. Cancellation owns the handover
 * between the scanning thread and a thread that stops it. Reading, line handling and the callback
 * all happen on the thread that called run, so a slow callback delays the reading.
 */
#include <chrono>

#include "core/Protection/VirusScanner.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/TextLines.hpp"

namespace vorlo {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t readSize = 65536;

// Follows the scanner's output line by line: records the file in hand for the
// progress callback and keeps every line but the clean-file ones, up to the
// output bound.
class OutputLines {
  public:
    explicit OutputLines(const VirusScanner::Activity& activity) : activity_(activity) {}

    // The path is noted before clean-file lines are dropped, so "/a/b: OK" moves the progress to
    // "/a/b" but adds nothing to the output.
    void take(std::string_view bytes) {
        const std::string line = replacingInvalidUTF8(bytes);
        const std::size_t split = line.rfind(": ");
        if (PathText::beginsWith(line, "/") && split != std::string::npos) {
            current_ = line.substr(0, split);
            const auto now = Clock::now();
            // The first path is reported at once, later ones after the interval: lines at 0, 50
            // and 130 ms give reports at 0 and 130.
            if (!lastReport_ || now - *lastReport_ >= VirusScanner::activityInterval) {
                lastReport_ = now;
                if (activity_) {
                    activity_(*current_);
                }
            }
        }
        if (PathText::endsWith(line, ": OK")) {
            return;
        }
        // The 1 counts the newline. With 4,194,300 bytes kept, a line of 3 still fits and a line
        // of 4 is dropped.
        if (output_.size() + line.size() + 1 > VirusScanner::maxKeptBytes) {
            truncated_ = true;
            return;
        }
        output_ += line;
        output_ += '\n';
    }

    // Delivers the last path, which the interval may have held back; it can repeat the previous
    // report.
    void finish() {
        if (current_ && activity_) {
            activity_(*current_);
        }
    }

    void markTruncated() { truncated_ = true; }
    std::string& output() { return output_; }
    bool truncated() const { return truncated_; }

  private:
    const VirusScanner::Activity& activity_;
    std::optional<std::string> current_;
    std::optional<Clock::time_point> lastReport_;
    std::string output_;
    bool truncated_ = false;
};

}  // namespace

Expected<std::shared_ptr<SpawnedProcess>, PlatformError> VirusScanner::Cancellation::start(
    const Launch& launch) {
    // The lock is held across the launch, so a stop comes either before it and prevents it, or
    // after process_ is set and can terminate it. A stopped token is never reset, so each scan
    // needs its own.
    std::lock_guard guard(lock_);
    if (stopped_) {
        return std::shared_ptr<SpawnedProcess>();
    }
    auto process = launch();
    if (process) {
        process_ = *process;
    }
    return process;
}

bool VirusScanner::Cancellation::isStopped() const {
    std::lock_guard guard(lock_);
    return stopped_;
}

void VirusScanner::Cancellation::stop() {
    std::lock_guard guard(lock_);
    stopped_ = true;
    if (process_) {
        process_->terminate();
    }
}

Expected<VirusScanner::RunResult, VirusScanner::Failure> VirusScanner::run(
    const std::vector<std::string>& arguments, Cancellation& cancellation,
    const Activity& activity) const {
    auto started = cancellation.start([&] { return SpawnedProcess::start(executable, arguments); });
    if (!started) {
        return unexpected(Failure::platformError(started.error()));
    }
    const std::shared_ptr<SpawnedProcess> process = *started;
    // Stopped before the start: truncated is set because nothing was scanned.
    if (!process) {
        return RunResult{0, {}, true};
    }
    OutputLines lines(activity);
    std::string pending;
    std::string chunk(readSize, '\0');
    for (;;) {
        const std::ptrdiff_t n = process->read(chunk.data(), chunk.size());
        if (n <= 0) {
            break;
        }
        // A line may span two reads: "/a: O" followed by "K\n/b" yields "/a: OK" and leaves "/b"
        // waiting.
        pending.append(chunk.data(), static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t end = pending.find('\n'); end != std::string::npos;
             end = pending.find('\n', start)) {
            lines.take(std::string_view(pending).substr(start, end - start));
            start = end + 1;
        }
        pending.erase(0, start);
        // Bounds the memory a text without line breaks can take.
        if (pending.size() > maxKeptBytes) {
            pending.clear();
            lines.markTruncated();
        }
    }
    // The last line may lack its newline.
    if (!pending.empty()) {
        lines.take(pending);
    }
    lines.finish();
    const std::int32_t status = process->wait();
    return RunResult{status, std::move(lines.output()), lines.truncated()};
}

}  // namespace vorlo
