/*
 * One fixed table ties each build, cache or dependency folder to the files that show a matching
 * project around it, and to the way of getting the folder back. The table is built on first use;
 * the lookups by kind, by folder name and the plain set of names are derived from it once and
 * kept, so a changed row reaches them all. To admit a path, its last component picks the candidate
 * rules, the rest of the rule's folder must match, and the root left over must hold a marker.
 * `refusesArtifactDeletion` asks only whether the folder holds something that forbids removing it.
 */
#include "core/Developer/ProjectArtifactCatalog.hpp"
#include "core/Utilities/DirectoryListingMemo.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/FileExistence.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace vorlo {

namespace {

using Kind = DeletableArtifactKind;
using Type = ProjectType;
using Strings = std::vector<std::string>;
using PathText::asciiLowercased;
using PathText::lastComponent;

// `{root}` stays in the text as a placeholder: "cargo build" is stored as "cd {root} && cargo
// build". The `&&` keeps the tail from running in the wrong folder when the `cd` fails.
ReinstallInstruction command(const std::string& tail) {
    return ReinstallInstruction::makeCommand("cd {root} && " + tail);
}

ReinstallInstruction guidance(std::string sentence) {
    return ReinstallInstruction::makeGuidance(std::move(sentence));
}

// The struct is filled by position, so the order below must follow its fields. `refuseWhenPresent`
// comes last as a parameter, where it can be left out, but goes in before `reinstall`. The
// neighbouring lists share one type, so two swapped lists would compile without complaint.
ProjectArtifactRule rule(Kind kind, Type type, std::string folder, Strings rootMarkers,
                         Strings extensions, Strings lockfiles, Strings rebuildMarkers,
                         ReinstallInstruction reinstall, SafetyLevel level,
                         Strings refuseWhenPresent = {}) {
    return ProjectArtifactRule{kind,
                               type,
                               std::move(folder),
                               std::move(rootMarkers),
                               std::move(extensions),
                               std::move(lockfiles),
                               std::move(rebuildMarkers),
                               std::move(refuseWhenPresent),
                               std::move(reinstall),
                               level};
}

std::vector<ProjectArtifactRule> buildRules() {
    const auto npm = ReinstallInstruction::makeNodePackageManager();
    const auto pods = ReinstallInstruction::makeCocoaPods();
    const auto safe = SafetyLevel::safe;
    const auto medium = SafetyLevel::medium;
    const Strings packageJSON = {"package.json"};
    // The rows for ".nuxt" and ".output" ask for one of these, so a "package.json" alone does not
    // make such a folder an artefact.
    const Strings nuxtConfigs = {"nuxt.config.ts", "nuxt.config.js", "nuxt.config.mjs",
                                 "nuxt.config.cjs"};
    // Marker lists are alternatives: one of the files in the root is enough for `matchesRoot`.
    const Strings python = {"requirements.txt", "pyproject.toml"};
    const Strings gradleAll = {"build.gradle", "build.gradle.kts", "settings.gradle",
                               "settings.gradle.kts"};
    // Narrower than `gradleAll`: a root with only "settings.gradle" matches the row for ".gradle"
    // but not the one for "build".
    const Strings gradleBuild = {"build.gradle", "build.gradle.kts"};
    // Extensions are written without the dot, because `matchesRoot` compares what follows the last
    // dot. They serve projects whose marker file has a free name, such as "App.csproj".
    const Strings dotnet = {"csproj", "fsproj", "vbproj", "sln"};
    const Strings zig = {"build.zig"};
    // A marker may be a path below the root, not just a name in it.
    const Strings unity = {"ProjectSettings/ProjectVersion.txt"};
    const std::string venvAdvice =
        "Use your usual steps to recreate the Python environment for this folder.";
    const std::string gradleAdvice =
        "Run your usual project build so Android or Java tools fetch what they need again.";

    // Root markers are spelled from the project root, but lockfiles and rebuild markers from the
    // folder that directly holds the artefact. For "node_modules/.vite" that is "node_modules",
    // hence "../package.json". Several rows may share a folder name ("target" serves Rust, Maven
    // and sbt), so a name alone does not settle the project type. The names that block
    // ".terraform" are looked for inside it: Terraform keeps backend state and the chosen
    // workspace there, which a plain `terraform init` does not restore.
    return {
        rule(Kind::nodeModules, Type::node, "node_modules", packageJSON, {},
             {"package-lock.json", "npm-shrinkwrap.json", "yarn.lock", "pnpm-lock.yaml"},
             packageJSON, npm, safe),
        rule(Kind::nextBuild, Type::node, ".next", packageJSON, {}, {}, packageJSON, npm, safe),
        rule(Kind::nuxtBuild, Type::node, ".nuxt", nuxtConfigs, {}, {}, packageJSON, npm, safe),
        rule(Kind::nuxtOutput, Type::node, ".output", nuxtConfigs, {}, {}, packageJSON, npm, safe),
        rule(Kind::svelteKitBuild, Type::node, ".svelte-kit", packageJSON, {}, {}, packageJSON, npm,
             safe),
        rule(Kind::astroBuild, Type::node, ".astro", packageJSON, {}, {}, packageJSON, npm, safe),
        rule(Kind::angularCache, Type::node, ".angular", packageJSON, {}, {}, packageJSON, npm,
             safe),
        rule(Kind::turboCache, Type::node, ".turbo", packageJSON, {}, {}, packageJSON, npm, safe),
        rule(Kind::parcelCache, Type::node, ".parcel-cache", packageJSON, {}, {}, packageJSON, npm,
             safe),
        rule(Kind::viteCache, Type::node, "node_modules/.vite", packageJSON, {}, {},
             {"../package.json"}, npm, safe),
        rule(Kind::target, Type::rust, "target", {"Cargo.toml"}, {}, {}, {"Cargo.toml"},
             command("cargo build"), safe),
        rule(Kind::venv, Type::python, "venv", python, {}, {}, python, guidance(venvAdvice), safe),
        rule(Kind::venv, Type::python, ".venv", python, {}, {}, python, guidance(venvAdvice), safe),
        rule(Kind::pytestCache, Type::python, ".pytest_cache", python, {}, {}, {},
             guidance("Recreated automatically the next time you run your tests."), safe),
        rule(Kind::mypyCache, Type::python, ".mypy_cache", python, {}, {}, {},
             guidance("Recreated automatically the next time you run mypy."), safe),
        rule(Kind::ruffCache, Type::python, ".ruff_cache", python, {}, {}, {},
             guidance("Recreated automatically the next time you run ruff."), safe),
        rule(Kind::toxEnvironments, Type::python, ".tox", {"tox.ini"}, {}, {}, {}, command("tox"),
             safe),
        rule(Kind::dartTool, Type::flutter, ".dart_tool", {"pubspec.yaml"}, {}, {"pubspec.lock"},
             {"pubspec.yaml"}, command("flutter pub get"), safe),
        rule(Kind::flutterBuild, Type::flutter, "build", {"pubspec.yaml"}, {}, {"pubspec.lock"},
             {"pubspec.yaml"}, command("flutter pub get"), safe),
        rule(Kind::dotGradle, Type::androidGradle, ".gradle", gradleAll, {}, {}, gradleAll,
             guidance(gradleAdvice), safe),
        rule(Kind::dotGradle, Type::androidGradle, "android/.gradle",
             {"android/build.gradle", "android/build.gradle.kts"}, {}, {}, gradleAll,
             guidance(gradleAdvice), safe),
        rule(Kind::pods, Type::xcode, "Pods", {"Podfile"}, {}, {"Podfile.lock"}, {}, pods, safe),
        rule(Kind::pods, Type::xcode, "ios/Pods", {"ios/Podfile"}, {}, {"Podfile.lock"}, {}, pods,
             safe),
        rule(Kind::swiftPMBuild, Type::swiftPackage, ".build", {"Package.swift"}, {}, {},
             {"Package.swift"}, command("swift build"), safe),
        rule(Kind::elixirBuild, Type::elixir, "_build", {"mix.exs"}, {}, {}, {"mix.exs"},
             command("mix compile"), safe),
        rule(Kind::elixirDeps, Type::elixir, "deps", {"mix.exs"}, {}, {"mix.lock"}, {"mix.exs"},
             command("mix deps.get"), safe),
        rule(Kind::mavenTarget, Type::maven, "target", {"pom.xml"}, {}, {}, {"pom.xml"},
             command("mvn package"), safe),
        rule(Kind::gradleBuild, Type::gradleJVM, "build", gradleBuild, {}, {}, gradleBuild,
             command("./gradlew build"), safe),
        rule(Kind::sbtTarget, Type::sbt, "target", {"build.sbt"}, {}, {}, {"build.sbt"},
             command("sbt compile"), safe),
        rule(Kind::sbtTarget, Type::sbt, "project/target", {"build.sbt"}, {}, {}, {"../build.sbt"},
             command("sbt compile"), safe),
        rule(Kind::dotnetBin, Type::dotnet, "bin", {}, dotnet, {}, {}, command("dotnet build"),
             safe),
        rule(Kind::dotnetObj, Type::dotnet, "obj", {}, dotnet, {}, {}, command("dotnet build"),
             safe),
        rule(Kind::composerVendor, Type::composer, "vendor", {"composer.json"}, {},
             {"composer.lock"}, {"composer.json"}, command("composer install"), safe),
        rule(Kind::bundlerVendor, Type::bundler, "vendor/bundle", {"Gemfile"}, {},
             {"../Gemfile.lock"}, {"../Gemfile"}, command("bundle install"), safe),
        rule(Kind::stackWork, Type::haskellStack, ".stack-work", {"stack.yaml"}, {}, {},
             {"stack.yaml"}, command("stack build"), safe),
        rule(Kind::cabalDist, Type::haskellCabal, "dist-newstyle", {}, {"cabal"}, {}, {},
             command("cabal build"), safe),
        rule(Kind::zigCache, Type::zig, ".zig-cache", zig, {}, {}, zig, command("zig build"), safe),
        rule(Kind::zigCache, Type::zig, "zig-cache", zig, {}, {}, zig, command("zig build"), safe),
        rule(Kind::zigOut, Type::zig, "zig-out", zig, {}, {}, zig, command("zig build"), safe),
        rule(Kind::duneBuild, Type::ocamlDune, "_build", {"dune-project"}, {}, {}, {"dune-project"},
             command("dune build"), safe),
        rule(Kind::cmakeBuild, Type::cmake, "build", {"CMakeLists.txt"}, {}, {}, {"CMakeLists.txt"},
             guidance("Re-run your usual CMake configure and build steps."), safe),
        rule(Kind::terraformPlugins, Type::terraform, ".terraform", {}, {"tf"}, {}, {},
             command("terraform init"), medium,
             {"terraform.tfstate", "terraform.tfstate.backup", "environment"}),
        rule(Kind::godotCache, Type::godot, ".godot", {"project.godot"}, {}, {}, {"project.godot"},
             guidance("Rebuilt automatically the next time you open the project in Godot."), safe),
        rule(Kind::unityLibrary, Type::unity, "Library", unity, {}, {}, unity,
             guidance("Unity reimports the project the next time you open it. On a large project "
                      "this can take a long time."),
             medium),
        rule(Kind::unityTemp, Type::unity, "Temp", unity, {}, {}, {},
             guidance("Recreated automatically the next time you open the project in Unity."),
             medium),
        rule(Kind::unrealIntermediate, Type::unreal, "Intermediate", {}, {"uproject"}, {}, {},
             guidance("Regenerated the next time you build the project in Unreal."), medium),
        rule(Kind::unrealDerivedData, Type::unreal, "DerivedDataCache", {}, {"uproject"}, {}, {},
             guidance("Unreal rebuilds this cache on the next build. Expect a long first build, "
                      "including shader compilation."),
             medium),
    };
}

}  // namespace

