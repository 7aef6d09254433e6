/*
 * Gives a folder a fixed verdict of safe or medium from its path and name, or none when no rule
 * applies. The path rules run first, when a path is given, and the first match wins, so their
 * order is part of the result. The name rules follow, working from the three lists, which are
 * lowercased once and kept. The scanner-specific path rules come from the gate and are skipped
 * when it has none.
 */
#include "core/Safety/SafetyTierList.hpp"

#include <algorithm>
#include <unordered_set>

#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/DeletionSafetyRules.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo::SafetyTierList {

namespace {

using PathText::asciiLowercased;
using PathText::beginsWith;
using PathText::endsWith;

// Lookups must lowercase their key in the same way, or mixed-case names such as DerivedData are
// missed.
std::unordered_set<std::string> lowercasedSet(const std::vector<std::string>& names) {
    std::unordered_set<std::string> result;
    for (const auto& name : names) {
        result.insert(asciiLowercased(name));
    }
    return result;
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// A cache below an app's folder in ".../Library/Application Support/<app>/",
// as the cache scanner recognises them (Chromium layouts included).
bool isApplicationSupportChromiumCache(const std::string& standardizedPath,
                                       const DeletionSafetyPolicy::FeatureRules& rules) {
    // Splits the path at slashes and drops empty pieces, so a leading or doubled slash adds no
    // component.
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start < standardizedPath.size()) {
        auto end = standardizedPath.find('/', start);
        if (end == std::string::npos) {
            end = standardizedPath.size();
        }
        if (end > start) {
            components.push_back(standardizedPath.substr(start, end - start));
        }
        start = end + 1;
    }
    // The first Library and Application Support pair decides, and the comparison is
    // case-sensitive, so the path must arrive with its original case.
    for (std::size_t i = 0; i + 1 < components.size(); ++i) {
        if (components[i] != "Library" || components[i + 1] != "Application Support") {
            continue;
        }
        std::size_t appIndex = i + 2;
        if (appIndex + 1 >= components.size()) {
            return false;  // no app folder, or nothing below it
        }
        // For /Users/me/Library/Application Support/Foo/Cache the pair is at index 2 and the app
        // at index 4, so appRoot ends in Foo and rest holds just Cache.
        std::string appRoot;
        for (std::size_t k = 0; k <= appIndex; ++k) {
            appRoot += "/" + components[k];
        }
        std::vector<std::string> rest(
            components.begin() + static_cast<std::ptrdiff_t>(appIndex) + 1, components.end());
        return rules.isApplicationSupportCache(rest, appRoot);
    }
    return false;
}

// Compared with lowercased text, so each entry must be lowercase. Without a closing slash an entry
// matches the folder itself as well as what lies in it.
constexpr const char* kSafePathParts[] = {
    "/gpucache",      "/shadercache",         "/code cache",
    "/cacheddata",    "/component_crx_cache", "/crashpad/completed",
    "/linkthumbnail", "/chatmedia",           "/appinstallationbinarydeltas",
};

}  // namespace

const std::vector<std::string>& definitelySafe() {
    static const std::vector<std::string> names = {
        "node_modules",
        "DerivedData",
        ".next",
        ".nuxt",
        ".turbo",
        ".parcel-cache",
        "__pycache__",
        ".gradle",
        "target",
        "build",
        "dist",
        "out",
        ".cache",
        "venv",
        ".venv",
        "_cacache",
        "_npx",
        "_logs",
        "GPUCache",
        "ShaderCache",
        "CachedData",
        "Code Cache",
        "DawnWebGPUCache",
        "component_crx_cache",
        "DocumentationCache",
        "LinkThumbnail",
        "ChatMedia",
        "AppInstallationBinaryDeltas",
        "corepack",
        "Homebrew",
        "yarn",
        "pnpm",
        "pip",
        "cocoapods",
        "Pods",
        ".dart_tool",
    };
    return names;
}

