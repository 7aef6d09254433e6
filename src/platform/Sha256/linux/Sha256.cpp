#include "platform/Sha256/Sha256.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace vorlo {

struct Sha256::State {
    EVP_MD_CTX* context = nullptr;
};

namespace {

// OpenSSL frees its global state in an exit handler by default. The shared
// executor's threads may still be alive then, and their per-thread OpenSSL
// state, created when they hashed, would be orphaned and reported as a leak.
// The process is ending anyway: leave the state to the system.
void initialiseOpenSslOnce() {
    static const bool initialised = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
    (void)initialised;
}

// The digest's implementation, looked up once: asking for it by name at each
// start takes the library's global lock, and files are hashed by the
// thousand from several threads.
const EVP_MD* sha256Method() {
#if OPENSSL_VERSION_NUMBER >= 0x30000000L
    static const EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (fetched != nullptr) {
        return fetched;
    }
#endif
    return EVP_sha256();
}

}  // namespace

Sha256::Sha256() : state_(std::make_unique<State>()) {
    initialiseOpenSslOnce();
    state_->context = EVP_MD_CTX_new();
    if (state_->context == nullptr ||
        EVP_DigestInit_ex(state_->context, sha256Method(), nullptr) != 1) {
        EVP_MD_CTX_free(state_->context);
        throw std::runtime_error("SHA-256 is not available");
    }
}

Sha256::Sha256(const Sha256& other) : state_(std::make_unique<State>()) {
    state_->context = EVP_MD_CTX_new();
    if (state_->context == nullptr ||
        EVP_MD_CTX_copy_ex(state_->context, other.state_->context) != 1) {
        EVP_MD_CTX_free(state_->context);
        throw std::runtime_error("SHA-256 is not available");
    }
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(state_->context);
}

void Sha256::update(const void* data, std::size_t length) {
    if (length > 0) {
        EVP_DigestUpdate(state_->context, data, length);
    }
}

Sha256::Digest Sha256::finish() {
    Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(state_->context, digest.data(), &length);
    return digest;
}

std::string Sha256::hex(const Digest& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (std::uint8_t byte : digest) {
        out += digits[byte >> 4];
        out += digits[byte & 0x0f];
    }
    return out;
}

Sha256::Digest Sha256::of(const std::string& data) {
    Sha256 hash;
    hash.update(data.data(), data.size());
    return hash.finish();
}

}  // namespace vorlo