// One named marker or one file with a wanted extension suffices; a rule with neither list matches
// no root. The folder is listed only when the named markers have failed and the rule has
// extensions.
bool ProjectArtifactRule::matchesRoot(const std::string& root) const {
    // A marker the walk's listing of the root lacks is not looked for.
    for (const auto& marker : rootMarkers) {
        if (DirectoryListingMemo::leadsToItem(root, marker)) {
            return true;
        }
    }
    if (rootMarkerExtensions.empty()) {
        return false;
    }
    std::set<std::string> wanted;
    for (const auto& extension : rootMarkerExtensions) {
        // Lower-cased here and again for each name below, so "Game.UPROJECT" matches "uproject".
        wanted.insert(asciiLowercased(extension));
    }
    std::error_code ec;
    // With the error code, a root that is missing or cannot be read gives false instead of an
    // exception. An error later in the listing also ends in false, unless a match was found before
    // it.
    fs::directory_iterator it(root, ec);
    if (ec) {
        return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            return false;
        }
        const std::string name = it->path().filename().string();
        // Hidden files do not count as markers, so ".old.tf" does not turn a folder into a
        // Terraform project.
        if (name.empty() || name[0] == '.') {
            continue;
        }
        // The path extension: what follows the last "." of a name that does
        // not begin with it.
        auto dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0) {
            continue;
        }
        // Only the last extension is compared: "My.App.csproj" gives "csproj", while
        // "main.tf.json" gives "json" and does not match "tf".
        if (wanted.count(asciiLowercased(name.substr(dot + 1))) > 0) {
            return true;
        }
    }
    return false;
}

