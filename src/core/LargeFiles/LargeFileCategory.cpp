/*
 * Maps file extensions to categories and categories to their raw value, title and symbol. Two
 * constant tables drive it: one holds the texts of each category, the other the extensions that
 * lead to one. Virtual machines have no extension group here; they are recognized through a
 * separate lookup once the groups have failed.
 */
#include "core/LargeFiles/LargeFileCategory.hpp"

#include <array>
#include <set>

#include "core/LargeFiles/LargeFileKind.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::LargeFileCategories {

namespace {

struct CategoryEntry {
    LargeFileCategory category;
    std::string_view raw;
    std::string_view displayName;
    std::string_view symbol;
};

// Must stay in the order of the enum, since entry() uses the enum value as the index: pdf is 3 and
// has to be the fourth row. A new category needs its row at the matching place and the array size
// raised.
constexpr std::array<CategoryEntry, 9> table = {{
    {LargeFileCategory::video, "video", "Videos", "film"},
    {LargeFileCategory::audio, "audio", "Audio", "music.note"},
    {LargeFileCategory::image, "image", "Images", "photo"},
    {LargeFileCategory::pdf, "pdf", "PDFs", "doc.richtext"},
    {LargeFileCategory::archive, "archive", "Archives", "archivebox"},
    {LargeFileCategory::document, "document", "Documents", "doc.text"},
    {LargeFileCategory::aiModel, "aiModel", "AI Models", "cpu"},
    {LargeFileCategory::virtualMachine, "virtualMachine", "Virtual Machines", "desktopcomputer"},
    {LargeFileCategory::other, "other", "Other", "doc"},
}};

const CategoryEntry& entry(LargeFileCategory category) {
    return table[static_cast<std::size_t>(category)];
}

struct Group {
    LargeFileCategory category;
    std::set<std::string, std::less<>> extensions;
};

// Tested in this order; the first group holding the extension wins.
const std::vector<Group>& groups() {
    // Extensions are written in lower case without a dot, because category() lowercases its input
    // and looks for an exact match. No extension is listed twice at present, so the order starts
    // to matter only when one is added to a second group.
    static const std::vector<Group> all = {
        {LargeFileCategory::video,
         {"mov", "mp4", "m4v", "avi", "mkv", "wmv", "flv", "webm", "mpg", "mpeg", "hevc",
          "prores"}},
        {LargeFileCategory::audio,
         {"mp3", "wav", "aac", "flac", "m4a", "aiff", "aif", "ogg", "wma"}},
        {LargeFileCategory::image,
         {"jpg", "jpeg", "png", "gif", "tiff", "tif", "bmp", "heic", "heif", "raw", "psd", "webp",
          "svg"}},
        {LargeFileCategory::pdf, {"pdf"}},
        {LargeFileCategory::archive,
         {"zip", "rar", "7z", "tar", "gz", "bz2", "dmg", "pkg", "iso", "xip", "ipsw"}},
        {LargeFileCategory::document,
         {"doc", "docx", "pages", "xls", "xlsx", "numbers", "ppt", "pptx", "key", "txt", "rtf",
          "csv", "epub"}},
        {LargeFileCategory::aiModel,
         {"gguf", "safetensors", "onnx", "pt", "pth", "ckpt", "tdict", "mlmodelc", "mlpackage"}},
    };
    return all;
}

}  // namespace

// Takes its order from the table, and is built once on first use; the returned reference stays
// valid for the rest of the program.
const std::vector<LargeFileCategory>& allCases() {
    static const std::vector<LargeFileCategory> all = [] {
        std::vector<LargeFileCategory> out;
        for (const auto& e : table) {
            out.push_back(e.category);
        }
        return out;
    }();
    return all;
}

std::string_view rawValue(LargeFileCategory category) {
    return entry(category).raw;
}

// The match is exact, letter case included: "aiModel" is found, "aimodel" and "all" give nothing.
std::optional<LargeFileCategory> fromRawValue(std::string_view raw) {
    for (const auto& e : table) {
        if (e.raw == raw) {
            return e.category;
        }
    }
    return std::nullopt;
}

std::string displayName(LargeFileCategory category) {
    return Bundle::localizedString(std::string(entry(category).displayName));
}

std::string_view symbolName(LargeFileCategory category) {
    return entry(category).symbol;
}

// "MOV" becomes "mov" and gives video. An extension in a group never reaches the virtual machine
// lookup, so the groups take precedence over it.
LargeFileCategory category(std::string_view pathExtension) {
    const std::string lower = PathText::asciiLowercased(pathExtension);
    for (const auto& group : groups()) {
        if (group.extensions.count(lower) > 0) {
            return group.category;
        }
    }
    if (virtualMachineApp(lower)) {
        return LargeFileCategory::virtualMachine;
    }
    return LargeFileCategory::other;
}

}  // namespace vorlo::LargeFileCategories
