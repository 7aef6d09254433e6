#include "core/Utilities/JSONPathStore.hpp"

#include <filesystem>

#include "core/Utilities/AppSupportFolder.hpp"
#include "platform/FileSystem/AtomicFile.hpp"

namespace fs = std::filesystem;

namespace vorlo::JSONPathStoreFile {

namespace {

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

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
    auto bytes = AtomicFile::read(path);
    if (!bytes) {
        return Contents{std::nullopt, exists(path)};
    }
    nlohmann::json parsed = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) {
        return Contents{std::nullopt, true};
    }
    return Contents{std::move(parsed), false};
}

bool write(const std::string& path, const nlohmann::json& object, bool& moveAsideFirst) {
    std::string text;
    try {
        // Texts that are not valid UTF-8 cannot be written as JSON: fail the
        // write rather than save altered paths.
        text = escapingSlashes(object.dump(2)) + "\n";
    } catch (const std::exception&) {
        return false;
    }
    if (moveAsideFirst) {
        if (!AtomicFile::moveAside(path) && exists(path)) {
            return false;
        }
        moveAsideFirst = false;
    }
    return !AtomicFile::write(path, text).has_value();
}

std::string path(const std::string& fileName) {
    return AppSupportFolder::url() + "/" + fileName;
}

}  // namespace vorlo::JSONPathStoreFile
