// The property-list reader: the only program that lets libplist parse bytes
// other software wrote. The app and its helpers start it and send it lists
// over a socket on its standard input and output (see ReaderProtocol.hpp),
// one after another, until they close the socket. A list that crashes
// libplist (by an assertion, a stack overflow) ends this process only; the
// client reads that list as unreadable and starts a new reader.

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "PropertyListDecoding.hpp"
#include "platform/PropertyList/ReaderProtocol.hpp"
#include "platform/Sanitizers/Sanitizers.hpp"

namespace protocol = vorlo::PropertyListReaderProtocol;

namespace {

// The processor time one list may take, in seconds: parsing a real list takes
// milliseconds, so a list that takes this long is taken for one built to hang
// the parser, and the system ends the reader (its client starts a new one).
constexpr rlim_t cpuSecondsPerList = 2;

void limitResources() {
    // A crash here is expected now and then: leave no core files behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#ifndef GLIMBROOK_SHADOW_MEMORY_SANITIZER
    // A list that expands without bound ends here, not in the machine's
    // memory (the sanitizers' shadow memory needs the whole address space).
    const rlimit memory{rlim_t{1} << 30, rlim_t{1} << 30};
    setrlimit(RLIMIT_AS, &memory);
#endif
}

// Lets the next list use `cpuSecondsPerList` more seconds of processor time
// than the reader has used so far. Only the soft limit moves (the hard one
// cannot be raised again); passing it ends the process with SIGXCPU.
void limitProcessorTimeForNextList() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) {
        return;
    }
    const auto used = static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1);
    rlimit cpu{};
    if (getrlimit(RLIMIT_CPU, &cpu) != 0) {
        return;
    }
    const rlim_t wanted = used + cpuSecondsPerList;
    cpu.rlim_cur = cpu.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, cpu.rlim_max);
    setrlimit(RLIMIT_CPU, &cpu);
}

}  // namespace

int main() {
    limitResources();
    std::string request;
    for (;;) {
        if (!protocol::readPiece(0, request, protocol::maxRequestBytes)) {
            return 0;
        }
        limitProcessorTimeForNextList();
        const auto value = vorlo::PropertyListDecoding::decode(request);
        std::uint8_t status = protocol::notAPropertyList;
        std::vector<std::uint8_t> answer;
        if (value) {
            status = protocol::decoded;
            answer = nlohmann::json::to_cbor(*value);
        }
        if (!protocol::writeAll(1, &status, sizeof status) ||
            !protocol::writePiece(
                1, std::string_view(reinterpret_cast<const char*>(answer.data()), answer.size()))) {
            return 0;
        }
    }
}
