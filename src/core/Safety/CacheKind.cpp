/*
 * Translates cache categories to and from their stored names and to their display symbols, with
 * one table row per category found by the enumeration's numeric value.
 */
#include "core/Safety/CacheKind.hpp"

#include "core/Utilities/RawValue.hpp"

namespace vorlo {
namespace {

// Rows must keep the enumeration's order: CacheKind::ai has the value 4 and so reads the fifth
// row. A row left out would still compile, shifting later answers and leaving the last one empty.
struct KindEntry {
    std::string_view raw;
    std::string_view symbol;
};

// Indexed by the enumeration's value.
constexpr std::array<KindEntry, 20> kindTable = {{
    {"updater", "arrow.down.circle"},
    {"browser", "globe"},
    {"messaging", "bubble.left.and.bubble.right"},
    {"calls", "video"},
    {"ai", "sparkles"},
    {"media", "play.rectangle"},
    {"photos", "photo"},
    {"store", "bag"},
    {"design", "paintbrush.pointed"},
    {"documents", "doc.text"},
    {"cloud", "icloud"},
    {"code", "chevron.left.forwardslash.chevron.right"},
    {"terminal", "terminal"},
    {"packages", "shippingbox"},
    {"build", "hammer"},
    {"devices", "iphone"},
    {"logs", "list.bullet.rectangle"},
    {"utilities", "wrench.and.screwdriver"},
    {"games", "gamecontroller"},
    {"system", "gearshape"},
}};

}  // namespace

std::string_view rawValue(CacheKind kind) {
    return kindTable[static_cast<std::size_t>(kind)].raw;
}

std::optional<CacheKind> cacheKindFromRawValue(std::string_view raw) {
    return caseWithRawValue(allCacheKinds, raw);
}

std::string_view symbolName(CacheKind kind) {
    return kindTable[static_cast<std::size_t>(kind)].symbol;
}

}  // namespace vorlo
