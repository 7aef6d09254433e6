/*
 * Has a package manager remove one recorded tool and turns the run into an Outcome. uninstall()
 * checks the record, hands program, arguments and environment to the runner, and then judges by
 * the files on disk as well as by the exit status. When the manager fails, lastLines() cuts its
 * output down to a short message for the user. The runner is a parameter, with liveRunner() as the
 * one that starts a real process.
 */
#include "core/CommandLineTools/PackageManagerUninstaller.hpp"

#include <algorithm>
#include <string_view>

#include "core/Utilities/TextLines.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo::PackageManagerUninstaller {

namespace {

// The most lines of a manager's output that lastLines() passes on.
constexpr std::size_t kept = 6;

// One remaining path is enough. With no paths at all the answer is false.
bool anyExists(const std::vector<std::string>& locations) {
    return std::any_of(locations.begin(), locations.end(),
                       [](const std::string& path) { return targetExists(path); });
}

// The length of a horizontal white-space character (tab or a space separator)
// at the start of `text`, read forwards; 0 when there is none.
std::size_t spaceAtFront(std::string_view text) {
    // Reading past the end gives 0, which matches no space, so a character cut short at the end of
    // the text is not taken for one.
    const auto byte = [&](std::size_t k) {
        return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u;
    };
    if (byte(0) == ' ' || byte(0) == '\t') {
        return 1;
    }
    if (byte(0) == 0xC2 && byte(1) == 0xA0) {
        return 2;  // NO-BREAK SPACE
    }
    if (byte(0) == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80) {
        return 3;  // OGHAM SPACE MARK
    }
    if (byte(0) == 0xE2 && byte(1) == 0x80 && (byte(2) <= 0x8A || byte(2) == 0xAF) &&
        byte(2) >= 0x80) {
        return 3;  // EN QUAD .. HAIR SPACE, NARROW NO-BREAK SPACE
    }
    if (byte(0) == 0xE2 && byte(1) == 0x81 && byte(2) == 0x9F) {
        return 3;  // MEDIUM MATHEMATICAL SPACE
    }
    if (byte(0) == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) {
        return 3;  // IDEOGRAPHIC SPACE
    }
    return 0;
}

// Works on UTF-8 bytes and returns a view into the caller's text, which must outlive it.
std::string_view trimmedHorizontally(std::string_view text) {
    while (std::size_t n = spaceAtFront(text)) {
        text.remove_prefix(n);
    }
    // From the back: try each possible character length.
    bool trimmed = true;
    // Each round removes one space character and starts over. For a no-break space at the end, the
    // last byte alone is no match, but the last two are, so both go together.
    while (trimmed && !text.empty()) {
        trimmed = false;
        for (std::size_t length : {1u, 2u, 3u}) {
            if (text.size() >= length &&
                spaceAtFront(text.substr(text.size() - length)) == length) {
                text.remove_suffix(length);
                trimmed = true;
                break;
            }
        }
    }
    return text;
}

std::string nameOf(const PackageManagerTool& tool) {
    return std::string(displayName(tool.manager));
}

}  // namespace

std::optional<ProcessRunner::Output> liveRunner(const std::string& executable,
                                                const std::vector<std::string>& arguments,
                                                const ProcessRunner::Environment& environment) {
    return ProcessRunner::run(executable, arguments, 300, environment);
}

Outcome uninstall(const PackageManagerTool& tool, const Runner& runner) {
    // Tested first, so a tool without a manager program is reported as such even if its files are
    // gone too.
    if (!tool.executable) {
        return Outcome::managerMissing();
    }
    // Checks the record again right before the run, since it may be older than what is on disk.
    // The last argument must be the checked name; otherwise the name check would say nothing about
    // what the manager is told to remove.
    if (!isValidPackageName(tool.manager, tool.name) || tool.arguments.empty() ||
        tool.arguments.back() != tool.name || tool.locations.empty() ||
        !anyExists(tool.locations)) {
        return Outcome::gone();
    }
    // An empty runner counts as a program that could not be started.
    std::optional<ProcessRunner::Output> output =
        runner ? runner(*tool.executable, tool.arguments, tool.environment) : std::nullopt;
    if (!output) {
        return Outcome::failed(
            Bundle::localizedFormat("Glimbrook couldn't start %@.", {nameOf(tool)}));
    }
    if (output->timedOut) {
        return Outcome::failed(
            Bundle::localizedFormat("%@ didn't finish in time.", {nameOf(tool)}));
    }
    if (output->status == 0) {
        // A status of 0 alone does not prove the removal. If one of a crate's two programs is
        // left, the outcome is stillPresent.
        return anyExists(tool.locations) ? Outcome::stillPresent() : Outcome::removed();
    }
    // Standard output is used only when the error output is completely empty. If the chosen text
    // holds nothing but blank lines, lastLines() gives nothing and the general message follows.
    std::string text = output->stderrText();
    if (text.empty()) {
        text = output->stdoutText();
    }
    if (std::optional<std::string> tail = lastLines(text)) {
        return Outcome::failed(*tail);
    }
    return Outcome::failed(Bundle::localizedFormat("%@ stopped with an error.", {nameOf(tool)}));
}

std::optional<std::string> lastLines(const std::string& text) {
    std::vector<std::string_view> lines;
    const std::string_view all(text);
    std::size_t start = 0;
    std::size_t i = 0;
    while (i <= all.size()) {
        // The end of the text counts as a line break of length 1, so a last line without a break
        // is collected too, and the step past the end stops the loop.
        const std::size_t breakLength = i < all.size() ? newlineLength(all, i) : 1;
        if (breakLength == 0) {
            ++i;
            continue;
        }
        const std::string_view line = trimmedHorizontally(all.substr(start, i - start));
        if (!line.empty()) {
            lines.push_back(line);
        }
        i += breakLength;
        start = i;
    }
    if (lines.empty()) {
        return std::nullopt;
    }
    // With eight non-blank lines, first is 2 and the third to the eighth are kept; with six or
    // fewer it is 0. The subtraction is guarded because the sizes are unsigned.
    const std::size_t first = lines.size() > kept ? lines.size() - kept : 0;
    std::string joined;
    for (std::size_t k = first; k < lines.size(); ++k) {
        // The collected lines are non-empty, so `joined` is empty only before the first one.
        if (!joined.empty()) {
            joined += '\n';
        }
        joined += lines[k];
    }
    return joined;
}

}  // namespace vorlo::PackageManagerUninstaller
