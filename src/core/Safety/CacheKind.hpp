#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vorlo {

// The category vocabulary of the explanation database; each case's raw value is
// its name.
enum class CacheKind {
    updater,
    browser,
    messaging,
    calls,
    ai,
    media,
    photos,
    store,
    design,
    documents,
    cloud,
    code,
    terminal,
    packages,
    build,
    devices,
    logs,
    utilities,
    games,
    system,
};

// In declaration order.
inline constexpr std::array<CacheKind, 20> allCacheKinds = {
    CacheKind::updater,  CacheKind::browser,   CacheKind::messaging, CacheKind::calls,
    CacheKind::ai,       CacheKind::media,     CacheKind::photos,    CacheKind::store,
    CacheKind::design,   CacheKind::documents, CacheKind::cloud,     CacheKind::code,
    CacheKind::terminal, CacheKind::packages,  CacheKind::build,     CacheKind::devices,
    CacheKind::logs,     CacheKind::utilities, CacheKind::games,     CacheKind::system,
};

std::string_view rawValue(CacheKind kind);
// Exactly one of the 20 raw values (case-sensitive); nothing otherwise.
std::optional<CacheKind> cacheKindFromRawValue(std::string_view raw);
// The symbol the category shows.
std::string_view symbolName(CacheKind kind);

}  // namespace vorlo
