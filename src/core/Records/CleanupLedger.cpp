#include "core/Records/CleanupLedger.hpp"

#include <algorithm>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>

#include "core/Utilities/ISO8601Date.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "core/Utilities/RawValue.hpp"
#include "core/Utilities/StrictJSON.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"

namespace vorlo {

using nlohmann::json;

std::string_view rawValue(CleanupSource source) {
    switch (source) {
        case CleanupSource::clean:
            return "clean";
        case CleanupSource::largeFiles:
            return "largeFiles";
        case CleanupSource::leftovers:
            return "leftovers";
        case CleanupSource::uninstall:
            return "uninstall";
        case CleanupSource::retry:
            return "retry";
        case CleanupSource::commandLineTools:
            return "commandLineTools";
    }
    return "clean";
}

std::optional<CleanupSource> cleanupSourceFromRawValue(std::string_view raw) {
    return caseWithRawValue(allCleanupSources, raw);
}

namespace {

using StrictJSON::boolValue;
using StrictJSON::int64Value;
using StrictJSON::parsedText;
using StrictJSON::requiredMember;
using StrictJSON::stringValue;

// The writer's settings: sorted keys (nlohmann keeps them so), no white space,
// slashes unescaped; text that is not UTF-8 is replaced rather than failing.
std::string compact(const json& object) {
    return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string CleanupLedgerSession::encode() const {
    json list = json::array();
    for (const CleanupLedgerItem& item : items) {
        list.push_back({{"bytes", item.bytes},
                        {"label", item.label},
                        {"movedToTrash", item.movedToTrash},
                        {"path", item.path}});
    }
    json object = {{"bytesMovedToTrash", bytesMovedToTrash},
                   {"bytesRemovedDirectly", bytesRemovedDirectly},
                   {"date", ISO8601Date::format(date)},
                   {"failedCount", failedCount},
                   {"id", id.uuidString()},
                   {"importedFromHistory", importedFromHistory},
                   {"items", std::move(list)},
                   {"skippedForSafetyCount", skippedForSafetyCount},
                   {"source", std::string(rawValue(source))},
                   {"trigger", std::string(rawValue(trigger))}};
    if (bytesReclaimedOnVolume) {
        object["bytesReclaimedOnVolume"] = *bytesReclaimedOnVolume;
    }
    return compact(object);
}

std::optional<CleanupLedgerSession> CleanupLedgerSession::decode(std::string_view text) {
    json object = BoundedJSON::parse(text).value_or(json());
    if (!object.is_object()) {
        return std::nullopt;
    }
    try {
        CleanupLedgerSession session;
        session.id = parsedText(requiredMember(object, "id"), "id", UUID::fromString);
        session.trigger = parsedText(requiredMember(object, "trigger"), "cleanup trigger",
                                     cleanupTriggerFromRawValue);
        session.source = parsedText(requiredMember(object, "source"), "cleanup source",
                                    cleanupSourceFromRawValue);
        session.date = ISO8601Date::fromJSON(requiredMember(object, "date"));
        session.bytesMovedToTrash = int64Value(requiredMember(object, "bytesMovedToTrash"));
        session.bytesRemovedDirectly = int64Value(requiredMember(object, "bytesRemovedDirectly"));
        if (const json* reclaimed = StrictJSON::optionalMember(object, "bytesReclaimedOnVolume")) {
            session.bytesReclaimedOnVolume = int64Value(*reclaimed);
        }
        session.skippedForSafetyCount = int64Value(requiredMember(object, "skippedForSafetyCount"));
        session.failedCount = int64Value(requiredMember(object, "failedCount"));
        session.importedFromHistory = boolValue(requiredMember(object, "importedFromHistory"));
        const json& items = requiredMember(object, "items");
        if (!items.is_array()) {
            StrictJSON::wrongType("array", items);
        }
        for (const json& item : items) {
            session.items.push_back({stringValue(requiredMember(item, "path")),
                                     int64Value(requiredMember(item, "bytes")),
                                     stringValue(requiredMember(item, "label")),
                                     boolValue(requiredMember(item, "movedToTrash"))});
        }
        return session;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

std::string CleanupLedgerBaseline::encode() const {
    json object = {{"appVersion", appVersion},
                   {"capturedAt", ISO8601Date::format(capturedAt)},
                   {"historyEntryCount", historyEntryCount},
                   {"historyMovedBytes", historyMovedBytes},
                   {"lifetimeMovedBytes", lifetimeMovedBytes}};
    if (historyOldestDate) {
        object["historyOldestDate"] = ISO8601Date::format(*historyOldestDate);
    }
    if (firstSeenAt) {
        object["firstSeenAt"] = ISO8601Date::format(*firstSeenAt);
    }
    if (firstSeenVersion) {
        object["firstSeenVersion"] = *firstSeenVersion;
    }
    return compact(object);
}

std::optional<CleanupLedgerBaseline> CleanupLedgerBaseline::decode(std::string_view text) {
    json object = BoundedJSON::parse(text).value_or(json());
    if (!object.is_object()) {
        return std::nullopt;
    }
    try {
        CleanupLedgerBaseline baseline;
        baseline.capturedAt = ISO8601Date::fromJSON(requiredMember(object, "capturedAt"));
        baseline.appVersion = stringValue(requiredMember(object, "appVersion"));
        baseline.lifetimeMovedBytes = int64Value(requiredMember(object, "lifetimeMovedBytes"));
        baseline.historyEntryCount = int64Value(requiredMember(object, "historyEntryCount"));
        baseline.historyMovedBytes = int64Value(requiredMember(object, "historyMovedBytes"));
        if (const json* oldest = StrictJSON::optionalMember(object, "historyOldestDate")) {
            baseline.historyOldestDate = ISO8601Date::fromJSON(*oldest);
        }
        if (const json* firstSeen = StrictJSON::optionalMember(object, "firstSeenAt")) {
            baseline.firstSeenAt = ISO8601Date::fromJSON(*firstSeen);
        }
        if (const json* version = StrictJSON::optionalMember(object, "firstSeenVersion")) {
            baseline.firstSeenVersion = stringValue(*version);
        }
        return baseline;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

namespace CleanupLedgerLabel {

namespace {

// Folders under a Library folder whose children are named after their owner.
const std::array<std::string_view, 12> kOwnerRoots = {
    "Caches",      "Application Support", "Containers", "Group Containers",
    "Logs",        "HTTPStorages",        "WebKit",     "Saved Application State",
    "Preferences", "Developer",           "Cookies",    "Application Scripts",
};

// Dot folders of the home folder that many tools share.
const std::array<std::string_view, 3> kSharedDotFolders = {".cache", ".config", ".local"};

// Identifier parts that say nothing about the owner (compared in lower case).
const std::array<std::string_view, 5> kGenericBundleSuffixes = {"app", "mac", "macos", "osx",
                                                                "desktop"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& table, std::string_view text) {
    return std::find(table.begin(), table.end(), text) != table.end();
}

std::vector<std::string_view> split(std::string_view text, char separator, bool keepEmpty) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        std::string_view piece = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (keepEmpty || !piece.empty()) {
            pieces.push_back(piece);
        }
        if (end == std::string_view::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

std::mutex ownAppMutex;
std::optional<OwnApp> ownAppOverride;

const ProcessCaches::Registration forget("the ledger labels' replaced own app", [] {
    std::lock_guard lock(ownAppMutex);
    ownAppOverride.reset();
});

OwnApp ownApp() {
    {
        std::lock_guard lock(ownAppMutex);
        if (ownAppOverride) {
            return *ownAppOverride;
        }
    }
    // Read once: the bundle does not change while the program runs.
    static const OwnApp live = [] {
        return OwnApp{Bundle::infoValue("CFBundleIdentifier"),
                      Bundle::infoValue("CFBundleDisplayName"), Bundle::infoValue("CFBundleName")};
    }();
    return live;
}

}  // namespace

void setOwnAppForTesting(std::optional<OwnApp> app) {
    std::lock_guard lock(ownAppMutex);
    ownAppOverride = std::move(app);
}

bool looksLikeBundleID(std::string_view text) {
    std::vector<std::string_view> pieces = split(text, '.', true);
    if (pieces.size() < 3 || text.find(' ') != std::string_view::npos) {
        return false;
    }
    return std::none_of(pieces.begin(), pieces.end(),
                        [](std::string_view piece) { return piece.empty(); });
}

bool isTeamIdentifier(std::string_view text) {
    return text.size() == 10 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

bool isAppBundleName(std::string_view name) {
    return name.size() >= 5 && name.ends_with(".app") && !looksLikeBundleID(name);
}

bool isAppBundle(std::string_view path) {
    std::vector<std::string_view> components = split(path, '/', false);
    return !components.empty() && isAppBundleName(components.back());
}

std::string ownerName(std::string_view component, const BundleIDResolver& resolveBundleID) {
    std::string_view working = component;
    if (working.starts_with("group.")) {
        working.remove_prefix(6);
    }
    if (std::size_t dot = working.find('.'); dot != std::string_view::npos) {
        if (isTeamIdentifier(working.substr(0, dot))) {
            working.remove_prefix(dot + 1);
        }
    }
    if (!looksLikeBundleID(working)) {
        return std::string(component);
    }
    const std::string workingName(working);
    OwnApp app = ownApp();
    if (app.bundleIdentifier && *app.bundleIdentifier == workingName) {
        if (app.displayName) {
            return *app.displayName;
        }
        if (app.name) {
            return *app.name;
        }
        return workingName;
    }
    if (resolveBundleID) {
        if (std::optional<std::string> name = resolveBundleID(workingName)) {
            return *name;
        }
    }
    std::vector<std::string_view> pieces = split(working, '.', false);
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        if (!contains(kGenericBundleSuffixes, PathText::asciiLowercased(*piece))) {
            return std::string(*piece);
        }
    }
    return std::string(component);
}

std::string derive(std::string_view path, const BundleIDResolver& resolveBundleID) {
    std::vector<std::string_view> components = split(path, '/', false);
    if (!components.empty() && components.front() == "~") {
        components.erase(components.begin());
    }
    if (components.empty()) {
        return std::string(path);
    }
    for (std::string_view component : components) {
        if (isAppBundleName(component)) {
            return std::string(component.substr(0, component.size() - 4));
        }
    }
    if (components.size() >= 3 && components[0] == "Library" &&
        contains(kOwnerRoots, components[1])) {
        return ownerName(components[2], resolveBundleID);
    }
    std::string_view first = components.front();
    if (first.size() >= 2 && first.front() == '.') {
        if (contains(kSharedDotFolders, first) && components.size() >= 2) {
            return std::string(components[1]);
        }
        return std::string(first.substr(1));
    }
    return std::string(components.back());
}

}  // namespace CleanupLedgerLabel

}  // namespace vorlo