// The names are looked for inside the artefact, not in the project root, and one is enough. A rule
// with an empty list refuses nothing.
bool ProjectArtifactRule::refusesArtifact(const std::string& artifact) const {
    for (const auto& name : refuseWhenPresent) {
        if (targetExists(artifact + "/" + name)) {
            return true;
        }
    }
    return false;
}

namespace ProjectArtifactCatalog {

const std::vector<ProjectArtifactRule>& rules() {
    // A local static is built once, on the first call, even when several threads arrive together.
    // The reference handed out therefore stays valid until the program ends, and callers need no
    // copy.
    static const std::vector<ProjectArtifactRule> table = buildRules();
    return table;
}

const std::vector<ProjectArtifactRule>& rules(DeletableArtifactKind kind) {
    // The groups hold copies of the rows, in table order. A kind can have more than one: `venv`
    // has "venv" and ".venv", `pods` has "Pods" and "ios/Pods".
    static const std::map<DeletableArtifactKind, std::vector<ProjectArtifactRule>> byKind = [] {
        std::map<DeletableArtifactKind, std::vector<ProjectArtifactRule>> map;
        for (const auto& r : rules()) {
            map[r.kind].push_back(r);
        }
        return map;
    }();
    static const std::vector<ProjectArtifactRule> none;
    auto it = byKind.find(kind);
    // A kind without rows gets the shared empty list, so the caller always receives a valid
    // reference and can loop over it without a check.
    return it == byKind.end() ? none : it->second;
}

const std::map<std::string, std::vector<ProjectArtifactRule>>& rulesByFolderName() {
    static const std::map<std::string, std::vector<ProjectArtifactRule>> byName = [] {
        std::map<std::string, std::vector<ProjectArtifactRule>> map;
        for (const auto& r : rules()) {
            // The key is only the last piece: "ios/Pods" is filed under "Pods" and "vendor/bundle"
            // under "bundle". Whoever looks up by name must still compare the whole of `folder`,
            // as `isAdmittedArtifactPath` does.
            map[lastComponent(r.folder)].push_back(r);
        }
        return map;
    }();
    return byName;
}

// Rows that share a last piece collapse into one name. `ProjectActivityPolicy::isNeverEdited`
// passes over the names here that begin with a dot without any marker check, so a new dotted row
// also widens what the activity walk skips.
const std::set<std::string>& artifactFolderNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> set;
        for (const auto& r : rules()) {
            set.insert(lastComponent(r.folder));
        }
        return set;
    }();
    return names;
}

