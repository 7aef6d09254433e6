#include "core/Deletion/OpenFileCheck.hpp"

#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdlib>

#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::OpenFileCheck {

namespace {

// A signed 32-bit decimal number with an optional sign; nothing otherwise.
std::optional<std::int32_t> parsedPid(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::string> liveListing() {
    const std::vector<std::string> arguments = {
        "-n", "-P", "-w", "-F", "pcn", "-u", std::to_string(::getuid())};
    std::optional<ProcessRunner::Output> output =
        ProcessRunner::run(Locations::resolve("/usr/sbin/lsof"), arguments, 15);
    if (!output || output->timedOut || output->status != 0 || output->stdout_.empty()) {
        return std::nullopt;
    }
    return output->stdoutText();
}

std::vector<std::string> spellings(const std::string& folder) {
    std::vector<std::string> result;
    result.push_back(PathContainment::standardized(folder));
    result.push_back(PathContainment::resolved(folder));
    char buffer[PATH_MAX];
    if (::realpath(folder.c_str(), buffer) != nullptr) {
        result.emplace_back(buffer);
    }
    return result;
}

std::vector<Holder> holders(const std::string& listing, const std::set<std::string>& folders) {
    std::vector<Holder> found;
    std::optional<std::int32_t> pid;
    std::string command;
    bool reported = false;
    std::size_t start = 0;
    while (start <= listing.size()) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos) {
            end = listing.size();
        }
        const std::string_view line(listing.data() + start, end - start);
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        const std::string_view rest = line.substr(1);
        switch (line.front()) {
            case 'p':
                pid = parsedPid(rest);
                command.clear();
                reported = false;
                break;
            case 'c':
                command = std::string(rest);
                break;
            case 'n':
                if (!pid || reported) {
                    break;
                }
                for (const std::string& folder : folders) {
                    if (PathContainment::isSameOrInside(rest, folder)) {
                        found.push_back({*pid, command});
                        reported = true;
                        break;
                    }
                }
                break;
            default:
                break;
        }
    }
    return found;
}

Result check(const std::vector<std::string>& folders, const Lister& lister) {
    std::optional<std::string> listing = lister ? lister() : std::nullopt;
    if (!listing) {
        return Result::unchecked();
    }
    std::set<std::string> all;
    for (const std::string& folder : folders) {
        for (std::string& spelling : spellings(folder)) {
            all.insert(std::move(spelling));
        }
    }
    std::vector<Holder> found = holders(*listing, all);
    return found.empty() ? Result::clear() : Result::inUse(std::move(found));
}

}  // namespace vorlo::OpenFileCheck
