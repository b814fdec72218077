// Row kernels of the DirectDraw translucency and colour change, eight pixels
// at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// A rectangle of rows in both surfaces (pitches in pixels).
template <typename T>
struct RowsJob {
    T* dst;
    const T* src;
    std::ptrdiff_t dp, sp;
    int w, h;
    bool skip;              // mode 1: source pixels of the transmit value are left out
    std::uint32_t transmit;
};

// A 16-bit channel: (p >> shift) & max.
struct Channel16 {
    int shift;
    std::uint32_t max;
};

// c * 255 / max == (c * mul) >> shift for every c in 0..max, with the
// products below 2^32; false when no such pair was found.
bool WideMultiplier(std::uint32_t max, std::uint32_t& mul, std::uint32_t& shift);

// Half and half of source and target, each channel widened to 0..255 and
// narrowed back; a target of the transmit value takes the source. False
// (nothing drawn) for channel maxima the kernel does not take.
bool HalfRows(const RowsJob<std::uint16_t>& job, const Channel16 (&channels)[3]);
// Half and half by bytes; the target keeps its fourth byte.
void HalfRows(const RowsJob<std::uint32_t>& job);

// Each pixel through a table of every 16-bit value.
void MapRows(const RowsJob<std::uint16_t>& job, const std::uint16_t* table);
// Each byte of red, green and blue through its table; the target keeps its
// fourth byte.
void MapRows(const RowsJob<std::uint32_t>& job, const std::uint8_t (&tables)[3][256]);

// The same where every table is c + ((v - c) >> halvings) for its colour c:
// computed, not looked up. False (nothing drawn) where a table differs.
bool TowardsRows(const RowsJob<std::uint32_t>& job, const std::uint8_t (&tables)[3][256], const int (&colour)[3],
                 int halvings);

// The same at 16 bits where every table is the narrowed c + ((wide - c) >>
// halvings) of its widened channel value and colour c (0..255).
bool TowardsRows(const RowsJob<std::uint16_t>& job, const Channel16 (&channels)[3],
                 const std::uint8_t (&tables)[3][256], const int (&colour)[3], int halvings);

}  // namespace engine
