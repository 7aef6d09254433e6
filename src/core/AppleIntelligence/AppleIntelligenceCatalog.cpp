/*
 * Holds the fixed table of Apple Intelligence model sets, with what is needed to recover each one,
 * and the list of features that depend on them. sets() and consequences() each build their list on
 * the first call and return the same object from then on. The build functions pass the display
 * texts through the bundle's localization, so the lists hold translated texts, not keys.
 */
#include "core/AppleIntelligence/AppleIntelligenceCatalog.hpp"

#include "platform/Bundle/Bundle.hpp"

namespace vorlo::AppleIntelligenceCatalog {

namespace {

using Alias = AppleIntelligenceRecovery::AliasValue;

// The strings are taken by value and moved on, so a caller can pass one constant as both name and
// asset type, as most sets below do. The title is the lookup key and is translated here.
AppleIntelligenceModelSet makeSet(std::string name, std::string assetType, const char* title,
                                  AppleIntelligenceRecovery recovery) {
    return {std::move(name), std::move(assetType), Bundle::localizedString(title),
            std::move(recovery)};
}

std::vector<AppleIntelligenceModelSet> buildSets() {
    const std::string visual = "com.apple.MobileAsset.UAF.FM.Visual";
    const std::string code = "com.apple.MobileAsset.UAF.FM.CodeLM";
    const std::string cleanup = "com.apple.MobileAsset.UAF.Photos.MagicCleanup";
    const std::string spatial = "com.apple.MobileAsset.UAF.Photos.SpatialPhotosRelive";
    // Maps each usage name of the code models to "ENABLED"; the code set's recovery below files
    // this map under its asset type.
    std::map<std::string, std::string> codeUsages;
    for (const char* usage : {"com.apple.fm.code.generate_small_v3.base.generic",
                              "com.apple.fm.code.generate_small_v3.base.draft.generic",
                              "com.apple.fm.code.generate_small_v3.tokenizer.generic",
                              "com.apple.fm.code.generate_large_v3.base.generic",
                              "com.apple.fm.code.generate_large_v3.base.draft.generic",
                              "com.apple.fm.code.generate_large_v3.tokenizer.generic",
                              "com.apple.fm.code.generate_safety_guardrail.base.generic",
                              "com.apple.fm.code.generate_safety_guardrail.tokenizer.generic"}) {
        codeUsages[usage] = "ENABLED";
    }
    // Each recovery holds a name, then alias values, then usages by asset type. The code set has
    // usages and no aliases, the others the reverse. An alias takes either a language value or,
    // for the spatial set, the fixed text "default". The first set is the one whose name differs
    // from its asset type, so the two must not be treated as interchangeable.
    return {
        makeSet("com.apple.modelcatalog", "com.apple.MobileAsset.UAF.FM.GenerativeModels",
                "Core Apple Intelligence models",
                {"foundationModels",
                 {{"com.apple.Settings.AppleIntelligence", Alias::language()}},
                 {}}),
        makeSet(visual, visual, "Image generation models",
                {"imageGeneration",
                 {{"VisualGeneration.GenerativePlayground", Alias::language()},
                  {"VisualGeneration.KeyboardEmojiGenerator", Alias::language()}},
                 {}}),
        makeSet(code, code, "Code generation models",
                {"codeIntelligence", {}, {{code, codeUsages}}}),
        makeSet(cleanup, cleanup, "Photos Clean Up models",
                {"photosCleanup", {{"GenerativeEdit.CleanUp", Alias::language()}}, {}}),
        makeSet(spatial, spatial, "Spatial Photos models",
                {"spatialPhotos", {{"spatialPhotos.relive.main", Alias::fixed("default")}}, {}}),
    };
}

// The English texts serve as lookup keys, so rewording one here also changes the key its
// translation is found by.
std::vector<std::string> buildConsequences() {
    std::vector<std::string> texts;
    for (const char* text :
         {"Siri, Writing Tools, Genmoji and Image Playground",
          "Summaries in Mail, Messages, Notes, Safari and notifications",
          "Visual Intelligence, Photos Clean Up and Spatial Photos",
          "Xcode's predictive code completion",
          "Apps that use Apple's on-device models, such as Lightroom's AI Denoise"}) {
        texts.push_back(Bundle::localizedString(text));
    }
    return texts;
}

}  // namespace

const std::vector<AppleIntelligenceModelSet>& sets() {
    // A local static is initialized once, even when several threads make the first call together.
    // The returned reference stays valid until the program's static objects are destroyed, and the
    // titles keep the language in effect at that first call.
    static const std::vector<AppleIntelligenceModelSet> catalogue = buildSets();
    return catalogue;
}

const std::vector<std::string>& consequences() {
    // Built once like the sets, but independently: asking for one list does not build the other.
    static const std::vector<std::string> texts = buildConsequences();
    return texts;
}

}  // namespace vorlo::AppleIntelligenceCatalog
