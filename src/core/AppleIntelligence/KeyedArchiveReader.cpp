#include "core/AppleIntelligence/KeyedArchiveReader.hpp"

#include <set>
#include <string>

namespace vorlo::KeyedArchiveReader {

namespace {

class Resolver {
  public:
    explicit Resolver(const nlohmann::json& objects) : objects_(objects) {}

    nlohmann::json resolve(const nlohmann::json& value, std::size_t depth) {
        if (depth >= maxDepth || resolved_ >= maxResolvedValues) {
            return nullptr;
        }
        ++resolved_;
        if (const auto index = uid(value)) {
            return resolveReference(*index, depth);
        }
        if (value.is_string()) {
            const auto& text = value.get_ref<const std::string&>();
            if (text == "$null" || !charge(text.size())) {
                return nullptr;
            }
            return value;
        }
        if (value.is_binary() && !charge(value.get_binary().size())) {
            return nullptr;
        }
        if (value.is_array()) {
            return resolveElements(value, depth);
        }
        if (value.is_object()) {
            return resolveDictionary(value, depth);
        }
        return value;
    }

  private:
    // Counts `bytes` of copied text or data; false once the budget is spent.
    bool charge(std::size_t bytes) {
        if (bytes > maxResolvedBytes - copiedBytes_) {
            copiedBytes_ = maxResolvedBytes;
            return false;
        }
        copiedBytes_ += bytes;
        return true;
    }

    nlohmann::json resolveReference(std::int64_t index, std::size_t depth) {
        if (index < 0 || static_cast<std::size_t>(index) >= objects_.size() ||
            visiting_.contains(index)) {
            return nullptr;
        }
        visiting_.insert(index);
        auto result = resolve(objects_[static_cast<std::size_t>(index)], depth + 1);
        visiting_.erase(index);
        return result;
    }

    nlohmann::json resolveElements(const nlohmann::json& array, std::size_t depth) {
        nlohmann::json result = nlohmann::json::array();
        for (const auto& element : array) {
            result.push_back(resolve(element, depth + 1));
        }
        return result;
    }

    nlohmann::json resolveDictionary(const nlohmann::json& dictionary, std::size_t depth) {
        const auto keys = dictionary.find("NS.keys");
        const auto objects = dictionary.find("NS.objects");
        const bool hasObjects = objects != dictionary.end() && objects->is_array();
        if (hasObjects && keys != dictionary.end() && keys->is_array() &&
            keys->size() == objects->size()) {
            nlohmann::json result = nlohmann::json::object();
            for (std::size_t i = 0; i < keys->size(); ++i) {
                const auto key = resolve((*keys)[i], depth + 1);
                auto object = resolve((*objects)[i], depth + 1);
                result[key.is_string() ? key.get<std::string>() : key.dump()] = std::move(object);
            }
            return result;
        }
        if (hasObjects && keys == dictionary.end()) {
            return resolveElements(*objects, depth);
        }
        nlohmann::json result = nlohmann::json::object();
        for (const auto& [key, entry] : dictionary.items()) {
            if (key != "$class") {
                result[key] = resolve(entry, depth + 1);
            }
        }
        return result;
    }

    const nlohmann::json& objects_;
    std::set<std::int64_t> visiting_;
    std::size_t resolved_ = 0;
    std::size_t copiedBytes_ = 0;
};

}  // namespace

std::optional<nlohmann::json> root(const nlohmann::json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto archiver = value.find("$archiver");
    const auto objects = value.find("$objects");
    const auto top = value.find("$top");
    if (archiver == value.end() || !archiver->is_string() ||
        archiver->get_ref<const std::string&>() != "NSKeyedArchiver" || objects == value.end() ||
        !objects->is_array() || top == value.end() || !top->is_object() || top->empty()) {
        return std::nullopt;
    }
    const auto named = top->find("root");
    const nlohmann::json& reference = named != top->end() ? *named : top->begin().value();
    return Resolver(*objects).resolve(reference, 0);
}

std::optional<std::int64_t> uid(const nlohmann::json& value) {
    if (!value.is_object() || value.size() != 1) {
        return std::nullopt;
    }
    const auto index = value.find("CF$UID");
    if (index == value.end() || !index->is_number_integer()) {
        return std::nullopt;
    }
    if (index->is_number_unsigned()) {
        const auto raw = index->get<std::uint64_t>();
        return raw > static_cast<std::uint64_t>(INT64_MAX) ? std::nullopt
                                                           : std::optional<std::int64_t>(raw);
    }
    return index->get<std::int64_t>();
}

}  // namespace vorlo::KeyedArchiveReader
