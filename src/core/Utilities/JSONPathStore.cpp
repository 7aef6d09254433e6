#include "core/Utilities/JSONPathStore.hpp"

#include <filesystem>

#include "core/Utilities/AppSupportFolder.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"

namespace fs = std::filesystem;

namespace vorlo::JSONPathStoreFile {

namespace {

// The readers of these files accept "\/" and "/" alike; the files escape it.
// Outside strings JSON text holds no "/", so every one is inside a string.
std::string escapingSlashes(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '/') {
            result += "\\/";
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace

void ensureDirectory() {
    std::error_code ec;
    fs::create_directories(AppSupportFolder::url(), ec);
}

Contents read(const std::string& path) {
    AtomicFile::StateFile file = AtomicFile::readState(path);
    if (file.status != AtomicFile::StateFile::Status::read) {
        // A folder (or a link to something other than the user's own file)
        // in the file's place is not read; the write refuses it too, so the
        // caller learns of it.
        const bool refused = file.status == AtomicFile::StateFile::Status::refused;
        return Contents{std::nullopt, refused, refused};
    }
    nlohmann::json parsed = BoundedJSON::parse(file.contents).value_or(nlohmann::json());
    if (!parsed.is_object()) {
        return Contents{std::nullopt, true, false};
    }
    return Contents{std::move(parsed), false, false};
}

std::optional<std::string> write(const std::string& path, const nlohmann::json& object,
                                 bool& moveAsideFirst) {
    std::string text;
    try {
        // Texts that are not valid UTF-8 cannot be written as JSON: fail the
        // write rather than save altered paths.
        text = escapingSlashes(object.dump(2)) + "\n";
    } catch (const nlohmann::json::exception&) {
        return "cannot save " + path + " (a path is not valid text)";
    }
    if (auto failure = AtomicFile::write(
            path, text,
            moveAsideFirst ? AtomicFile::Original::keepAside : AtomicFile::Original::replace)) {
        return failure;
    }
    moveAsideFirst = false;
    return std::nullopt;
}

std::string path(const std::string& fileName) {
    return AppSupportFolder::url() + "/" + fileName;
}

}  // namespace vorlo::JSONPathStoreFile
