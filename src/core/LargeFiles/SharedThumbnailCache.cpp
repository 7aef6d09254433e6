/*
 * Finds a cached picture of a file and checks that it belongs to the file as it is now. The lookup
 * stats the file, turns its path into a URI, and tries the candidate files in order until one
 * carries that URI and modification time in its text chunks. The PNG is walked chunk by chunk and
 * no pixels are decoded. Lengths come from the picture itself, so each is checked against the
 * bytes left before it is used, and one inflate budget is passed through all compressed texts of a
 * PNG.
 */
#include "core/LargeFiles/SharedThumbnailCache.hpp"

#include <sys/stat.h>
#include <zlib.h>

#include <array>
#include <charconv>

#include "core/Utilities/FileURL.hpp"
#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/Md5/Md5.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo::SharedThumbnailCache {

namespace {

struct Size {
    const char* folder;
    int side;
};
// Must stay in ascending order: the covering size is the first one large enough, and the order of
// candidate files is built outwards from it.
constexpr std::array<Size, 4> kSizes{
    {{"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}}};

// An exact match counts as covering: 128 gives index 0, 129 gives 1, and 2000 falls back to the
// last index, 3.
std::size_t coveringIndex(int side) {
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        if (kSizes[i].side >= side) {
            return i;
        }
    }
    return kSizes.size() - 1;
}

// The caller makes sure that four bytes exist at `at`. Going through unsigned char keeps bytes
// above 127 from being sign-extended over the higher ones; 00 00 01 02 gives 258.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// The text a zlib stream inflates to; nothing when it is damaged or would
// pass `budget`, which shrinks by what was inflated either way, so that all
// the chunks of a file together cost at most the first budget.
std::optional<std::string> inflated(std::string_view data, std::size_t& budget) {
    z_stream stream{};
    if (::inflateInit(&stream) != Z_OK) {
        return std::nullopt;
    }
    // zlib reads through a pointer to non-const bytes but does not write them.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string text;
    std::array<char, 4096> buffer{};
    int status = Z_OK;
    bool tooLong = false;
    // A stream cut short ends the loop too: once inflate can make no progress it returns an error
    // status instead of Z_OK, and only Z_STREAM_END counts as a whole text.
    while (status == Z_OK && !tooLong) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        status = ::inflate(&stream, Z_NO_FLUSH);
        const std::size_t got = buffer.size() - stream.avail_out;
        tooLong = got > budget;
        // With 5000 bytes left, a full first buffer leaves 904; a second full one passes that, so
        // the budget drops to 0 and later compressed texts that hold anything are refused as well.
        budget = tooLong ? 0 : budget - got;
        text.append(buffer.data(), tooLong ? 0 : got);
    }
    ::inflateEnd(&stream);
    if (tooLong || status != Z_STREAM_END) {
        return std::nullopt;
    }
    return text;
}

// "keyword\0text" (tEXt), "keyword\0 method compressed-text" (zTXt) or
// "keyword\0 flag method language\0 translated\0 text" (iTXt, its text
// compressed when the flag is 1). Compressed texts are zlib streams (method 0).
void addText(std::string_view type, std::string_view data, std::size_t& inflateBudget,
             std::map<std::string, std::string>& chunks) {
    const auto end = data.find('\0');
    if (end == std::string_view::npos) {
        return;
    }
    const std::string keyword(data.substr(0, end));
    std::string_view rest = data.substr(end + 1);
    bool compressed = false;
    if (type == "zTXt") {
        if (rest.empty() || rest[0] != 0) {
            return;
        }
        rest.remove_prefix(1);
        compressed = true;
    } else if (type == "iTXt") {
        // The method byte matters only when the flag is 1; with flag 0 it is skipped unread.
        if (rest.size() < 2 || (rest[0] != 0 && rest[0] != 1) || (rest[0] == 1 && rest[1] != 0)) {
            return;
        }
        compressed = rest[0] == 1;
        rest.remove_prefix(2);
        // Steps over the language and the translated keyword, both ended by a zero byte and either
        // possibly empty, so that `rest` starts at the text.
        for (int field = 0; field < 2; ++field) {
            const auto stop = rest.find('\0');
            if (stop == std::string_view::npos) {
                return;
            }
            rest.remove_prefix(stop + 1);
        }
    }
    // Tested before inflating, so a repeated keyword spends no budget. A first chunk that could
    // not be inflated was not stored, so a later one may still supply the keyword.
    if (chunks.contains(keyword)) {
        return;
    }
    if (!compressed) {
        chunks.emplace(keyword, std::string(rest));
    } else if (auto text = inflated(rest, inflateBudget)) {
        chunks.emplace(keyword, std::move(*text));
    }
}

}  // namespace

std::string uri(const std::string& path) {
    return FileURL::string(path, FileURL::Escaping::desktop);
}

int sizeFor(int side) {
    return kSizes[coveringIndex(side)].side;
}

std::vector<std::string> files(std::string_view uri, int side) {
    const std::string name = Md5::hex(uri) + ".png";
    const std::string base = StandardFolders::cache() + "/thumbnails/";
    std::vector<std::string> result;
    const std::size_t first = coveringIndex(side);
    for (std::size_t i = first; i < kSizes.size(); ++i) {
        result.push_back(base + kSizes[i].folder + "/" + name);
    }
    // The test comes before the decrement, so the unsigned index never wraps in the body, and
    // nothing runs when `first` is 0. A side of 600 gives xx-large above, then x-large, large and
    // normal here.
    for (std::size_t i = first; i-- > 0;) {
        result.push_back(base + kSizes[i].folder + "/" + name);
    }
    return result;
}

std::optional<std::map<std::string, std::string>> textChunks(std::string_view png) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (png.substr(0, kSignature.size()) != kSignature) {
        return std::nullopt;
    }
    std::map<std::string, std::string> chunks;
    std::size_t inflateBudget = maxInflatedTextBytes;
    std::size_t at = kSignature.size();
    // Twelve bytes are a chunk without data: length, type and checksum, four each. The signature
    // and length checks keep `at` within the data, so the subtraction cannot wrap.
    while (png.size() - at >= 12) {
        const std::uint32_t length = bigEndian(png, at);
        const std::string_view type = png.substr(at + 4, 4);
        if (length > png.size() - at - 12) {
            return std::nullopt;
        }
        if (type == "IEND") {
            return chunks;
        }
        if (type == "tEXt" || type == "zTXt" || type == "iTXt") {
            addText(type, png.substr(at + 8, length), inflateBudget, chunks);
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    // The data ran out before IEND, so even the texts already collected are dropped.
    return std::nullopt;
}

bool isValid(std::string_view png, std::string_view uri, std::int64_t modified) {
    const auto chunks = textChunks(png);
    if (!chunks) {
        return false;
    }
    const auto uriChunk = chunks->find("Thumb::URI");
    const auto timeChunk = chunks->find("Thumb::MTime");
    if (uriChunk == chunks->end() || timeChunk == chunks->end() || uriChunk->second != uri) {
        return false;
    }
    const std::string& text = timeChunk->second;
    std::int64_t written = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), written);
    // The whole text must be a number: "1700000000.5" stops at the dot and is refused.
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size() &&
           written == modified;
}

std::optional<std::string> lookup(const std::string& path, int side) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    const std::string name = uri(path);
    for (const auto& file : files(name, side)) {
        auto png = BoundedFile::read(file, maxPictureBytes);
        // A stale or damaged candidate does not end the search; the next size is tried.
        if (png && isValid(*png, name, static_cast<std::int64_t>(info.st_mtime))) {
            return png;
        }
    }
    return std::nullopt;
}

}  // namespace vorlo::SharedThumbnailCache
