#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

// A minimal decoder of keyed archives, over property lists as the platform's
// reader gives them (a keyed-archive reference is an object {"CF$UID": n}). It
// resolves references into plain values without knowing any class: a
// dictionary object becomes an object, an array object an array, "$null" null.
//
// A hostile archive cannot make it loop, recurse without end or run long: a
// reference back into an object being resolved, one outside the objects and
// any value 64 levels deep read as null, and after `maxResolvedValues` values
// or `maxResolvedBytes` bytes of texts and data everything further reads as
// null (an object reached along many paths is resolved once per path, which
// could otherwise grow without limit).
namespace vorlo::KeyedArchiveReader {

inline constexpr std::size_t maxDepth = 64;
inline constexpr std::size_t maxResolvedValues = 100'000;
inline constexpr std::size_t maxResolvedBytes = 16u << 20;

// The resolved root object of a decoded keyed archive; nothing when `value` is
// no keyed archive or names no root.
std::optional<nlohmann::json> root(const nlohmann::json& value);

// The object index a reference holds; nothing for any other value.
std::optional<std::int64_t> uid(const nlohmann::json& value);

}  // namespace vorlo::KeyedArchiveReader
