#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorlo {

// The result of the last removal or download request.
struct AppleIntelligenceOutcome {
    enum class Kind {
        removed,
        someLeft,
        notReady,
        downloadRequestFailed,
        profileNotInstalled,
        downloadRequested,
        downloadNotStarted,
        profileStillInstalled,
    };
    Kind kind = Kind::removed;
    // removed: how many sets, and the growth of the free space shown to the
    // user and of the volume's raw free space (each nothing when not counted).
    int sets = 0;
    std::optional<std::int64_t> freedShownBytes;
    std::optional<std::int64_t> freedRawBytes;
    // someLeft: how many sets went and how many stayed.
    int removedCount = 0;
    int left = 0;
    // someLeft's reason; the text of notReady and downloadRequestFailed.
    std::string text;

    static AppleIntelligenceOutcome removed(int sets, std::optional<std::int64_t> shown,
                                            std::optional<std::int64_t> raw) {
        return {Kind::removed, sets, shown, raw, 0, 0, {}};
    }
    static AppleIntelligenceOutcome someLeft(int removed, int left, std::string reason) {
        return {Kind::someLeft, 0, {}, {}, removed, left, std::move(reason)};
    }
    static AppleIntelligenceOutcome notReady(std::string reason) {
        return of(Kind::notReady, std::move(reason));
    }
    static AppleIntelligenceOutcome downloadRequestFailed(std::string reason) {
        return of(Kind::downloadRequestFailed, std::move(reason));
    }
    static AppleIntelligenceOutcome of(Kind kind, std::string text = {}) {
        return {kind, 0, {}, {}, 0, 0, std::move(text)};
    }

    friend bool operator==(const AppleIntelligenceOutcome&,
                           const AppleIntelligenceOutcome&) = default;
};

}  // namespace vorlo
