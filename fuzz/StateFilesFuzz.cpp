// Any bytes as each state file of the data folder: decoded, then encoded again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Records/CleanupHistoryEntry.hpp"
#include "core/Records/CleanupLedger.hpp"
#include "core/Records/LeftoverOwnerLedger.hpp"

// The same bytes go to all four decoders, so one input can serve as a seed for any of them. The
// history decoder always returns a file to encode; the other three may return nothing, and then
// there is nothing to encode.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto history = vorlo::CleanupHistoryFile::decode(text);
    (void)history.file.encode();
    if (const auto session = vorlo::CleanupLedgerSession::decode(text)) {
        (void)session->encode();
    }
    if (const auto baseline = vorlo::CleanupLedgerBaseline::decode(text)) {
        (void)baseline->encode();
    }
    if (const auto owners = vorlo::LeftoverOwnerLedger::decode(text)) {
        (void)owners->encode();
    }
    return 0;
}
