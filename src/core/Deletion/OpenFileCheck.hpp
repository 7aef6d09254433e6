#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Which of the user's processes hold files inside some folders, from one
// listing of the user's open files by the list-open-files tool, so that the
// user can be told which app to quit before the folders are removed.
namespace vorlo::OpenFileCheck {

struct Holder {
    std::int32_t pid = 0;
    // The command name as the tool reports it; empty when it gave none.
    std::string command;

    friend bool operator==(const Holder&, const Holder&) = default;
};

// The outcome of one check: nothing holds a file inside the folders; these
// processes do (in listing order, each once); or no listing could be had,
// which callers must not read as free.
struct Result {
    enum class Kind { clear, inUse, unchecked };
    Kind kind = Kind::unchecked;
    std::vector<Holder> holders;

    static Result clear() { return {Kind::clear, {}}; }
    static Result inUse(std::vector<Holder> holders) { return {Kind::inUse, std::move(holders)}; }
    static Result unchecked() { return {Kind::unchecked, {}}; }

    friend bool operator==(const Result&, const Result&) = default;
};

// Returns the listing text, or nothing.
using Lister = std::function<std::optional<std::string>()>;

// "lsof -n -P -w -F pcn -u <uid>" (15 s): the listing when the tool ran, did
// not time out, exited 0 and printed something. Blocks.
std::optional<std::string> liveListing();

// The spellings under which a folder may appear in the listing: its
// standardized path, that path with links resolved, and realpath's answer.
std::vector<std::string> spellings(const std::string& folder);

// The processes of the listing that hold a file at or inside one of `folders`.
std::vector<Holder> holders(const std::string& listing, const std::set<std::string>& folders);

// One listing, checked against every spelling of every folder.
Result check(const std::vector<std::string>& folders, const Lister& lister = liveListing);

}  // namespace vorlo::OpenFileCheck
