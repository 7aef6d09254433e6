/*
 * Runs one operation named on the command line and writes one JSON reply to standard output. `run`
 * drops the program name, `main` reads the operation and its payload, and `perform` picks the
 * function that checks the payload and calls the asset catalogue. Failures inside an operation
 * travel as exceptions to `main`, where `describe` makes them the error text of the reply. The
 * exit status stays 0 for a failed operation, so a caller has to read "ok".
 */
#include "VorloAssetWorkerMain.hpp"

#include <cstdio>

#include "UnifiedAssetCalls.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"

namespace vorlo::VorloAssetWorkerMain {

namespace {

using UnifiedAssetCalls::CallError;
using StringMap = std::map<std::string, std::string>;
using UsageMap = std::map<std::string, StringMap>;

// The payload: the second argument when it is a JSON object, else empty.
nlohmann::json payloadOf(const std::vector<std::string>& arguments) {
    // A missing or unreadable payload is not an error here. It becomes an empty object, and an
    // operation that needs a key then reports that key as missing.
    if (arguments.size() < 2) {
        return nlohmann::json::object();
    }
    auto parsed = BoundedJSON::parse(arguments[1]);
    if (!parsed || !parsed->is_object()) {
        return nlohmann::json::object();
    }
    return std::move(*parsed);
}

// The array under `key` when it holds at least one element and every element
// passes `accept`.
template <class Accept>
std::optional<nlohmann::json> nonEmptyArray(const nlohmann::json& payload, const char* key,
                                            Accept accept) {
    const auto found = payload.find(key);
    if (found == payload.end() || !found->is_array() || found->empty()) {
        return std::nullopt;
    }
    // One rejected element rejects the whole array, so an operation does not run on part of what
    // was asked.
    for (const auto& element : *found) {
        if (!accept(element)) {
            return std::nullopt;
        }
    }
    return *found;
}

// Gives nothing for a value that is not an object or has a single non-string item; an empty object
// gives an empty map.
std::optional<StringMap> stringMap(const nlohmann::json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    StringMap map;
    for (const auto& [key, item] : value.items()) {
        if (!item.is_string()) {
            return std::nullopt;
        }
        map[key] = item.get<std::string>();
    }
    return map;
}

// The value under `key` in the stated shape; empty when missing or of any other shape.
UsageMap usages(const nlohmann::json& element) {
    const auto found = element.find("assetSetUsages");
    UsageMap map;
    if (found == element.end() || !found->is_object()) {
        return map;
    }
    for (const auto& [key, item] : found->items()) {
        auto inner = stringMap(item);
        // One bad entry also drops those already collected: {"a": {"u": "x"}, "b": 5} gives an
        // empty map, not just "a".
        if (!inner) {
            return {};
        }
        map[key] = std::move(*inner);
    }
    return map;
}

StringMap aliases(const nlohmann::json& element) {
    const auto found = element.find("usageAliases");
    if (found == element.end()) {
        return {};
    }
    // Aliases of the wrong shape count the same as none.
    return stringMap(*found).value_or(StringMap{});
}

nlohmann::json reset(const nlohmann::json& payload, AssetCatalog& catalog) {
    // Empty names are refused along with an empty list, so a reset goes out only with asset sets
    // that are named.
    const auto sets = nonEmptyArray(payload, "assetSets", [](const nlohmann::json& element) {
        return element.is_string() && !element.get_ref<const std::string&>().empty();
    });
    if (!sets) {
        throw CallError{"refusing a reset with no asset sets"};
    }
    UnifiedAssetCalls::send(catalog, {{"Operation", "ResetAssetSets"}, {"AssetSets", *sets}}, 120);
    return {{"reset", *sets}};
}

nlohmann::json unsubscribe(const nlohmann::json& payload, AssetCatalog& catalog) {
    const auto subscriber = string(payload, "subscriber");
    // The subscriber is checked first, so its absence is what gets reported when both are missing.
    // Unlike in `reset`, an empty string passes as a name here.
    const auto names = nonEmptyArray(
        payload, "names", [](const nlohmann::json& element) { return element.is_string(); });
    if (!names) {
        throw CallError{"no subscription names"};
    }
    UnifiedAssetCalls::send(catalog,
                            {{"Operation", "Unsubscribe"},
                             {"Subscriber", subscriber},
                             {"Subscriptions", *names},
                             {"UserInitiated", true}},
                            60);
    return {{"unsubscribed", *names}};
}

nlohmann::json subscribe(const nlohmann::json& payload, AssetCatalog& catalog) {
    const auto subscriber = string(payload, "subscriber");
    const auto elements =
        nonEmptyArray(payload, "subscriptions",
                      [](const nlohmann::json& element) { return element.is_object(); });
    if (!elements) {
        throw CallError{"no subscriptions"};
    }
    nlohmann::json subscriptions = nlohmann::json::array();
    nlohmann::json names = nlohmann::json::array();
    // Each subscription is built before the single send below. If one has no name or cannot be
    // made, the exception leaves before any request has gone out.
    for (const auto& element : *elements) {
        const auto name = string(element, "name");
        subscriptions.push_back(
            UnifiedAssetCalls::makeSubscription(catalog, name, usages(element), aliases(element)));
        // The reply lists the plain names, since `subscriptions` holds what the catalogue built
        // from them.
        names.push_back(name);
    }
    UnifiedAssetCalls::send(catalog,
                            {{"Operation", "Subscribe"},
                             {"Subscriber", subscriber},
                             {"Subscriptions", subscriptions},
                             {"UserInitiated", true}},
                            60);
    return {{"subscribed", names}};
}

}  // namespace

std::string main(const std::vector<std::string>& arguments, AssetCatalog& catalog) {
    if (arguments.empty()) {
        return reply({{"ok", false}, {"error", "no op"}});
    }
    const auto payload = payloadOf(arguments);
    // Whatever an operation throws is caught here, so the caller gets a reply in the same form as
    // for a success.
    try {
        return reply({{"ok", true}, {"result", perform(arguments[0], payload, catalog)}});
    } catch (...) {
        return reply({{"ok", false}, {"error", describe(std::current_exception())}});
    }
}

int run(int argc, char* argv[], AssetCatalog& catalog) {
    // An empty argument vector is allowed for: with `argc` 0 nothing is skipped and the list stays
    // empty, which `main` answers with "no op".
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::string text = main(arguments, catalog);
    // Written by length and without a trailing newline, then flushed so the reply is out before
    // the function returns.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return 0;
}

nlohmann::json perform(const std::string& op, const nlohmann::json& payload,
                       AssetCatalog& catalog) {
    if (op == "load") {
        UnifiedAssetCalls::load(catalog);
        return {{"available", true}};
    }
    if (op == "asset-type") {
        const auto type = UnifiedAssetCalls::assetType(catalog, string(payload, "assetSet"));
        // An asset set without a type gives an explicit null, so the key is present either way.
        return {{"assetType", type ? nlohmann::json(*type) : nlohmann::json()}};
    }
    if (op == "reset") {
        return reset(payload, catalog);
    }
    if (op == "unsubscribe") {
        return unsubscribe(payload, catalog);
    }
    if (op == "subscribe") {
        return subscribe(payload, catalog);
    }
    throw CallError{"unknown op " + op};
}

std::string string(const nlohmann::json& payload, const std::string& key) {
    const auto found = payload.find(key);
    // Missing, not a string and empty all give the same error. The type check has to come before
    // `get_ref`, which throws on a value of another type.
    if (found == payload.end() || !found->is_string() ||
        found->get_ref<const std::string&>().empty()) {
        throw CallError{"worker input has no " + key};
    }
    return found->get<std::string>();
}

std::string reply(const nlohmann::json& object) {
    try {
        // Bytes that are not valid UTF-8 are replaced instead of making `dump` throw. Should
        // encoding fail all the same, the fixed text below needs no encoding.
        return jsonSafe(object).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (...) {
        return R"({"ok":false,"error":"reply could not be encoded"})";
    }
}

// Copies the value recursively, so an unsuitable value is replaced at whatever depth it sits.
nlohmann::json jsonSafe(const nlohmann::json& value) {
    if (value.is_object()) {
        nlohmann::json safe = nlohmann::json::object();
        for (const auto& [key, item] : value.items()) {
            safe[key] = jsonSafe(item);
        }
        return safe;
    }
    if (value.is_array()) {
        nlohmann::json safe = nlohmann::json::array();
        for (const auto& item : value) {
            safe.push_back(jsonSafe(item));
        }
        return safe;
    }
    // JSON has no form for these two kinds, so each becomes a string holding its dump; a discarded
    // value would otherwise print as text that is not JSON.
    if (value.is_binary() || value.is_discarded()) {
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return value;
}

std::string describe(const std::exception_ptr& error) {
    try {
        // Rethrowing lets the handlers choose by type. The worker's two error types do not derive
        // from `std::exception`, so without handlers of their own they would end as "unknown
        // error".
        std::rethrow_exception(error);
    } catch (const UnifiedAssetCalls::CallError& call) {
        return call.description;
    } catch (const UnifiedAssetCalls::SystemError& system) {
        const auto& e = system.error;
        // Domain "D", code 5, description "x" and reason "r" read as "D 5: x; r", followed by each
        // user-info pair as "; key: value".
        std::string text = e.domain + " " + std::to_string(e.code) + ": " + e.description;
        if (e.failureReason) {
            text += "; " + *e.failureReason;
        }
        for (const auto& [key, value] : e.userInfo) {
            text += "; " + key + ": " + value;
        }
        return text;
    } catch (const std::exception& other) {
        return other.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace vorlo::VorloAssetWorkerMain
