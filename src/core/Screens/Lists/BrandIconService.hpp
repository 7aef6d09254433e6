#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/Caches/CacheItem.hpp"
#include "core/Developer/DevTool.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/Screens/Lists/BrandRowIcon.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// Resolves which icon a cache, tool or project row draws, and remembers every
// answer (a fallback symbol and a miss included) until the memory cache is
// cleared, since rows are drawn often and in large numbers. Main thread only.
class BrandIconService {
  public:
    // Where glyphs and installed apps are looked up.
    struct Effects {
        // The glyph file of a slug: "BrandIcons/<slug>.png" among the
        // resources, else "<slug>.png" at their top; only a PNG image counts.
        std::function<std::optional<std::string>(const std::string& slug)> glyphFile;
        // The installed app with this bundle identifier, as the desktop knows it.
        std::function<std::optional<std::string>(const std::string& bundleID)> applicationFor;
        // Whether something exists at a path.
        std::function<bool(const std::string&)> exists;
        // The user's home folder.
        std::string home;

        static Effects live();
    };

    explicit BrandIconService(Effects effects = Effects::live());

    // The service the rows share.
    static BrandIconService& shared();

    BrandRowIcon rowIcon(const CacheItem& item);
    BrandRowIcon rowIcon(const DevTool& tool);
    BrandRowIcon rowIcon(const ProjectGroup& group);
    // The glyph file of a slug, or nothing when it has none.
    std::optional<std::string> brandGlyph(const std::string& slug);
    // The icon of the bundle at this path (the view draws a generic app icon
    // for a bundle that is missing or has none).
    BrandRowIcon installedAppIcon(const std::string& bundlePath);
    // Forgets every answer: the next draw resolves each icon again.
    void clearMemoryCache();

  private:
    BrandRowIcon cachedRowIcon(const std::string& key,
                               const std::function<BrandRowIcon()>& resolve);
    BrandRowIcon icon(const std::string& definitionKey);
    BrandRowIcon uncachedRowIcon(const ProjectGroup& group);
    std::optional<std::string> installedBrandAppIcon(const std::string& definitionKey);
    std::optional<std::string> installedAppByBundleID(const std::string& bundleID);
    std::optional<std::string> installedAppByName(const std::string& appName);

    Effects effects_;
    // Slug -> glyph file; at most `glyphCacheLimit` entries.
    std::map<std::string, std::string> imageCache_;
    std::map<std::string, BrandRowIcon> rowIconCache_;
    // Lookup key -> bundle path, or a remembered miss.
    std::map<std::string, std::optional<std::string>> installedAppIconCache_;
    // Last: the memory tools empty the caches while the service lives.
    Subscription clearToken_;
};

}  // namespace vorlo
