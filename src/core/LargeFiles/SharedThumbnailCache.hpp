#pragma once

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

// The side of the smallest cache size (normal 128, large 256, x-large 512,
// xx-large 1024) that covers `side` pixels; 1024 past that.
int sizeFor(int side);

// The files that may hold a picture of `uri` for `side` pixels, in the order
// they are tried: the size that covers the side, then the larger ones, then
// the smaller ones, largest first. Under $XDG_CACHE_HOME (else ~/.cache).
std::vector<std::string> files(std::string_view uri, int side);

// The text chunks of a PNG (uncompressed "tEXt" and "iTXt"), keyword to text;
// nothing when the bytes are not a whole PNG.
std::optional<std::map<std::string, std::string>> textChunks(std::string_view png);

// Whether a cached PNG was made from the file as it is now: its "Thumb::URI"
// is `uri` and its "Thumb::MTime" is `modified` (whole seconds since 1970).
bool isValid(std::string_view png, std::string_view uri, std::int64_t modified);

// The bytes of the first valid cached picture of the file at `path` for
// `side` pixels; nothing when there is none (or the file cannot be read).
std::optional<std::string> lookup(const std::string& path, int side);

}  // namespace vorlo::SharedThumbnailCache
