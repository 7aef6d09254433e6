/*
 * Maps definition keys, artifact kinds, project types and folder names to icon slugs, and some
 * definition keys to an application name instead. Text inputs go through fixed tables, each built
 * on its first use and only read after that; enum inputs go through switches. An input without a
 * match gives an empty optional, which callers have to handle. Definition keys and folder names
 * use separate tables, so an entry added for one has no effect on the other: "target" leads to a
 * slug as a folder name but is in neither table of definition keys.
 */
#include "core/Screens/Lists/BrandIconMapping.hpp"

#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "core/Developer/OldToolVersionScanPolicy.hpp"
#include "core/Utilities/PathText.hpp"

namespace vorlo::BrandIconMapping {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;
// One slug and the keys that lead to it. The slug is not a key by itself: "cargo" leads to "rust"
// in the developer tools table, yet "rust" is no entry there.
struct Group {
    const char* slug;
    std::vector<const char*> keys;
};

// Keys that are their own slug, then slugs with the keys that lead to them.
Table tableOf(std::initializer_list<const char*> sameAsKey, std::initializer_list<Group> groups) {
    Table table;
    for (const char* key : sameAsKey) {
        // emplace leaves an existing entry alone, so a key listed twice keeps its first slug, and
        // a key that stands for itself wins over a group that names it again.
        table.emplace(key, key);
    }
    for (const Group& group : groups) {
        for (const char* key : group.keys) {
            table.emplace(key, group.slug);
        }
    }
    return table;
}

const Table& definitionKeyToSlug() {
    static const Table table = tableOf(
        {"cursor",   "slack",     "discord", "zoom",   "notion",    "spotify",    "whatsapp",
         "telegram", "linear",    "figma",   "loom",   "grammarly", "alfred",     "1password",
         "dropbox",  "firefox",   "brave",   "opera",  "safari",    "raycast",    "iterm2",
         "ghostty",  "datadog",   "sentry",  "sketch", "insomnia",  "sourcetree", "ollama",
         "docker",   "jetbrains", "electron"},
        {{"telegram", {"telegram-media-cache"}},
         {"figma", {"figma-agent"}},
         {"googledrive", {"google-drive"}},
         {"googlechrome", {"chrome"}},
         {"arc", {"arc-browser"}},
         {"zenbrowser", {"zen"}},
         {"warp", {"warp-terminal"}},
         {"tarnwick", {"glimbrook"}},
         {"affinitydesigner", {"affinity-designer"}},
         {"affinityphoto", {"affinity-photo"}},
         {"tower", {"tower-git"}},
         {"androidstudio", {"android-studio"}},
         {"xcode",
          {"xcode-app", "DerivedData", "archives", "xcode-archives", "xcode-device-support",
           "xcode-itunes-service"}},
         {"anthropic", {"claude-app"}},
         {"openai", {"chatgpt-app"}},
         {"perplexity", {"perplexity-updater"}},
         {"zedindustries", {"zed"}},
         {"playwright", {"ms-playwright"}},
         {"adobe", {"adobe-media-cache-files", "adobe-media-cache", "adobe-camera-raw"}},
         {"icloud",
          {"cloudkit", "cloudd", "bird", "icloud-notification-agent", "cloud-telemetry"}}});
    return table;
}

// Some keys, such as "docker" and "DerivedData", are also in the table above with the same slug.
// That table is asked first, so changing such an entry only here would have no effect.
const Table& devToolDefinitionKeyToSlug() {
    static const Table table =
        tableOf({"homebrew", "docker", "go", "terraform", "vagrant", "cursor", "jetbrains",
                 "electron", "xcode", "flutter"},
                {{"nodedotjs",
                  {"npm-cache", "npm", "pnpm-store", "pnpm", "yarn-cache", "yarn", "npm-npx-cache",
                   "npm-logs", "corepack-cache"}},
                 {"homebrew", {"homebrew-cache"}},
                 {"android", {"gradle-cache", "gradle-global-cache", "gradle"}},
                 {"swift", {"cocoapods-cache", "cocoapods-spec-repos", "cocoapods", "swiftpm"}},
                 {"rust", {"cargo"}},
                 {"openjdk", {"maven"}},
                 {"scala", {"sbt"}},
                 {"ruby", {"rubygems", "bundler"}},
                 {"php", {"composer"}},
                 {"github", {"githubactions"}},
                 {"git", {"gitworktrees", "orphaned-git-worktree"}},
                 {"zedindustries", {"zed"}},
                 {"playwright", {"ms-playwright", "playwright-unused-builds"}},
                 {"xcode",
                  {"DerivedData", "archives", "xcode-device-support", "iOS DeviceSupport",
                   "xcode-archives", "xcode-app", "xcode-docs-cache"}},
                 {"flutter", {"flutter-cache"}},
                 {"androidstudio", {"android-sdk", "android-system-images"}},
                 {"cursor",
                  {"orphaned-editor-workspace-storage", "cursor-agent-leftover",
                   "cursor-agent-install-leftovers"}},
                 {"anthropic", {"claude-code-downloads"}},
                 {"figma", {"old-figma-profiles"}},
                 {"iterm2", {"zsh"}}});
    return table;
}

const Table& definitionKeyToApplicationName() {
    // None of these keys is in either slug table. The values are application names as people see
    // them, with spaces and capitals, and not slugs.
    static const Table table{{"vscode", "Visual Studio Code"},
                             {"microsoft-teams", "Microsoft Teams"},
                             {"microsoft-word", "Microsoft Word"},
                             {"microsoft-excel", "Microsoft Excel"},
                             {"onedrive", "OneDrive"},
                             {"proxyman", "Proxyman"},
                             {"postico", "Postico"},
                             {"tableplus", "TablePlus"},
                             {"paw-rapi", "Paw"},
                             {"fork-git", "Fork"},
                             {"cleanshot", "CleanShot X"},
                             {"screenflow", "ScreenFlow"},
                             {"bartender", "Bartender 5"},
                             {"lungo", "Lungo"},
                             {"granola", "Granola"}};
    return table;
}

// Folder-name patterns (distinct, so their order changes no result).
const Table& pathPatternToSlug() {
    static const Table table =
        tableOf({"flutter", "kotlin", "swift", "terraform", "docker", "github", "vagrant",
                 "homebrew", "git"},
                {{"nodedotjs", {"node_modules", "npm", "yarn", "pnpm", "bun", "deno"}},
                 {"react",
                  {".next", "vite", "parcel", "turbo", "nx", "storybook", "eslint", "jest",
                   "vitest", "husky"}},
                 {"flutter", {".dart_tool", "pub-cache"}},
                 {"python", {"__pycache__", "uv", "ruff", "mypy"}},
                 {"rust", {"cargo", "target"}},
                 {"go", {"go-build"}},
                 {"android", {".gradle"}},
                 {"ruby", {".gem", "bundler"}},
                 {"php", {"composer"}},
                 {"swift", {"cocoapods"}},
                 {"scala", {".sbt", ".ivy2"}},
                 {"openjdk", {"maven"}}});
    return table;
}

std::optional<std::string> find(const Table& table, const std::string& key) {
    // Matches the whole key, case included: an entry "npm" does not answer for "npm-other".
    if (auto found = table.find(key); found != table.end()) {
        return found->second;
    }
    return std::nullopt;
}

// The key lower-cased first, then as written.
std::optional<std::string> findLowerFirst(const Table& table, const std::string& key) {
    // "Docker" is found here as "docker". "DerivedData" misses as "deriveddata" and is found by
    // the second lookup, because its entry has capitals. An entry with capitals can therefore be
    // reached only by its exact spelling.
    if (auto slug = find(table, PathText::asciiLowercased(key))) {
        return slug;
    }
    return find(table, key);
}

}  // namespace

