#pragma once

#include <optional>
#include <string>
#include <string_view>

// Reading the "file:" URIs other programs store in their settings files, and
// writing our own.
namespace vorlo::FileURL {

// The absolute path of a URI whose scheme is exactly "file"
// ("file:///Users/ann/my%20app" gives "/Users/ann/my app"; a host part is
// passed over). Nothing for any other scheme, for text that is not a URI
// (white space, control characters, bad percent escapes) and for a URI
// without an absolute path.
std::optional<std::string> path(std::string_view uri);

// Which characters of a path a URI holds as they are.
enum class Escaping {
    // The unreserved and path characters.
    standard,
    // As the desktop's own tools (GLib) write a file's URI, by which the
    // shared thumbnails are named: the same but ';', which is escaped too.
    desktop,
};

// The "file://" URI of an absolute path, with every byte outside the
// unreserved and path characters percent-escaped in upper case ("/a b/" gives
// "file:///a%20b/"); a trailing slash is kept.
std::string string(std::string_view absolutePath, Escaping escaping = Escaping::standard);
// The same URI, appended to `out`.
void append(std::string& out, std::string_view absolutePath,
            Escaping escaping = Escaping::standard);

}  // namespace vorlo::FileURL
