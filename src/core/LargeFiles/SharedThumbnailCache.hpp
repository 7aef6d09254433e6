#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The desktop's shared thumbnail cache (the freedesktop.org thumbnail
// layout), read and never written: "<cache>/thumbnails/<size>/<MD5 of the
// file's URI>.png", whose text chunks name the file it was made from and that
// file's modification time. A picture counts only while both still match.
namespace vorlo::SharedThumbnailCache {

// The most a picture of a file is read up to, from the cache or from a
// thumbnailer: the largest cache size is 1024 pixels square, whose PNG holds at
// most 4 MiB of 8-bit RGBA pixels (8 MiB at 16 bits), stored without any
// compression at worst; twice that leaves room and still refuses a stream.
inline constexpr std::size_t maxPictureBytes = 16 * 1024 * 1024;
// The most text one PNG's compressed chunks are inflated to, all together: a
// file's URI (a path of at most 4 KiB, each byte escaped at worst) and its time
// need far less, and a small chunk could otherwise inflate to gigabytes.
inline constexpr std::size_t maxInflatedTextBytes = 64 * 1024;

// The URI the desktop names a file's cached pictures by, as its own tools
// write it.
std::string uri(const std::string& path);

// The side of the smallest cache size (normal 128, large 256, x-large 512,
// xx-large 1024) that covers `side` pixels; 1024 past that.
int sizeFor(int side);

// The files that may hold a picture of `uri` for `side` pixels, in the order
// they are tried: the size that covers the side, then the larger ones, then
// the smaller ones, largest first. Under $XDG_CACHE_HOME (else ~/.cache).
std::vector<std::string> files(std::string_view uri, int side);

// The text chunks of a PNG ("tEXt", "zTXt" and "iTXt", compressed or not),
// keyword to text, of a keyword given twice the first; a compressed text that
// cannot be inflated within what is left of `maxInflatedTextBytes` is left
// out. Nothing when the bytes are not a whole PNG.
std::optional<std::map<std::string, std::string>> textChunks(std::string_view png);

// Whether a cached PNG was made from the file as it is now: its "Thumb::URI"
// is `uri` and its "Thumb::MTime" is `modified` (whole seconds since 1970).
bool isValid(std::string_view png, std::string_view uri, std::int64_t modified);

// The bytes of the first valid cached picture of the file at `path` for
// `side` pixels; nothing when there is none (or the file cannot be read). A
// cached picture is read only when it is a regular file of at most
// `maxPictureBytes`.
std::optional<std::string> lookup(const std::string& path, int side);

}  // namespace vorlo::SharedThumbnailCache
