// Where the launchers of "~/.local/bin" lead, and which hidden home folder a
// launcher pairs with.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/FileSystem/BoundedFile.hpp"

namespace vorlo::CommandLineToolScanPolicy {

namespace {

// A link chain is followed through at most this many items (the launcher and
// seven destinations), so a loop or a hostile chain costs little.
constexpr int maxInspectedLinkItems = 8;
// Launcher scripts are short; a larger file is not read as one.
constexpr std::size_t maxScriptBytes = 4096;

// The pieces are views into the given text, which must outlive them. Leading, trailing and doubled
// separators leave no piece: "/a//b/" gives "a" and "b". The loop also runs with start equal to
// the size, where nothing is added and start moves past the end.
std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

// "=" is left out on purpose of scriptLead, which recognizes an assignment by finding it inside a
// word. "$", "{" and "}" are left out too, so "${HOME}/" reaches expandedPath in one piece. The
// colon splits search lists such as "/a/bin:/b/bin" into separate paths.
bool isWordSeparator(char c) {
    switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '\v':
        case '\f':
        case '"':
        case '\'':
        case '`':
        case ';':
        case '(':
        case ')':
        case ':':
        case '|':
        case '&':
        case '<':
        case '>':
            return true;
        default:
            return false;
    }
}

// This is a plain split, not a shell parse: exec "$HOME/.foo/bin/foo" "$@" gives the words exec,
// $HOME/.foo/bin/foo and $@. The words are views into the body, so the script text must stay alive
// while they are used.
std::vector<std::string_view> scriptWords(std::string_view body) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    // Going one step past the last character closes a word that ends with the text; the size test
    // comes first so that body[i] isn't read there.
    for (std::size_t i = 0; i <= body.size(); ++i) {
        if (i == body.size() || isWordSeparator(body[i])) {
            if (i > start) {
                words.push_back(body.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return words;
}

// The path a word of a script names: a home reference ("$HOME/", "${HOME}/",
// "~/") replaced by the home folder, or an absolute path; standardized.
std::optional<std::string> expandedPath(std::string_view word, const std::string& homePath) {
    for (const std::string_view reference : {"$HOME/", "${HOME}/", "~/"}) {
        if (word.starts_with(reference)) {
            return PathContainment::standardized(homePath + "/" +
                                                 std::string(word.substr(reference.size())));
        }
    }
    if (word.starts_with("/")) {
        return PathContainment::standardized(word);
    }
    // Commands, options, relative paths and references to other variables, such as "$DIR/foo",
    // name no path here.
    return std::nullopt;
}

std::optional<std::string> linkDestination(const std::string& path) {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    // readlink cuts a long destination short without an error and adds no terminator. A result
    // that fills the buffer may therefore be incomplete and is refused.
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        return std::nullopt;
    }
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

}  // namespace

std::vector<ShimLeadEntry> shimLeads(const std::string& home) {
    const std::string homePath = PathContainment::standardized(home);
    const std::string shimFolder = homePath + "/.local/bin";
    std::vector<ShimLeadEntry> result;
    if (!isRealFolder(shimFolder, homePath)) {
        return result;
    }
    const auto names = directoryEntryNames(shimFolder);
    if (!names) {
        return result;
    }
    // directoryEntryNames answers the names in plain ascending order already.
    for (const std::string& name : *names) {
        if (name.starts_with(".")) {
            continue;
        }
        const std::string shim = PathContainment::standardized(shimFolder + "/" + name);
        if (auto lead = shimLead(shim, homePath)) {
            result.push_back({shim, std::move(*lead)});
        }
    }
    return result;
}

// A launcher is either a link, followed to its final file, or a plain file, read as a script. The
// recorded paths of a link are its destinations in order, ending with the final file; the launcher
// itself isn't among them. A broken link, a folder at the end or too long a chain gives no lead.
std::optional<ShimLead> shimLead(const std::string& shim, const std::string& home) {
    std::string current = PathContainment::standardized(shim);
    std::vector<std::string> paths;
    bool followedLink = false;
    for (int inspected = 1; inspected <= maxInspectedLinkItems; ++inspected) {
        struct stat info {};
        // lstat describes the link itself; stat would jump to the end of the chain and hide the
        // destinations in between.
        if (::lstat(current.c_str(), &info) != 0) {
            return std::nullopt;
        }
        if (S_ISLNK(info.st_mode)) {
            if (inspected == maxInspectedLinkItems) {
                return std::nullopt;
            }
            const auto destination = linkDestination(current);
            if (!destination) {
                return std::nullopt;
            }
            // A relative destination counts from the folder holding the link. From
            // "/Users/me/.local/bin/foo", the destination "../../.foo/bin/foo" leads to
            // "/Users/me/.foo/bin/foo".
            const std::string next =
                destination->starts_with("/")
                    ? *destination
                    : current.substr(0, current.rfind('/')) + "/" + *destination;
            current = PathContainment::standardized(next);
            paths.push_back(current);
            followedLink = true;
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            return std::nullopt;
        }
        // Only a launcher that is itself a regular file is read as a script. A file reached
        // through a link is taken as the program, even if it is a script.
        if (!followedLink) {
            return scriptLead(current, home);
        }
        ShimLead lead;
        lead.paths = std::move(paths);
        lead.isScript = false;
        // A final file that can't be executed still gives a lead, but without a program, which
        // leadsOnlyInto and pairedTopLevelName both turn down.
        if (isExecutableFile(current)) {
            lead.program = current;
        }
        return lead;
    }
    return std::nullopt;
}

// Collects the paths a script mentions and picks at most one of them as its program. Text that is
// empty, not UTF-8 or without "#!" gives no lead, whereas a script that mentions no path gives a
// lead with nothing in it.
std::optional<ShimLead> scriptLead(const std::string& path, const std::string& home) {
    const auto data = BoundedFile::readPathText(path, maxScriptBytes);
    if (!data || data->empty() || !isValidUTF8(*data) || !data->starts_with("#!")) {
        return std::nullopt;
    }
    const std::string homePath = PathContainment::standardized(home);
    const std::size_t firstLineEnd = data->find('\n');
    // The "#!" line is skipped so that the interpreter it names isn't counted among the paths.
    const std::string_view body = firstLineEnd == std::string::npos
                                      ? std::string_view()
                                      : std::string_view(*data).substr(firstLineEnd + 1);

    ShimLead lead;
    lead.isScript = true;
    // Quotes separate words, so DIR="$HOME/.foo" arrives as "DIR=" followed by "$HOME/.foo". This
    // flag carries the fact that the second word is a value over to the next round, where it may
    // be recorded but not chosen as the program.
    bool takesValue = false;
    // Once a system path has been seen, this stays set for the rest of the script. In
    // "/usr/bin/env node ~/.foo/cli.js" the word "node" is no path and is passed over, so cli.js
    // still counts as started by env.
    bool afterSystemCommand = false;
    for (const std::string_view word : scriptWords(body)) {
        const std::size_t equals = word.find('=');
        if (equals != std::string_view::npos) {
            // An assignment names a path at most; it never runs one.
            const std::string_view value = word.substr(equals + 1);
            if (auto expanded = expandedPath(value, homePath)) {
                lead.paths.push_back(std::move(*expanded));
            }
            takesValue = value.empty();
            continue;
        }
        if (takesValue) {
            // The quoted value of the assignment before.
            if (auto expanded = expandedPath(word, homePath)) {
                lead.paths.push_back(std::move(*expanded));
            }
            takesValue = false;
            continue;
        }
        auto expanded = expandedPath(word, homePath);
        if (!expanded) {
            continue;
        }
        // Paths are recorded even after the program is found, because leadsOnlyInto and
        // pairedTopLevelName judge a lead by all of its paths.
        lead.paths.push_back(*expanded);
        if (lead.program) {
            continue;
        }
        if (isSystemPath(*expanded)) {
            afterSystemCommand = true;
        } else if (afterSystemCommand) {
            // A script an interpreter runs ("env node ~/.foo/cli.js") need not
            // be executable itself.
            if (isRegularFile(*expanded)) {
                lead.program = *expanded;
            }
        } else if (isExecutableFile(*expanded)) {
            lead.program = *expanded;
        }
    }
    return lead;
}

// True when the program lies inside the folder and no recorded path leads elsewhere. System paths
// are excused for scripts, which need them to start interpreters, but not for links. A path
// through an app bundle rules the launcher out, even within the folder.
bool leadsOnlyInto(const ShimLead& lead, const std::string& folder) {
    if (!lead.program || !PathContainment::isInside(*lead.program, folder) ||
        lead.program->find(".app/") != std::string::npos) {
        return false;
    }
    for (const std::string& path : lead.paths) {
        if (lead.isScript && isSystemPath(path)) {
            continue;
        }
        // Unlike the program, a recorded path may be the folder itself, as when a script sets a
        // variable to its tool's folder.
        if (!PathContainment::isSameOrInside(path, folder) ||
            path.find(".app/") != std::string::npos) {
            return false;
        }
    }
    return true;
}

// Finds the one hidden home folder that the program and the recorded paths share, and returns its
// name if the launcher's name fits. With home "/Users/me" and program "/Users/me/.foo/bin/foo",
// the launchers "foo" and "foo-server" give ".foo", while "foobar" gives nothing. The home path is
// compared as text, so it must be standardized and have no trailing slash.
std::optional<std::string> pairedTopLevelName(const ShimLead& lead, std::string_view shimName,
                                              const std::string& homePath,
                                              const std::unordered_set<std::string>& denied) {
    if (!lead.program) {
        return std::nullopt;
    }
    const std::string hiddenPrefix = homePath + "/.";
    std::optional<std::string> name;
    // The pointers refer into the lead, which outlives this list.
    std::vector<const std::string*> candidates{&*lead.program};
    for (const std::string& path : lead.paths) {
        candidates.push_back(&path);
    }
    for (const std::string* path : candidates) {
        if (lead.isScript && isSystemPath(*path)) {
            continue;
        }
        if (!path->starts_with(hiddenPrefix) || path->find(".app/") != std::string::npos ||
            path->ends_with(".app")) {
            return std::nullopt;
        }
        const auto pieces =
            nonEmptyPieces(std::string_view(*path).substr(homePath.size() + 1), '/');
        if (pieces.empty()) {
            return std::nullopt;
        }
        // Paths in two different hidden folders leave it open which one the launcher belongs to,
        // so neither is chosen.
        if (name && *name != pieces.front()) {
            return std::nullopt;
        }
        name = std::string(pieces.front());
    }
    // The denied names are stored in lowercase by deniedTopLevelNames, so the name is lowercased
    // for the lookup. A lone "." names no folder.
    if (!name || name->size() <= 1 || denied.contains(PathText::asciiLowercased(*name))) {
        return std::nullopt;
    }
    // The closing slash demands a program below the folder; a program that is itself
    // "/Users/me/.foo" doesn't pass.
    if (!lead.program->starts_with(homePath + "/" + *name + "/")) {
        return std::nullopt;
    }
    const std::string stem = PathText::asciiLowercased(std::string_view(*name).substr(1));
    const std::string shim = PathText::asciiLowercased(shimName);
    if (shim == stem || shim.starts_with(stem + "-")) {
        return name;
    }
    return std::nullopt;
}

// Reduces each folder to its first path component, so ".config/foo" denies the whole of ".config"
// for pairing.
std::unordered_set<std::string> deniedTopLevelNames(const AppCatalogFolders& appCatalog) {
    std::unordered_set<std::string> denied;
    for (const std::string& folder : sharedFolders()) {
        const auto pieces = nonEmptyPieces(folder, '/');
        if (!pieces.empty()) {
            denied.insert(PathText::asciiLowercased(pieces.front()));
        }
    }
    for (const std::string& folder : appCatalog) {
        // Two leading characters are cut off below, turning "~/.foo/data" into ".foo/data". substr
        // throws when the start lies past the end, so shorter entries are passed over first.
        if (folder.size() < 2) {
            continue;
        }
        const auto pieces = nonEmptyPieces(std::string_view(folder).substr(2), '/');
        if (!pieces.empty()) {
            denied.insert(PathText::asciiLowercased(pieces.front()));
        }
    }
    return denied;
}

}  // namespace vorlo::CommandLineToolScanPolicy
