/*
 * Turns the project and artefact enums into their stored texts, keys and labels and back, and sums
 * and hashes the artefact records. Two constant tables hold the texts: going from an enum value to
 * its text indexes a table by the enumerator's position, while going from a text to its value
 * scans for an exact match. Labels that get translated pass through the bundle's string table on
 * each call; the raw texts never do. The hashes build on those raw texts, and a group's hash folds
 * in the hash of each of its artefacts.
 */
#include "core/Developer/ProjectModels.hpp"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/DirectoryListingMemo.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

// The views point at string literals, so they stay valid for the whole run and can be handed out
// without a copy.
struct KindMetadata {
    DeletableArtifactKind kind;
    // Must be unique, as the reverse lookup stops at the first match: the Rust kind holds
    // "target", so Maven and sbt use "maven-target" and "sbt-target".
    std::string_view raw;
    // Often differs from the raw text: `dotGradle` has raw ".gradle" but key "gradle-cache".
    std::string_view explanationKey;
    // Doubles as the translation key, so rewording it also changes which translation is looked up.
    std::string_view rowTag;
};

// In declaration order, so a kind's entry sits at its own index.
constexpr std::array<KindMetadata, 42> kindTable = {{
    {DeletableArtifactKind::nodeModules, "node_modules", "node_modules", "Dependencies"},
    {DeletableArtifactKind::venv, "venv", "venv", "Python env"},
    {DeletableArtifactKind::dotGradle, ".gradle", "gradle-cache", "Gradle"},
    {DeletableArtifactKind::target, "target", "target", "Rust build"},
    {DeletableArtifactKind::pods, "Pods", "Pods", "Pods"},
    {DeletableArtifactKind::dartTool, ".dart_tool", "dart-tool", "Dart tool cache"},
    {DeletableArtifactKind::flutterBuild, "flutter-build", "flutter-cache", "Flutter build"},
    {DeletableArtifactKind::elixirBuild, "_build", "elixir-build", "Elixir build"},
    {DeletableArtifactKind::elixirDeps, "deps", "elixir-deps", "Elixir deps"},
    {DeletableArtifactKind::nextBuild, ".next", "next-build", "Next.js build"},
    {DeletableArtifactKind::nuxtBuild, ".nuxt", "nuxt-build", "Nuxt build"},
    {DeletableArtifactKind::nuxtOutput, ".output", "nuxt-output", "Nuxt output"},
    {DeletableArtifactKind::svelteKitBuild, ".svelte-kit", "sveltekit-build", "SvelteKit build"},
    {DeletableArtifactKind::astroBuild, ".astro", "astro-build", "Astro build"},
    {DeletableArtifactKind::angularCache, ".angular", "angular-cache", "Angular cache"},
    {DeletableArtifactKind::turboCache, ".turbo", "turbo-cache", "Turborepo cache"},
    {DeletableArtifactKind::parcelCache, ".parcel-cache", "parcel-cache", "Parcel cache"},
    {DeletableArtifactKind::viteCache, ".vite", "vite-cache", "Vite cache"},
    {DeletableArtifactKind::pytestCache, ".pytest_cache", "pytest-cache", "pytest cache"},
    {DeletableArtifactKind::mypyCache, ".mypy_cache", "mypy-cache", "mypy cache"},
    {DeletableArtifactKind::ruffCache, ".ruff_cache", "ruff-cache", "ruff cache"},
    {DeletableArtifactKind::toxEnvironments, ".tox", "tox-environments", "tox envs"},
    {DeletableArtifactKind::swiftPMBuild, ".build", "swiftpm-build", "Swift build"},
    {DeletableArtifactKind::mavenTarget, "maven-target", "maven-target", "Maven build"},
    {DeletableArtifactKind::gradleBuild, "gradle-build", "gradle-build", "Gradle build"},
    {DeletableArtifactKind::sbtTarget, "sbt-target", "sbt-target", "sbt build"},
    {DeletableArtifactKind::dotnetBin, "bin", "dotnet-bin", ".NET build"},
    {DeletableArtifactKind::dotnetObj, "obj", "dotnet-obj", ".NET intermediate"},
    {DeletableArtifactKind::composerVendor, "vendor", "composer-vendor", "PHP packages"},
    {DeletableArtifactKind::bundlerVendor, "bundler-vendor", "bundler-vendor", "Ruby gems"},
    {DeletableArtifactKind::stackWork, ".stack-work", "stack-work", "Stack build"},
    {DeletableArtifactKind::cabalDist, "dist-newstyle", "cabal-dist", "Cabal build"},
    {DeletableArtifactKind::zigCache, "zig-cache", "zig-cache", "Zig cache"},
    {DeletableArtifactKind::zigOut, "zig-out", "zig-out", "Zig output"},
    {DeletableArtifactKind::duneBuild, "dune-build", "dune-build", "Dune build"},
    {DeletableArtifactKind::cmakeBuild, "cmake-build", "cmake-build", "CMake build"},
    {DeletableArtifactKind::terraformPlugins, ".terraform", "terraform-plugins",
     "Terraform plugins"},
    {DeletableArtifactKind::godotCache, ".godot", "godot-cache", "Godot cache"},
    {DeletableArtifactKind::unityLibrary, "unity-library", "unity-library", "Unity Library"},
    {DeletableArtifactKind::unityTemp, "unity-temp", "unity-temp", "Unity temp"},
    {DeletableArtifactKind::unrealIntermediate, "unreal-intermediate", "unreal-intermediate",
     "Unreal intermediate"},
    {DeletableArtifactKind::unrealDerivedData, "unreal-derived-data", "unreal-derived-data",
     "Unreal cache"},
}};