namespace {

// The lookup is exact and heeds case: "Build" finds no rule although "build" has three.
const std::vector<ProjectArtifactRule>& rulesNamed(const std::string& folderName) {
    static const std::vector<ProjectArtifactRule> none;
    const auto& byName = rulesByFolderName();
    auto it = byName.find(folderName);
    return it == byName.end() ? none : it->second;
}

}  // namespace

// Take the home "/home/al" and the path "/home/al/app/project/target". The name "target" yields
// four rules. The three whose folder is just "target" take "/home/al/app/project" as the root,
// while "project/target" takes "/home/al/app" and admits the path when "build.sbt" lies there. One
// matching rule is enough.
bool isAdmittedArtifactPath(const std::string& path, const std::string& home) {
    if (!PathContainment::isSameOrInside(path, home)) {
        return false;
    }
    for (const auto& rule : rulesNamed(PathText::lastComponent(path))) {
        // The slash in front forces a match on whole components: "/home/al/myvendor/bundle" does
        // not end with "/vendor/bundle".
        if (!PathText::endsWith(path, "/" + rule.folder)) {
            continue;
        }
        const auto depth = PathText::components(rule.folder).size();
        std::string root = path;
        // Removes one component for each piece of the rule's folder. The suffix test above
        // guarantees a slash for each step, so `rfind` cannot come back empty; a slash at position
        // 0 means the root is "/".
        for (std::size_t i = 0; i < depth; ++i) {
            auto slash = root.rfind('/');
            root = slash == 0 ? "/" : root.substr(0, slash);
        }
        // A project root must lie strictly inside the home folder: one stray
        // marker file in the home folder must not admit ~/build or ~/bin.
        if (!PathContainment::isInside(root, home)) {
            continue;
        }
        // The markers are tested first, so the artefact is searched for blocking names only once
        // the root has matched. A refusal drops this rule alone, and the loop goes on with the
        // others of the same name.
        if (rule.matchesRoot(root) && !rule.refusesArtifact(path)) {
            return true;
        }
    }
    return false;
}

