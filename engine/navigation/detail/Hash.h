/*
 * Folds bytes one by one into a running 64-bit value, so only their sequence matters, not how
 * calls split it.
 */
#pragma once
// 64-bit FNV-1a: stable across runs and machines, used for cache keys and payload checksums.
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace Engine::Navigation::Detail {

class Hasher {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            _value ^= p[i];
            // Unsigned overflow wraps modulo 2^64, which the hash relies on.
            _value *= 0x100000001b3ull;
        }
    }
    template <class T>
    void Value(const T& value) {
        // Raw bytes are hashed, padding included: 0.0f and -0.0f compare equal but feed different
        // bytes.
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&value, sizeof(T));
    }
    std::uint64_t Result() const { return _value; }

private:
    std::uint64_t _value = 0xcbf29ce484222325ull;
};

inline std::uint64_t HashBytes(std::span<const unsigned char> bytes) {
    Hasher h;
    h.Bytes(bytes.data(), bytes.size());
    return h.Result();
}

}  // namespace Engine::Navigation::Detail
