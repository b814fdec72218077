// Eight 32-bit lanes as the compiler's vector type, with loads and stores of
// 16- or 32-bit pixel rows (a short tail through a zero-padded copy). In a
// function built for AVX2 they are one register; elsewhere two.
#pragma once

#include <cstdint>
#include <cstring>

// The helpers are always inlined into their callers, so no vector crosses a
// call: the note about the AVX calling convention does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace engine::lanes {

typedef std::uint32_t U32x8 __attribute__((vector_size(32)));
typedef std::int32_t I32x8 __attribute__((vector_size(32)));
typedef float F32x8 __attribute__((vector_size(32)));
typedef std::uint16_t U16x8 __attribute__((vector_size(16)));

// Whether the processor runs AVX2, checked once.
inline bool Wide() {
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
#else
    return false;
#endif
}

[[gnu::always_inline]] inline U32x8 Splat(std::uint32_t v) { return U32x8{v, v, v, v, v, v, v, v}; }

[[gnu::always_inline]] inline U32x8 Load32(const std::uint32_t* p) {
    U32x8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void Store32(std::uint32_t* p, U32x8 v) { std::memcpy(p, &v, sizeof v); }

// n (1..8) pixels from p widened to lanes; lanes past n are 0.
template <typename T>
[[gnu::always_inline]] inline U32x8 Load(const T* p, int n) {
    if constexpr (sizeof(T) == 4) {
        if (n == 8) return Load32(p);
        std::uint32_t tmp[8] = {};
        std::memcpy(tmp, p, static_cast<std::size_t>(n) * 4);
        return Load32(tmp);
    } else {
        U16x8 h;
        if (n == 8) {
            std::memcpy(&h, p, sizeof h);
        } else {
            std::uint16_t tmp[8] = {};
            std::memcpy(tmp, p, static_cast<std::size_t>(n) * 2);
            std::memcpy(&h, tmp, sizeof h);
        }
        return __builtin_convertvector(h, U32x8);
    }
}

// The first n (1..8) lanes to p, narrowed to the pixel size.
template <typename T>
[[gnu::always_inline]] inline void Store(T* p, U32x8 v, int n) {
    if constexpr (sizeof(T) == 4) {
        if (n == 8) return Store32(p, v);
        std::memcpy(p, &v, static_cast<std::size_t>(n) * 4);
    } else {
        const U16x8 h = __builtin_convertvector(v, U16x8);
        std::memcpy(p, &h, static_cast<std::size_t>(n) * 2);
    }
}

}  // namespace engine::lanes

#pragma GCC diagnostic pop
