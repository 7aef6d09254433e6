#pragma once

#include <initializer_list>
#include <iterator>
#include <optional>
#include <string_view>
#include <type_traits>

namespace vorlo {

// The case among `cases` whose `rawValue(case)` is `raw`; nothing when none is.
// `rawValue` is found next to the enumeration, as every case-iterable
// enumeration here defines it.
template <class Cases>
auto caseWithRawValue(const Cases& cases, std::string_view raw)
    -> std::optional<std::decay_t<decltype(*std::begin(cases))>> {
    for (const auto candidate : cases) {
        if (rawValue(candidate) == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}

template <class Case>
std::optional<Case> caseWithRawValue(std::initializer_list<Case> cases, std::string_view raw) {
    return caseWithRawValue<std::initializer_list<Case>>(cases, raw);
}

}  // namespace vorlo