// Goes by the last component alone and checks neither the home folder, the parent folders nor the
// markers, so a ".terraform" with a state file is refused wherever it lies. False means only that
// no rule objects; whether the path is an artefact at all is for `isAdmittedArtifactPath` to say.
bool refusesArtifactDeletion(const std::string& path) {
    for (const auto& rule : rulesNamed(PathText::lastComponent(path))) {
        if (rule.refusesArtifact(path)) {
            return true;
        }
    }
    return false;
}

}  // namespace ProjectArtifactCatalog

}  // namespace vorlo

// Equal rules must give equal hashes, so nothing may be hashed here that equality ignores. Leaving
// a field out would merely cause more collisions.
std::size_t std::hash<vorlo::ProjectArtifactRule>::operator()(
    const vorlo::ProjectArtifactRule& rule) const noexcept {
    std::size_t seed = 0;
    // The seed's own shifted bits enter each step, so the same values in another order usually
    // give another result.
    auto combine = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    };
    auto combineList = [&](const std::vector<std::string>& list) {
        for (const auto& item : list) {
            combine(std::hash<std::string>{}(item));
        }
        // The size marks where a list ends. Without it, "a" as a root marker followed by an empty
        // list would hash like an empty list followed by "a"; with it the steps are a, 1, 0
        // against 0, a, 1.
        combine(list.size());
    };
    combine(std::hash<std::string_view>{}(vorlo::rawValue(rule.kind)));
    combine(std::hash<std::string_view>{}(vorlo::rawValue(rule.projectType)));
    combine(std::hash<std::string>{}(rule.folder));
    combineList(rule.rootMarkers);
    combineList(rule.rootMarkerExtensions);
    combineList(rule.lockfiles);
    combineList(rule.rebuildMarkers);
    combineList(rule.refuseWhenPresent);
    combine(std::hash<vorlo::ReinstallInstruction>{}(rule.reinstall));
    combine(std::hash<std::string_view>{}(vorlo::rawValue(rule.level)));
    return seed;
}