// Compared as beginnings of the folder name, so one entry also covers longer identifiers:
// com.google.Chrome covers com.google.Chrome.helper.
const std::vector<std::string>& definitelySafeBundlePrefixes() {
    static const std::vector<std::string> prefixes = {
        "com.google.Chrome",
        "org.mozilla.firefox",
        "com.brave.Browser",
        "company.thebrowser.Browser",
        "com.spotify.client",
        "com.tinyspeck.slackmacgap",
        "com.figma.desktop",
        "us.zoom.xos",
        "com.microsoft.VSCode",
        "com.todesktop",
        "com.raycast.macos",
        "com.runningwithcrayons.Alfred",
        "com.hnc.Discord",
        "net.whatsapp.WhatsApp",
        "ru.keepcoder.Telegram",
        "notion.id",
        "com.linear",
        "com.loom.desktop",
        "com.grammarly",
        "com.ollama.ollama",
        "com.microsoft.teams",
    };
    return prefixes;
}

// Compared with the whole folder name, unlike the prefixes above, so a longer identifier needs its
// own entry.
const std::vector<std::string>& checkFirst() {
    static const std::vector<std::string> identifiers = {
        "com.apple.Spotlight",    "com.apple.mail",         "com.apple.Photos",
        "com.apple.Music",        "com.apple.Maps",         "com.apple.GeoServices",
        "com.dropbox.client2",    "com.google.GoogleDrive", "com.google.drivefs",
        "com.microsoft.OneDrive", "com.apple.cloudd",       "com.1password.1password",
        "com.apple.icloud",
    };
    return identifiers;
}

std::optional<SafetyLevel> evaluate(const std::string& folderName,
                                    const std::optional<std::string>& path,
                                    const DeletionGate& gate) {
    // Built on the first call and shared by later ones; initialisation of function-local statics
    // is thread-safe.
    static const std::unordered_set<std::string> safeNames = lowercasedSet(definitelySafe());
    static const std::vector<std::string> safePrefixes = [] {
        std::vector<std::string> result;
        for (const auto& prefix : definitelySafeBundlePrefixes()) {
            result.push_back(asciiLowercased(prefix));
        }
        return result;
    }();
    static const std::unordered_set<std::string> checkFirstNames = lowercasedSet(checkFirst());

    if (path) {
        std::string standardized = PathContainment::standardized(*path);
        // The lowercased copy serves the text searches, while the rules from the gate get the path
        // in its original case.
        std::string text = asciiLowercased(standardized);
        // Must come before the safe parts: a path ending in /Service Worker/Code Cache would
        // otherwise match "/code cache" and be called safe. It also ends the evaluation, so the
        // folder name cannot give a verdict either.
        if (contains(text, "/service worker/")) {
            return std::nullopt;
        }
        for (const char* part : kSafePathParts) {
            if (contains(text, part)) {
                return SafetyLevel::safe;
            }
        }
        // The cache scanner's and the agent areas' answers, as composed; none
        // without them.
        const auto& rules = gate.featureRules();
        if (rules && isApplicationSupportChromiumCache(standardized, *rules)) {
            return SafetyLevel::safe;
        }
        // From here the path rules answer medium. They stand before the name rules, so a folder
        // called build inside such a place is medium, not safe.
        if (contains(text, "/spotlight/") || contains(text, "com.apple.spotlight")) {
            return SafetyLevel::medium;
        }
        // Both parts must occur, so a framework folder without a versions level is left to the
        // later rules.
        if (contains(text, ".app/contents/frameworks/") && contains(text, "/versions/")) {
            return SafetyLevel::medium;
        }
        if (contains(text, "/.cursor/projects/")) {
            return SafetyLevel::medium;
        }
        if (rules && rules->looksLikeAgentWorktree(standardized, StandardFolders::home())) {
            return SafetyLevel::medium;
        }
    }

    // The name rules apply when there is no path or when no path rule has answered.
    std::string name = asciiLowercased(folderName);
    if (name == "stale-browser-framework") {
        return SafetyLevel::medium;
    }
    // A suffix test, because the part before it varies with the app.
    if (endsWith(name, ".shipit")) {
        return SafetyLevel::safe;
    }
    if (safeNames.count(name) > 0) {
        return SafetyLevel::safe;
    }
    if (std::any_of(safePrefixes.begin(), safePrefixes.end(),
                    [&](const std::string& prefix) { return beginsWith(name, prefix); })) {
        return SafetyLevel::safe;
    }
    // Reached only after the safe names and prefixes, so a name matching both kinds of list would
    // be safe.
    if (checkFirstNames.count(name) > 0) {
        return SafetyLevel::medium;
    }
    // No verdict is not the same as unknown: it tells the caller that these rules have nothing to
    // say.
    return std::nullopt;
}

}  // namespace vorlo::SafetyTierList
