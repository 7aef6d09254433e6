/*
 * Finds the icon for a row through a chain of fallbacks, ending in a system symbol when nothing
 * better is found. Each rowIcon overload builds a key, and cachedRowIcon runs the chain only for a
 * key it does not hold yet. Caches and tools go through icon, which tries a glyph file and then an
 * installed app; project groups try glyphs only. The glyph and app lookups keep their own maps
 * beneath the row map, so rows with different keys still share their results.
 */
#include "core/Screens/Lists/BrandIconService.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "core/Safety/CacheKind.hpp"
#include "core/Safety/ExplanationDatabase.hpp"
#include "core/Screens/Lists/BrandIconMapping.hpp"
#include "core/Utilities/InMemoryImageCaches.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace vorlo {

namespace {

constexpr std::size_t glyphCacheLimit = 256;
const char* const unknownFolderSymbol = "questionmark.folder";

// Only the first eight bytes are compared. A file that cannot be opened or is shorter than that
// makes the read fail, which gives false.
bool isPNG(const std::string& path) {
    static constexpr std::array<char, 8> signature{'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    std::array<char, 8> head{};
    std::ifstream in(path, std::ios::binary);
    return in.read(head.data(), head.size()) && head == signature;
}

}  // namespace

BrandIconService::Effects BrandIconService::Effects::live() {
    Effects effects;
    effects.glyphFile = [](const std::string& slug) -> std::optional<std::string> {
        const auto resources = Bundle::resourcesDirectory();
        // The first path that exists decides: when the one under BrandIcons is there but is no
        // PNG, the top-level one is not tried.
        for (const auto& file :
             {resources + "/BrandIcons/" + slug + ".png", resources + "/" + slug + ".png"}) {
            if (itemExists(file)) {
                // A file that is no image counts as no glyph.
                return isPNG(file) ? std::optional(file) : std::nullopt;
            }
        }
        return std::nullopt;
    };
    effects.applicationFor = [](const std::string& bundleID) -> std::optional<std::string> {
        const auto apps = Workspace::shared().urlsForApplications(bundleID);
        // When several bundles carry the identifier, the first one listed is taken.
        return apps.empty() ? std::nullopt : std::optional(apps.front());
    };
    effects.exists = itemExists;
    effects.home = StandardFolders::home();
    return effects;
}

BrandIconService::BrandIconService(Effects effects)
    : effects_(std::move(effects)),
      // The memory tools run on the main thread, as the service does.
      clearToken_(
          InMemoryImageCaches::add("the rows' brand icons", [this] { clearMemoryCache(); })) {}

BrandIconService& BrandIconService::shared() {
    static BrandIconService service;
    return service;
}

BrandRowIcon BrandIconService::rowIcon(const CacheItem& item) {
    // An item without locations gets an empty folder, which also keeps the folder lookup below
    // from running.
    const std::string folder = item.locations().empty() ? std::string() : item.bundleID();
    // Holds everything the lookup below reads. The leading "c|", "t|" or "g|" keeps caches, tools
    // and groups apart in the one row map. An item with no definition key, folder "com.a" and name
    // "A" gives "c||com.a|A".
    const std::string key =
        "c|" + item.definitionKey().value_or("") + "|" + folder + "|" + item.appName;
    return cachedRowIcon(key, [&] {
        // The item's own definition comes first, then one found by folder, then one found by app
        // name.
        auto definitionKey = item.definitionKey();
        if (!definitionKey && !folder.empty()) {
            definitionKey = ExplanationDatabase::definitionKey(folder);
        }
        if (!definitionKey) {
            definitionKey = ExplanationDatabase::definitionKey(item.appName);
        }
        return definitionKey ? icon(*definitionKey) : BrandRowIcon::symbol(unknownFolderSymbol);
    });
}

BrandRowIcon BrandIconService::rowIcon(const DevTool& tool) {
    return cachedRowIcon("t|" + tool.definitionKey(), [&] { return icon(tool.definitionKey()); });
}

BrandRowIcon BrandIconService::rowIcon(const ProjectGroup& group) {
    std::string key = "g|";
    const auto largest =
        std::max_element(group.artifacts.begin(), group.artifacts.end(),
                         // The first of equally large ones wins.
                         [](const auto& a, const auto& b) { return a.sizeBytes < b.sizeBytes; });
    if (largest != group.artifacts.end()) {
        key += largest->path;
    }
    key += "|";
    // The types stay in their given order because uncachedRowIcon takes the first one with a
    // glyph. No artifacts and types with raw values "a" and "b" give "g||a,b".
    for (std::size_t i = 0; i < group.inferredTypes.size(); ++i) {
        key += (i == 0 ? "" : ",") + std::string(rawValue(group.inferredTypes[i]));
    }
    return cachedRowIcon(key, [&] { return uncachedRowIcon(group); });
}

std::optional<std::string> BrandIconService::brandGlyph(const std::string& slug) {
    if (auto found = imageCache_.find(slug); found != imageCache_.end()) {
        return found->second;
    }
    auto file = effects_.glyphFile(slug);
    if (!file) {
        // A miss is not stored in this map, so asking for the slug again goes back to the files; a
        // row that fell back keeps its icon in the row map.
        return std::nullopt;
    }
    // A new slug arriving when 256 are held empties the whole map first. Row icons already
    // resolved keep their own copy of the path, so this costs only repeated file lookups.
    if (imageCache_.size() >= glyphCacheLimit) {
        imageCache_.clear();
    }
    imageCache_.emplace(slug, *file);
    return file;
}

BrandRowIcon BrandIconService::installedAppIcon(const std::string& bundlePath) {
    // Standardizing first lets different spellings of one path share an entry. Nothing here checks
    // that the bundle exists.
    const auto path = PathContainment::standardized(bundlePath);
    auto& entry = installedAppIconCache_["p|" + path];
    if (!entry) {
        entry = path;
    }
    return BrandRowIcon::appIcon(*entry, false);
}

// The three maps go together: a row icon holds a copy of what the lower maps gave, so emptying
// only those would leave rows with their old icons.
void BrandIconService::clearMemoryCache() {
    imageCache_.clear();
    rowIconCache_.clear();
    installedAppIconCache_.clear();
}

BrandRowIcon BrandIconService::cachedRowIcon(const std::string& key,
                                             const std::function<BrandRowIcon()>& resolve) {
    if (auto found = rowIconCache_.find(key); found != rowIconCache_.end()) {
        return found->second;
    }
    auto icon = resolve();
    rowIconCache_.emplace(key, icon);
    return icon;
}

BrandRowIcon BrandIconService::icon(const std::string& definitionKey) {
    if (auto slug = BrandIconMapping::slug(definitionKey)) {
        // A mapped slug is not enough: without a usable file for it, the search goes on to the
        // installed app.
        if (auto glyph = brandGlyph(*slug)) {
            return BrandRowIcon::glyph(*glyph);
        }
    }
    if (auto app = installedBrandAppIcon(definitionKey)) {
        return BrandRowIcon::appIcon(*app, true);
    }
    const auto kind = ExplanationDatabase::kind(definitionKey);
    return BrandRowIcon::symbol(kind ? std::string(symbolName(*kind)) : unknownFolderSymbol);
}

BrandRowIcon BrandIconService::uncachedRowIcon(const ProjectGroup& group) {
    // Picks the same artifact as the key in rowIcon does, the first of equally large ones, so the
    // two must change together.
    const auto largest =
        std::max_element(group.artifacts.begin(), group.artifacts.end(),
                         [](const auto& a, const auto& b) { return a.sizeBytes < b.sizeBytes; });
    auto glyphOf = [this](const std::optional<std::string>& slug) {
        return slug ? brandGlyph(*slug) : std::nullopt;
    };
    if (largest != group.artifacts.end()) {
        if (auto glyph = glyphOf(BrandIconMapping::slug(largest->kind))) {
            return BrandRowIcon::glyph(*glyph);
        }
        // The last part of the path, such as "build" for "/work/app/build", is tried once the
        // artifact's kind has given no glyph.
        const auto folder = std::filesystem::path(largest->path).filename().string();
        if (auto glyph = glyphOf(BrandIconMapping::slugForPathComponent(folder))) {
            return BrandRowIcon::glyph(*glyph);
        }
    }
    for (const auto type : group.inferredTypes) {
        if (auto glyph = glyphOf(BrandIconMapping::slug(type))) {
            return BrandRowIcon::glyph(*glyph);
        }
    }
    return BrandRowIcon::symbol("folder.fill");
}

std::optional<std::string> BrandIconService::installedBrandAppIcon(
    const std::string& definitionKey) {
    // A definition without an application name stops here, so its bundle identifiers are not
    // looked up either.
    const auto appName = BrandIconMapping::applicationName(definitionKey);
    if (!appName) {
        return std::nullopt;
    }
    // Four kinds of key share this map: "g|" for definitions, "b|" for bundle identifiers, "n|"
    // for app names and "p|" for paths.
    const auto key = "g|" + definitionKey;
    if (auto found = installedAppIconCache_.find(key); found != installedAppIconCache_.end()) {
        return found->second;
    }
    std::optional<std::string> app;
    for (const auto& bundleID : ExplanationDatabase::allBundleIDs(definitionKey)) {
        // The condition tests whether the assigned optional holds a path, so the first identifier
        // with an installed app ends the loop.
        if ((app = installedAppByBundleID(bundleID))) {
            break;
        }
    }
    if (!app) {
        app = installedAppByName(*appName);
    }
    // Stored even when empty, so a definition with no installed app is not searched for again
    // until the maps are cleared.
    installedAppIconCache_[key] = app;
    return app;
}

std::optional<std::string> BrandIconService::installedAppByBundleID(const std::string& bundleID) {
    if (bundleID.empty()) {
        return std::nullopt;
    }
    const auto key = "b|" + bundleID;
    if (auto found = installedAppIconCache_.find(key); found != installedAppIconCache_.end()) {
        return found->second;
    }
    auto app = effects_.applicationFor(bundleID);
    if (app) {
        app = PathContainment::standardized(*app);
    }
    installedAppIconCache_[key] = app;
    return app;
}

// Looks for "<appName>.app" directly inside three folders, the home one last, and takes the first
// that exists. Subfolders are not searched.
std::optional<std::string> BrandIconService::installedAppByName(const std::string& appName) {
    const auto key = "n|" + appName;
    if (auto found = installedAppIconCache_.find(key); found != installedAppIconCache_.end()) {
        return found->second;
    }
    std::optional<std::string> app;
    const auto bundle = appName + ".app";
    for (const auto& folder :
         {Locations::resolve("/Applications"), Locations::resolve("/System/Applications"),
          effects_.home + "/Applications"}) {
        if (effects_.exists(folder + "/" + bundle)) {
            app = folder + "/" + bundle;
            break;
        }
    }
    installedAppIconCache_[key] = app;
    return app;
}

}  // namespace vorlo
