#include "platform/Bundle/Bundle.hpp"

#include <plist/plist.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/FileSystem/AtomicFile.hpp"

namespace fs = std::filesystem;

namespace vorlo::Bundle {

namespace {
std::mutex mutex;
std::optional<std::string> resourcesOverride;
}  // namespace

std::string executablePath() {
    std::error_code ec;
    auto path = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string contentsDirectory() {
    // <bundle>/Contents/MacOS/<exe>
    return fs::path(executablePath()).parent_path().parent_path().string();
}

std::string resourcesDirectory() {
    {
        std::lock_guard lock(mutex);
        if (resourcesOverride) {
            return *resourcesOverride;
        }
    }
    return contentsDirectory() + "/Resources";
}

std::optional<std::string> resourcePath(const std::string& name, const std::string& extension) {
    std::string path = resourcesDirectory() + "/" + name + (extension.empty() ? "" : "." + extension);
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        return path;
    }
    return std::nullopt;
}

std::optional<std::string> infoValue(const std::string& key) {
    auto text = AtomicFile::read(contentsDirectory() + "/Info.plist");
    if (!text) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(text->data(), static_cast<uint32_t>(text->size()), &root);
    if (root == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> result;
    if (plist_get_node_type(root) == PLIST_DICT) {
        plist_t node = plist_dict_get_item(root, key.c_str());
        if (node != nullptr && plist_get_node_type(node) == PLIST_STRING) {
            char* value = nullptr;
            plist_get_string_val(node, &value);
            if (value != nullptr) {
                result = value;
                std::free(value);
            }
        }
    }
    plist_free(root);
    return result;
}

void setResourcesDirectoryForTesting(std::optional<std::string> directory) {
    std::lock_guard lock(mutex);
    resourcesOverride = std::move(directory);
}

}  // namespace vorlo::Bundle
