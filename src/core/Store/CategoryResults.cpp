#include "core/Store/CategoryResults.hpp"

#include "core/Store/VorloStore.hpp"

namespace vorlo {

bool CategoryResults::isSafeVerdict(const SafetyInfo& safety, ReinstallSafetyStatus reinstall) {
    return safety.level == SafetyLevel::safe && reinstall != ReinstallSafetyStatus::missingLockfile;
}

bool CategoryResults::isWaitingToScan() const {
    return store_.scanQueue().isQueued(scanStep());
}

}  // namespace vorlo