// Indexes without a bounds check, so a new enumerator needs its row at the same position and a
// larger array size. `venv` is 1 and reads the second row; a row out of place would give another
// kind's texts without any error.
const KindMetadata& metadata(DeletableArtifactKind kind) {
    return kindTable[static_cast<std::size_t>(kind)];
}

struct TypeEntry {
    ProjectType type;
    std::string_view raw;
    std::string_view displayName;
};

// Rows follow the declaration order of `ProjectType`, because `rawValue` and `displayName` use the
// enum value as the index: `xcode` is 3 and reads the fourth row.
constexpr std::array<TypeEntry, 23> typeTable = {{
    {ProjectType::node, "node", "Node"},
    {ProjectType::rust, "rust", "Rust"},
    {ProjectType::flutter, "flutter", "Flutter"},
    {ProjectType::xcode, "xcode", "Xcode"},
    {ProjectType::python, "python", "Python"},
    {ProjectType::androidGradle, "androidGradle", "Android"},
    {ProjectType::elixir, "elixir", "Elixir"},
    {ProjectType::swiftPackage, "swiftPackage", "Swift Package"},
    {ProjectType::maven, "maven", "Maven"},
    {ProjectType::gradleJVM, "gradleJVM", "Gradle"},
    {ProjectType::sbt, "sbt", "sbt"},
    {ProjectType::dotnet, "dotnet", ".NET"},
    {ProjectType::composer, "composer", "PHP"},
    {ProjectType::bundler, "bundler", "Ruby"},
    {ProjectType::haskellStack, "haskellStack", "Haskell (Stack)"},
    {ProjectType::haskellCabal, "haskellCabal", "Haskell (Cabal)"},
    {ProjectType::zig, "zig", "Zig"},
    {ProjectType::ocamlDune, "ocamlDune", "OCaml"},
    {ProjectType::cmake, "cmake", "CMake"},
    {ProjectType::terraform, "terraform", "Terraform"},
    {ProjectType::godot, "godot", "Godot"},
    {ProjectType::unity, "unity", "Unity"},
    {ProjectType::unreal, "unreal", "Unreal"},
}};

// Folds one value into the running seed. The shifts of the old seed make the result depend on the
// order of the calls. Unsigned arithmetic wraps, so overflow is well defined, and the added
// constant lets even a value of 0 alter a seed of 0.
void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

}  // namespace

// Built from the table on the first call and then kept, so the returned reference stays valid for
// later use.
const std::vector<DeletableArtifactKind>& allDeletableArtifactKinds() {
    static const std::vector<DeletableArtifactKind> all = [] {
        std::vector<DeletableArtifactKind> kinds;
        for (const auto& entry : kindTable) {
            kinds.push_back(entry.kind);
        }
        return kinds;
    }();
    return all;
}

std::string_view rawValue(DeletableArtifactKind kind) {
    return metadata(kind).raw;
}

