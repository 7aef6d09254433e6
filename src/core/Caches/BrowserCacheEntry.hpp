#pragma once

#include <string>
#include <vector>

namespace vorlo {

// An installed web browser and its cache folders; built by
// BrowserCacheCleaner::installedBrowsers().
struct BrowserCacheEntry {
    std::string id;  // the browser's bundle identifier
    std::string name;
    std::string application;  // the app bundle's location
    // The cache folders at the time of listing, in derivation order (may be empty).
    std::vector<std::string> folders;

    friend bool operator==(const BrowserCacheEntry&, const BrowserCacheEntry&) = default;
};

}  // namespace vorlo
