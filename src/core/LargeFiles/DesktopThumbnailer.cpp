/*
 * Turns installed ".thumbnailer" entries into runnable thumbnailers and runs one to get a
 * picture's bytes. Text passed to `parse` and entry files found by `forMimeType` both go through
 * `fromKeys`, so the same checks decide which entries are usable. The folder list from `folders()`
 * is meant to be handed to `forMimeType`, whose result holds the program and its unexpanded
 * arguments. `run` then expands those for one input, starts the program with a private folder as
 * its output place, and reads the picture back before that folder is removed. Failures come back
 * as an empty optional without a reason.
 */
#include "core/LargeFiles/DesktopThumbnailer.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "core/LargeFiles/SharedThumbnailCache.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/DesktopEntry/DesktopEntry.hpp"
#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/FileSystem/UntouchedFile.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace fs = std::filesystem;

namespace vorlo {

namespace {

std::string withoutTrailingSlashes(std::string folder) {
    // The size check keeps the root folder "/" from being stripped to an empty string.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

// A folder of this user's only, made for one run and removed with what the
// thumbnailer left in it.
class PrivateFolder {
  public:
    PrivateFolder() {
        std::string pattern = StandardFolders::temporary() + "/glimbrook-thumbnail-XXXXXX";
        // `mkdtemp` replaces the X's in `pattern` itself, so the buffer must be writable and is
        // kept only on success. After a failure `path_` stays empty, which `run` checks for.
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~PrivateFolder() {
        if (!path_.empty()) {
            // The error code keeps a failed removal from throwing out of the destructor.
            std::error_code ec;
            fs::remove_all(path_, ec);
        }
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

constexpr std::string_view kGroup = "Thumbnailer Entry";

// The thumbnailer of an entry's keys (see `parse`).
std::optional<DesktopThumbnailer> fromKeys(std::map<std::string, std::string> keys) {
    // Looking up a missing key with `[]` adds it as empty, so an entry without "TryExec" skips
    // this check.
    if (!keys["TryExec"].empty() && !DesktopEntry::findProgram(keys["TryExec"])) {
        return std::nullopt;
    }
    auto words = DesktopEntry::execArguments(keys["Exec"]);
    if (!words) {
        return std::nullopt;
    }
    auto program = DesktopEntry::findProgram(words->front());
    if (!program) {
        return std::nullopt;
    }
    DesktopThumbnailer thumbnailer;
    thumbnailer.program = std::move(*program);
    thumbnailer.arguments.assign(words->begin() + 1, words->end());
    std::istringstream types(keys["MimeType"]);
    for (std::string type; std::getline(types, type, ';');) {
        // Trims both ends: " image/PNG " is kept as "image/png". A piece of blanks only becomes
        // empty here, because `npos` erases it all, and is then skipped.
        type.erase(0, type.find_first_not_of(" \t"));
        type.erase(type.find_last_not_of(" \t") + 1);
        if (!type.empty()) {
            thumbnailer.mimeTypes.push_back(PathText::asciiLowercased(type));
        }
    }
    if (thumbnailer.mimeTypes.empty()) {
        return std::nullopt;
    }
    return thumbnailer;
}

}  // namespace

std::vector<std::string> DesktopThumbnailer::folders() {
    std::vector<std::string> result;
    if (auto data = StandardFolders::applicationSupport()) {
        result.push_back(*data + "/thumbnailers");
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::vector<std::string> system;
    // A string stream cannot be built from a null pointer, so an unset variable is read as an
    // empty list.
    std::istringstream list(dirs != nullptr ? dirs : "");
    for (std::string folder; std::getline(list, folder, ':');) {
        // Relative and empty pieces are skipped: "/opt/share/::data:/usr/share" gives "/opt/share"
        // and "/usr/share". If none is left, the defaults below apply, just as for an unset
        // variable.
        if (!folder.empty() && folder.front() == '/') {
            system.push_back(withoutTrailingSlashes(folder));
        }
    }
    if (system.empty()) {
        system = {Locations::resolve("/usr/local/share"), Locations::resolve("/usr/share")};
    }
    for (const auto& folder : system) {
        result.push_back(folder + "/thumbnailers");
    }
    return result;
}

std::optional<DesktopThumbnailer> DesktopThumbnailer::parse(std::string_view text) {
    return fromKeys(DesktopEntry::group(text, kGroup));
}

std::optional<DesktopThumbnailer> DesktopThumbnailer::forMimeType(
    std::string_view mimeType, const std::vector<std::string>& folders) {
    const std::string wanted = PathText::asciiLowercased(mimeType);
    for (const auto& folder : folders) {
        std::vector<fs::path> entries;
        std::error_code ec;
        // A folder that is missing or cannot be opened gives no entries, and the search moves on
        // to the next one. An error midway ends the listing but keeps the entries already found.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() == ".thumbnailer") {
                entries.push_back(it->path());
            }
        }
        // Directory iteration has no defined order; sorting makes the choice repeatable when
        // several entries list the same type.
        std::sort(entries.begin(), entries.end());
        for (const auto& entry : entries) {
            auto thumbnailer = fromKeys(DesktopEntry::readGroup(entry.string(), kGroup));
            if (thumbnailer &&
                std::find(thumbnailer->mimeTypes.begin(), thumbnailer->mimeTypes.end(), wanted) !=
                    thumbnailer->mimeTypes.end()) {
                return thumbnailer;
            }
        }
    }
    return std::nullopt;
}

std::vector<std::string> DesktopThumbnailer::expandedArguments(const std::string& input,
                                                               const std::string& output,
                                                               int size) const {
    std::vector<std::string> result;
    for (const auto& word : arguments) {
        std::string expanded;
        for (std::size_t i = 0; i < word.size(); ++i) {
            // A lone "%" at the end of a word has no code after it and is kept as it is.
            if (word[i] != '%' || i + 1 == word.size()) {
                expanded.push_back(word[i]);
                continue;
            }
            // Stepping past the code letter means it is not read again: "%%i" becomes "%i", not
            // the input path, and "--size=%s" with size 256 becomes "--size=256".
            switch (word[++i]) {
                case 'i':
                    expanded += input;
                    break;
                case 'u':
                    expanded += SharedThumbnailCache::uri(input);
                    break;
                case 'o':
                    expanded += output;
                    break;
                case 's':
                    expanded += std::to_string(size);
                    break;
                case '%':
                    expanded.push_back('%');
                    break;
                default:
                    break;
            }
        }
        // A word that was empty from the start is a real argument and stays; one such as "%x",
        // emptied by expansion, is left out.
        if (!expanded.empty() || word.empty()) {
            result.push_back(std::move(expanded));
        }
    }
    return result;
}

std::optional<std::string> DesktopThumbnailer::run(const std::string& input, int size,
                                                   double timeLimit, std::stop_token stop) const {
    // Declared first, so it is destroyed last, after the picture has been read into memory, on
    // every return path.
    const PrivateFolder folder;
    if (folder.path().empty() || stop.stop_requested()) {
        return std::nullopt;
    }
    const std::string output = folder.path() + "/thumbnail.png";
    // The thumbnailer reads the file as any program does: its access time is
    // put back once it has ended.
    const UntouchedFile looked(input);
    const auto ran = ProcessRunner::run(program, expandedArguments(input, output, size), timeLimit,
                                        std::nullopt, stop);
    // `stop` is asked again because it may have been requested during the run; the result is then
    // dropped even if the program succeeded.
    if (!ran || !ran->succeeded() || stop.stop_requested()) {
        return std::nullopt;
    }
    // The thumbnailer may have left anything there: only a picture is read.
    auto picture = BoundedFile::read(output, SharedThumbnailCache::maxPictureBytes);
    if (!picture || picture->empty()) {
        return std::nullopt;
    }
    return picture;
}

}  // namespace vorlo
