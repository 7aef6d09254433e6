#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the property-list reader process and its client say to each other on
// one stream socket. A request is the list's bytes; the answer is a status
// byte (`decoded` or `notAPropertyList`) and, when decoded, the value as CBOR.
// Every piece of bytes goes as an 8-byte length followed by the bytes.
namespace vorlo::PropertyListReaderProtocol {

inline constexpr const char* executableName = "local.glimbrook.vavez.orvell.plistreader";

inline constexpr std::uint8_t decoded = 0;
inline constexpr std::uint8_t notAPropertyList = 1;

// The largest property list a request carries, and the largest answer a client
// accepts: the reader refuses a list whose value passes 8 MiB, and its CBOR
// form is never much longer than that.
inline constexpr std::uint64_t maxRequestBytes = 8u << 20;
inline constexpr std::uint64_t maxAnswerBytes = 16u << 20;

using Deadline = std::chrono::steady_clock::time_point;

// Waits until `fd` is ready for `events`; false on a time-out or an error.
// Without a deadline it waits as long as it takes.
inline bool waitFor(int fd, short events, const Deadline* deadline) {
    for (;;) {
        int timeout = -1;
        if (deadline != nullptr) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            timeout = static_cast<int>(left.count());
        }
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, timeout);
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

// Reads exactly `size` bytes; false at the end of the stream, an error or the deadline.
inline bool readAll(int fd, void* buffer, std::size_t size, const Deadline* deadline = nullptr) {
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
        if (!waitFor(fd, POLLIN, deadline)) {
            return false;
        }
        const ssize_t got = ::read(fd, out, size);
        if (got == 0) {
            return false;
        }
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return false;
        }
        out += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Writes every byte; a peer that went away is an error, never a signal.
inline bool writeAll(int fd, const void* buffer, std::size_t size,
                     const Deadline* deadline = nullptr) {
    const auto* in = static_cast<const char*>(buffer);
    while (size > 0) {
        if (!waitFor(fd, POLLOUT, deadline)) {
            return false;
        }
        const ssize_t sent = ::send(fd, in, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return false;
        }
        in += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

inline bool writePiece(int fd, std::string_view bytes, const Deadline* deadline = nullptr) {
    const std::uint64_t length = bytes.size();
    return writeAll(fd, &length, sizeof length, deadline) &&
           writeAll(fd, bytes.data(), bytes.size(), deadline);
}

// Reads one piece no longer than `maxBytes`; false for a longer one.
inline bool readPiece(int fd, std::string& bytes, std::uint64_t maxBytes,
                      const Deadline* deadline = nullptr) {
    std::uint64_t length = 0;
    if (!readAll(fd, &length, sizeof length, deadline) || length > maxBytes) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(length));
    return readAll(fd, bytes.data(), bytes.size(), deadline);
}

}  // namespace vorlo::PropertyListReaderProtocol
