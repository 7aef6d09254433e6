#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

// A thumbnailer the desktop has installed: a ".thumbnailer" entry whose
// "Exec" line makes a picture of the file types it lists. It runs as an
// argument vector (never through a shell) into a private temporary file that
// is read and removed at once.
struct DesktopThumbnailer {
    // The program to run: the "Exec" line's first word, an absolute path or
    // found on $PATH.
    std::string program;
    // The words after it, with their field codes (%i %u %o %s %%) unexpanded.
    std::vector<std::string> arguments;
    // The MIME types it makes pictures of, in lower case.
    std::vector<std::string> mimeTypes;

    // The folders thumbnailers are read from, in order: "thumbnailers" under
    // $XDG_DATA_HOME, then under each folder of $XDG_DATA_DIRS (by default
    // /usr/local/share and /usr/share).
    static std::vector<std::string> folders();
    // The "[Thumbnailer Entry]" of a file's text. Nothing without a MIME type
    // or a usable "Exec" line, or when its program (or its "TryExec") is not
    // installed or is a relative path ("bin/x").
    static std::optional<DesktopThumbnailer> parse(std::string_view text);
    // The thumbnailer for a MIME type (compared without regard to case): of
    // the usable entries, the first folder's first, entries of one folder in
    // the order of their file names. Only regular files of at most
    // `DesktopEntry::maxFileBytes` are read as entries.
    static std::optional<DesktopThumbnailer> forMimeType(std::string_view mimeType,
                                                         const std::vector<std::string>& folders);

    // The arguments for one run: %i the input path, %u its file URI (as the
    // desktop writes it), %o the output path, %s the size, %% a percent sign;
    // another code is dropped, and with it a word it alone made up. A path
    // never splits its word.
    std::vector<std::string> expandedArguments(const std::string& input, const std::string& output,
                                               int size) const;

    // Runs it on the file at `input` for a picture of `size` pixels: the
    // bytes it wrote, when it ended well within `timeLimit` seconds and
    // before `stop` was requested (either one ends it) and wrote a regular
    // file of at most `SharedThumbnailCache::maxPictureBytes`. Nothing
    // otherwise.
    std::optional<std::string> run(const std::string& input, int size, double timeLimit,
                                   std::stop_token stop = {}) const;
};

}  // namespace vorlo
