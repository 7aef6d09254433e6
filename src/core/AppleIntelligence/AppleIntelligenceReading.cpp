#include "core/AppleIntelligence/AppleIntelligenceReading.hpp"

namespace vorlo {

std::vector<AppleIntelligenceSetReading> AppleIntelligenceReading::present() const {
    std::vector<AppleIntelligenceSetReading> result;
    for (const auto& reading : sets) {
        if (reading.isPresent()) {
            result.push_back(reading);
        }
    }
    return result;
}

std::optional<std::int64_t> AppleIntelligenceReading::latestBytes() const {
    std::int64_t total = 0;
    for (const auto& reading : sets) {
        if (!reading.isPresent()) {
            continue;
        }
        if (!reading.latestBytes) {
            return std::nullopt;
        }
        total += *reading.latestBytes;
    }
    return total;
}

bool AppleIntelligenceReading::isAnythingPresent() const {
    for (const auto& reading : sets) {
        if (reading.isPresent()) {
            return true;
        }
    }
    return false;
}

}  // namespace vorlo
