#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo {

// The desktop's pictures of files: a valid picture from the shared thumbnail
// cache first, else one the installed thumbnailer for the file's MIME type
// makes. The caller decodes the bytes (and decodes images itself where
// neither has one).
struct ThumbnailGenerator {
    // How long a thumbnailer may run, in seconds.
    double timeLimit = 10;
    // Where thumbnailers are read from; nothing: the desktop's folders.
    std::optional<std::vector<std::string>> thumbnailerFolders;

    // The encoded picture of the file at `path` for a square of `side`
    // pixels; nothing when neither has one, or once `stop` is requested (a
    // running thumbnailer is then ended).
    std::optional<std::string> picture(const std::string& path, std::string_view mimeType, int side,
                                       std::stop_token stop = {}) const;
};

}  // namespace vorlo
