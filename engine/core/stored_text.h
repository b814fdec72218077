// A stored string's text taken from a data file's bytes: up to its first NUL
// or its stored length, less its CRs when asked.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stored_text {

constexpr std::uint64_t kLowBytes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The high bit of each byte of w that may be zero; the lowest one set is
// the first zero byte.
inline std::uint64_t ZeroBytes(std::uint64_t w) { return (w - kLowBytes) & ~w & kHighBits; }

// The length of the text at `at` up to its first NUL (or all len bytes), and
// whether that text holds a CR. Eight bytes at a time on little-endian hosts;
// room (at least len) bytes may be looked at, so a last part shorter than
// eight is read whole when the buffer goes on.
inline std::size_t ScanText(const char* at, std::size_t len, std::size_t room, bool& cr) {
    std::size_t i = 0;
    std::uint64_t crs = 0;
    if constexpr (std::endian::native == std::endian::little) {
        while (i < len && room - i >= 8) {
            std::uint64_t w;
            std::memcpy(&w, at + i, 8);
            std::uint64_t zeros = ZeroBytes(w);
            std::uint64_t returns = ZeroBytes(w ^ (kLowBytes * '\r'));
            if (len - i < 8) {
                // Bytes past the text count for nothing.
                const std::uint64_t inside = (std::uint64_t{1} << (8 * (len - i))) - 1;
                zeros &= inside;
                returns &= inside;
            }
            if (zeros) {
                const int bit = std::countr_zero(zeros);
                // Only returns before the NUL count.
                crs |= returns & ((std::uint64_t{1} << bit) - 1);
                cr = crs != 0;
                return i + static_cast<std::size_t>(bit / 8);
            }
            crs |= returns;
            i += 8;
        }
        if (i >= len) {
            cr = crs != 0;
            return len;
        }
    }
    for (; i < len && at[i] != '\0'; ++i) crs |= at[i] == '\r';
    cr = crs != 0;
    return i;
}

inline void StripCRFrom(std::string& s) {
    if (s.find('\r') != std::string::npos) s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
}

// The bytes a short text is taken in: one 16-byte look and a copy of the
// string's own room (every string holds 15 characters without memory of its
// own).
constexpr std::size_t kShortText = 15;

// Takes a stored string's text from the file's bytes at `at` (len of them,
// a NUL among them ends the text), less its CRs with strip.
[[gnu::always_inline]] inline void AssignText(std::string& s, const char* at, std::size_t len, std::size_t room,
                                              bool strip) {
#if defined(__SSE2__)
    if (len <= kShortText + 1 && room > kShortText) {
        // The text and what follows it in the file, 16 bytes: its NUL and CRs
        // found by comparing them all at once.
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const auto inside = static_cast<unsigned>((std::uint32_t{1} << len) - 1);
        const auto zeros =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()))) & inside;
        const std::size_t n = zeros ? static_cast<std::size_t>(std::countr_zero(zeros)) : len;
        if (n <= kShortText) {
            const auto returns = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
            // A copy of a fixed size, cut back to the text: no call.
            s.clear();
            s.append(at, kShortText);
            s.resize(n);
            if (strip && (returns & ((std::uint32_t{1} << n) - 1)) != 0) StripCRFrom(s);
            return;
        }
    }
#endif
    bool cr = false;
    const std::size_t n = ScanText(at, len, room, cr);
    // The file's bytes never overlap the string: appended to it emptied,
    // without the checks for overlap of an assignment.
    s.clear();
    s.append(at, n);
    if (strip && cr) StripCRFrom(s);
}

}  // namespace stored_text
