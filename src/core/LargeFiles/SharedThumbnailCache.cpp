#include "core/LargeFiles/SharedThumbnailCache.hpp"

#include <sys/stat.h>

#include <array>
#include <charconv>

#include "core/Utilities/FileURL.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/Md5/Md5.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo::SharedThumbnailCache {

namespace {

struct Size {
    const char* folder;
    int side;
};
constexpr std::array<Size, 4> kSizes{
    {{"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}}};

std::size_t coveringIndex(int side) {
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        if (kSizes[i].side >= side) {
            return i;
        }
    }
    return kSizes.size() - 1;
}

std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// "keyword\0text" (tEXt) or "keyword\0 flag method language\0 translated\0
// text" (iTXt, only when not compressed).
void addText(std::string_view type, std::string_view data,
             std::map<std::string, std::string>& chunks) {
    const auto end = data.find('\0');
    if (end == std::string_view::npos) {
        return;
    }
    const std::string keyword(data.substr(0, end));
    std::string_view rest = data.substr(end + 1);
    if (type == "iTXt") {
        if (rest.size() < 2 || rest[0] != 0) {
            return;
        }
        rest.remove_prefix(2);
        for (int field = 0; field < 2; ++field) {
            const auto stop = rest.find('\0');
            if (stop == std::string_view::npos) {
                return;
            }
            rest.remove_prefix(stop + 1);
        }
    }
    chunks.emplace(keyword, std::string(rest));
}

}  // namespace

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
    std::size_t at = kSignature.size();
    while (png.size() - at >= 12) {
        const std::uint32_t length = bigEndian(png, at);
        const std::string_view type = png.substr(at + 4, 4);
        if (length > png.size() - at - 12) {
            return std::nullopt;
        }
        if (type == "IEND") {
            return chunks;
        }
        if (type == "tEXt" || type == "iTXt") {
            addText(type, png.substr(at + 8, length), chunks);
        }
        at += 12 + static_cast<std::size_t>(length);
    }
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
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size() &&
           written == modified;
}

std::optional<std::string> lookup(const std::string& path, int side) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    const std::string uri = FileURL::string(path);
    for (const auto& file : files(uri, side)) {
        auto png = AtomicFile::read(file);
        if (png && isValid(*png, uri, static_cast<std::int64_t>(info.st_mtime))) {
            return png;
        }
    }
    return std::nullopt;
}

}  // namespace vorlo::SharedThumbnailCache