// Scans the rows in turn; a text that no row holds gives no value, which the caller must handle.
std::optional<DeletableArtifactKind> deletableArtifactKindFromRawValue(std::string_view raw) {
    for (const auto& entry : kindTable) {
        if (entry.raw == raw) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

std::string_view explanationKey(DeletableArtifactKind kind) {
    return metadata(kind).explanationKey;
}

std::string rowTag(DeletableArtifactKind kind) {
    // The English tag is the key; without a translation it comes back as is.
    return Bundle::localizedString(std::string(metadata(kind).rowTag));
}

const std::vector<ProjectType>& allProjectTypes() {
    static const std::vector<ProjectType> all = [] {
        std::vector<ProjectType> types;
        for (const auto& entry : typeTable) {
            types.push_back(entry.type);
        }
        return types;
    }();
    return all;
}

std::string_view rawValue(ProjectType type) {
    return typeTable[static_cast<std::size_t>(type)].raw;
}

// Compares with the raw text, not the display name: "dotnet" gives `dotnet`, while ".NET" gives
// nothing.
std::optional<ProjectType> projectTypeFromRawValue(std::string_view raw) {
    for (const auto& entry : typeTable) {
        if (entry.raw == raw) {
            return entry.type;
        }
    }
    return std::nullopt;
}

std::string displayName(ProjectType type) {
    std::string name(typeTable[static_cast<std::size_t>(type)].displayName);
    if (type == ProjectType::swiftPackage) {
        return Bundle::localizedString(name);
    }
    return name;
}

// Treats anything but `usedRecently` as `tooBigToCheck`, so a third reason would need its own
// branch here, in the reverse lookup and in `summary`.
std::string_view caseName(ProjectCheckFirstReason reason) {
    return reason == ProjectCheckFirstReason::usedRecently ? "usedRecently" : "tooBigToCheck";
}

std::optional<ProjectCheckFirstReason> projectCheckFirstReasonFromCaseName(std::string_view name) {
    if (name == "usedRecently") {
        return ProjectCheckFirstReason::usedRecently;
    }
    if (name == "tooBigToCheck") {
        return ProjectCheckFirstReason::tooBigToCheck;
    }
    return std::nullopt;
}

std::string summary(ProjectCheckFirstReason reason) {
    switch (reason) {
        case ProjectCheckFirstReason::usedRecently:
            return Bundle::localizedString(
                "Worked on in the last 6 months, so Glimbrook won't clean it without asking.");
        case ProjectCheckFirstReason::tooBigToCheck:
            return Bundle::localizedString(
                "Too big to check for recent changes, so Glimbrook won't clean it without "
                "asking.");
    }
    // Reached only by a value outside the two enumerators; the switch has no default, so compilers
    // can warn when a new reason lacks its case.
    return {};
}

NodePackageManager detectNodePackageManager(const std::string& projectFolder) {
    // Checked first, so a folder with both lockfiles counts as pnpm.
    if (DirectoryListingMemo::leadsToItem(projectFolder, "pnpm-lock.yaml")) {
        return NodePackageManager::pnpm;
    }
    if (DirectoryListingMemo::leadsToItem(projectFolder, "yarn.lock")) {
        return NodePackageManager::yarn;
    }
    return NodePackageManager::npm;
}

std::string_view installCommand(NodePackageManager manager) {
    switch (manager) {
        case NodePackageManager::npm:
            return "npm install";
        case NodePackageManager::pnpm:
            return "pnpm install";
        case NodePackageManager::yarn:
            return "yarn install";
    }
    // Fallback for a value outside the enum, in line with the npm default of the detection.
    return "npm install";
}

std::string ProjectCacheArtifact::formattedSize() const {
    return formatBytes(sizeBytes);
}

// Summed afresh on each call, so it follows changes to the list: sizes 5, 0 and 7 give 12, an
// empty list gives 0.
std::int64_t ProjectGroup::totalBytes() const {
    std::int64_t total = 0;
    for (const auto& artifact : artifacts) {
        total += artifact.sizeBytes;
    }
    return total;
}

}  // namespace vorlo

// Covers the same ten fields as the defaulted equality. A field added to the struct joins the
// equality by itself, but counts here only once it gets its own line. Size and selection take
// part, so changing an artefact that serves as a key in a hash container would break its lookup.
std::size_t std::hash<vorlo::ProjectCacheArtifact>::operator()(
    const vorlo::ProjectCacheArtifact& a) const noexcept {
    using std::hash;
    std::size_t seed = 0;
    vorlo::combine(seed, hash<std::string_view>{}(vorlo::rawValue(a.kind)));
    vorlo::combine(seed, hash<std::string>{}(a.path));
    vorlo::combine(seed, hash<std::string>{}(a.projectRoot));
    vorlo::combine(seed, hash<std::int64_t>{}(a.sizeBytes));
    // Uses the clock's own tick count, so the full resolution takes part, as it does in the
    // equality.
    vorlo::combine(seed, hash<std::int64_t>{}(a.lastModified.time_since_epoch().count()));
    vorlo::combine(seed, hash<bool>{}(a.isSelected));
    vorlo::combine(seed, hash<vorlo::SafetyInfo>{}(a.safetyInfo));
    vorlo::combine(seed, hash<std::string_view>{}(vorlo::rawValue(a.reinstallSafety)));
    vorlo::combine(seed, hash<std::string_view>{}(vorlo::rawValue(a.gitStatus)));
    // The presence flag goes in first: no reason adds one step (0), a reason adds two (1, then the
    // case name).
    vorlo::combine(seed, a.checkFirstReason.has_value() ? 1u : 0u);
    if (a.checkFirstReason) {
        vorlo::combine(seed, hash<std::string_view>{}(vorlo::caseName(*a.checkFirstReason)));
    }
    return seed;
}

// Element order counts, as it does in the vector equality, so the same types in another order make
// a different group. Each artefact's hash includes its selection flag, so toggling one artefact
// affects the group's hash too.
std::size_t std::hash<vorlo::ProjectGroup>::operator()(
    const vorlo::ProjectGroup& g) const noexcept {
    std::size_t seed = 0;
    vorlo::combine(seed, std::hash<std::string>{}(g.displayName));
    vorlo::combine(seed, std::hash<std::string>{}(g.rootPath));
    for (auto type : g.inferredTypes) {
        vorlo::combine(seed, std::hash<std::string_view>{}(vorlo::rawValue(type)));
    }
    // Adding the length after the elements marks where the types end and the artefacts begin; an
    // empty list still adds its 0.
    vorlo::combine(seed, g.inferredTypes.size());
    for (const auto& artifact : g.artifacts) {
        vorlo::combine(seed, std::hash<vorlo::ProjectCacheArtifact>{}(artifact));
    }
    vorlo::combine(seed, g.artifacts.size());
    return seed;
}