std::optional<std::string> slug(const std::string& definitionKey) {
    if (auto slug = findLowerFirst(definitionKeyToSlug(), definitionKey)) {
        return slug;
    }
    if (auto slug = findLowerFirst(devToolDefinitionKeyToSlug(), definitionKey)) {
        return slug;
    }
    // Reached only when both tables miss. It goes by whether the policy recognises the key as an
    // NDK version, so such keys need no table entry for each version; the version itself is not
    // used.
    if (OldToolVersionScanPolicy::ndkVersion(definitionKey)) {
        return "androidstudio";
    }
    return std::nullopt;
}

std::optional<std::string> applicationName(const std::string& definitionKey) {
    // Every key in this table is lower case, so the order of the two lookups changes no result:
    // "VSCode" misses here and is found below as "vscode".
    if (auto name = find(definitionKeyToApplicationName(), definitionKey)) {
        return name;
    }
    return find(definitionKeyToApplicationName(), PathText::asciiLowercased(definitionKey));
}

std::optional<std::string> slug(DeletableArtifactKind kind) {
    using K = DeletableArtifactKind;
    // These slugs are chosen apart from the folder-name table and can differ from it: a Vite cache
    // gives "vite" here, while a folder named "vite" gives "react". A change to one does not carry
    // over to the other.
    switch (kind) {
        case K::nodeModules:
            return "nodedotjs";
        case K::venv:
        case K::pytestCache:
        case K::mypyCache:
        case K::toxEnvironments:
            return "python";
        case K::dotGradle:
            return "android";
        case K::target:
            return "rust";
        case K::pods:
        case K::swiftPMBuild:
            return "swift";
        case K::dartTool:
        case K::flutterBuild:
            return "flutter";
        case K::nextBuild:
            return "nextdotjs";
        case K::viteCache:
            return "vite";
        case K::turboCache:
            return "turbo";
        case K::parcelCache:
            return "react";
        case K::ruffCache:
            return "ruff";
        // The kind tells this folder from the Rust one above; by its name alone, a "target" folder
        // gives "rust".
        case K::mavenTarget:
            return "openjdk";
        case K::gradleBuild:
            return "gradle";
        case K::composerVendor:
            return "php";
        case K::bundlerVendor:
            return "ruby";
        case K::terraformPlugins:
            return "terraform";
        // Kinds without a slug end here, and so does a newly added kind until it gets its own
        // case. The default also keeps compilers from warning about the missing case.
        default:
            return std::nullopt;
    }
}

std::optional<std::string> slug(ProjectType type) {
    switch (type) {
        case ProjectType::node:
            return "nodedotjs";
        case ProjectType::rust:
            return "rust";
        case ProjectType::flutter:
            return "flutter";
        // An Xcode project gets the language's slug, whereas the definition key "xcode" gives
        // "xcode".
        case ProjectType::xcode:
            return "swift";
        case ProjectType::python:
            return "python";
        case ProjectType::androidGradle:
            return "android";
        default:
            return std::nullopt;
    }
}

// Takes a single folder name and not a path: "node_modules" gives "nodedotjs", but
// "app/node_modules" matches nothing. Since the name is lower-cased and looked up once, a pattern
// added with a capital letter would never be found.
std::optional<std::string> slugForPathComponent(const std::string& folderName) {
    // Every pattern is written in lower case.
    return find(pathPatternToSlug(), PathText::asciiLowercased(folderName));
}

}  // namespace vorlo::BrandIconMapping
