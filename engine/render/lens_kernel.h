// The row kernel of the lens: eight destination pixels at a time read their
// source offsets from the lens table and the source pixels by gathers, where
// the processor has them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// A run of one lens row. Pixel u (from <= u <= to) of drow takes the source
// pixel at (scx + su, scy + sv), su = cells[4 * (u * sign) + slot] and sv =
// cells[4 * (u * sign) + vs]; a source pixel outside sw x sh, or hidden by
// key (0 none, 1 the transmit value, 2 16-bit alpha bits 0xA000 clear, 3
// 32-bit alpha 0), gives 0 with clear set and leaves the pixel otherwise.
struct LensRunJob {
    const std::int16_t* cells;
    int slot, vs, sign;
    std::ptrdiff_t sp;
    int sw, sh, scx, scy;
    int key;
    std::uint32_t transmit;
    bool clear;
    std::int16_t large;  // cells of this value are left to the caller
};

// Draws whole groups of eight from u = from on and returns the first u left
// undone: past to, or a group with a large cell or a read at the source's
// last pixel (16 bits), or one that fewer than eight are left for.
int LensRunWide(std::uint16_t* drow, const std::uint16_t* src, int from, int to, const LensRunJob& job);
int LensRunWide(std::uint32_t* drow, const std::uint32_t* src, int from, int to, const LensRunJob& job);

}  // namespace engine
