#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vorlo {

// An incremental SHA-256 computation (the platform's cryptography library).
class Sha256 {
  public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    ~Sha256();
    // A computation that goes on from the bytes `other` was fed so far, on
    // its own from then on.
    Sha256(const Sha256& other);
    Sha256& operator=(const Sha256&) = delete;

    void update(const void* data, std::size_t length);
    // Ends the computation; the object must not be updated afterwards.
    Digest finish();

    // Lower-case hexadecimal, two digits per byte.
    static std::string hex(const Digest& digest);
    static Digest of(const std::string& data);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vorlo
