// The property-list reader: the only program that lets libplist parse bytes
// other software wrote. The app and its helpers start it and send it lists
// over a socket on its standard input and output (see ReaderProtocol.hpp),
// one after another, until they close the socket. A list that crashes
// libplist (by an assertion, a stack overflow) ends this process only; the
// client reads that list as unreadable and starts a new reader.

#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PropertyListDecoding.hpp"
#include "platform/PropertyList/ReaderProtocol.hpp"

namespace protocol = vorlo::PropertyListReaderProtocol;

#if defined(__SANITIZE_ADDRESS__)
#define GLIMBROOK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMBROOK_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

void limitResources() {
    // A crash here is expected now and then: leave no core files behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#ifndef GLIMBROOK_ADDRESS_SANITIZER
    // A list that expands without bound ends here, not in the machine's
    // memory (the sanitizers' shadow memory needs the whole address space).
    const rlimit memory{rlim_t{2} << 30, rlim_t{2} << 30};
    setrlimit(RLIMIT_AS, &memory);
#endif
}

}  // namespace

int main() {
    limitResources();
    std::string request;
    for (;;) {
        if (!protocol::readPiece(0, request, protocol::maxRequestBytes)) {
            return 0;
        }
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
