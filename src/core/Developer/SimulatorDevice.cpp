/*
 * Builds the size text and the safety verdicts of a simulator device, and hashes a whole device
 * value. Both verdict builders use the same headline and the level medium and differ only in the
 * explanation, one telling how long the device has been unused, the other why it is busy. The hash
 * covers the fields that the defaulted equality compares, so a new field belongs in both.
 */
#include "core/Developer/SimulatorDevice.hpp"

#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/CalendarArithmetic.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

std::string headline(const std::string& deviceName, const std::string& runtimeVersion) {
    return deviceName + " \u00B7 " + runtimeVersion;
}

}  // namespace

std::string SimulatorDevice::formattedSize() const {
    if (!sizeOnDisk) {
        return Bundle::localizedString("Calculating\u2026");
    }
    return formatBytes(*sizeOnDisk);
}

SafetyInfo SimulatorDevice::makeSafetyInfo(bool isAvailable, std::optional<TimePoint> lastBootedAt,
                                           const std::string& deviceName,
                                           const std::string& runtimeVersion, TimePoint now) {
    const std::string base = Bundle::localizedString("Deletes its apps and data.");
    std::string explanation;
    // The first match wins: a device that Xcode cannot run gets that sentence even when its last
    // boot is known. The date is read only in the last branch, where it is sure to be present.
    if (!isAvailable) {
        explanation = Bundle::localizedFormat("Xcode can no longer run this device. %@", {base});
    } else if (!lastBootedAt) {
        explanation = Bundle::localizedFormat("Last use unknown. %@", {base});
    } else {
        const auto months = CalendarArithmetic::wholeMonths(*lastBootedAt, now);
        // A month count that could not be worked out is told as recent use, like a count of 0. A
        // count of 1 has its own singular sentence, and 5 gives "Last used 5 months ago."
        if (!months || *months < 1) {
            explanation = Bundle::localizedFormat("Used in the last month. %@", {base});
        } else if (*months == 1) {
            explanation = Bundle::localizedFormat("Last used 1 month ago. %@", {base});
        } else {
            explanation = Bundle::localizedFormat("Last used %lld months ago. %@",
                                                  {std::to_string(*months), base});
        }
    }
    return SafetyInfo{SafetyLevel::medium, headline(deviceName, runtimeVersion),
                      std::move(explanation), "", std::nullopt};
}

SafetyInfo SimulatorDevice::runningSafetyInfo(const std::string& deviceName,
                                              const std::string& runtimeVersion, bool isBooted) {
    std::string explanation =
        isBooted ? Bundle::localizedString(
                       "Running now, so it can't be removed. Shut it down in Simulator, then scan "
                       "again.")
                 : Bundle::localizedString(
                       "Busy right now, so it can't be removed. Scan again in a moment.");
    return SafetyInfo{SafetyLevel::medium, headline(deviceName, runtimeVersion),
                      std::move(explanation), "", std::nullopt};
}

}  // namespace vorlo

std::size_t std::hash<vorlo::SimulatorDevice>::operator()(
    const vorlo::SimulatorDevice& device) const noexcept {
    std::size_t seed = 0;
    // Each step mixes in the seed so far, so the order of the calls is part of the result.
    auto combine = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    std::hash<std::string> text;
    combine(text(device.id.uuidString()));
    combine(text(device.deviceName));
    combine(text(device.runtimeVersion));
    combine(device.isAvailable ? 1u : 2u);
    // An absent date or size adds a fixed number instead. A present value may hash to the same
    // number; that is only a collision, which equality settles.
    combine(device.lastBootedAt
                ? std::hash<std::int64_t>{}(device.lastBootedAt->time_since_epoch().count())
                : 3u);
    combine(device.sizeOnDisk ? std::hash<std::int64_t>{}(*device.sizeOnDisk) : 4u);
    combine(text(device.folderURL));
    combine(device.isSelected ? 5u : 6u);
    combine(std::hash<vorlo::SafetyInfo>{}(device.safetyInfo));
    return seed;
}
