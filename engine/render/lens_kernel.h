// The row kernel of the lens: groups of destination pixels read their source
// offsets from the lens table together. With AVX2, eight at a time by
// gathers (at 16 bits, eight that read one source row by one load and a
// shuffle); with AVX-512, 32 (16-bit) or 16 (32-bit) at a time, each source
// row they read by one load and a lane permute, and scattered ones by gathers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// A run of one lens row. Pixel u (from <= u <= to) of drow takes the source
// pixel at (scx + su, scy + sv), su = us[u * sign] and sv = vs[u * sign]; a
// source pixel outside sw x sh, or hidden by key (0 none, 1 the transmit
// value, 2 16-bit alpha bits 0xA000 clear, 3 32-bit alpha 0), gives 0 with
// clear set and leaves the pixel otherwise.
struct LensRunJob {
    const std::int16_t* us;
    const std::int16_t* vs;
    int sign;
    std::ptrdiff_t sp;
    int sw, sh, scx, scy;
    int key;
    std::uint32_t transmit;
    bool clear;
    std::int16_t large;  // cells of this value are left to the caller
};

// Draws from u = from on and returns the first u left undone: past to, or a
// large cell; with AVX2 also a group with a read at the source's last pixel
// (16 bits), or one that fewer than eight are left for. Without either
// extension it returns from.
int LensRunWide(std::uint16_t* drow, const std::uint16_t* src, int from, int to, const LensRunJob& job);
int LensRunWide(std::uint32_t* drow, const std::uint32_t* src, int from, int to, const LensRunJob& job);

}  // namespace engine
