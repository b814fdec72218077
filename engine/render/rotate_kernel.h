// The row kernel of the software rotation: each destination pixel of a row
// reads the source at (a >> 10, b >> 10) from a base, a and b stepping by
// fixed amounts; eight or sixteen pixels at a time by gathers where the
// processor has them, and with AVX-512 16-bit rows of shallow turns 32 at a
// time, each pair of source rows by two loads and a lane permute.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// One row of count pixels: pixel k reads base[(b_k >> 10) * pitch + (a_k >> 10)]
// with a_k = a + k * da, b_k = b + k * db; with skip set, pixels equal to
// transmit leave the destination as it was. Every pixel read lies in
// [low, high) (pixels of the source buffer); the caller has cut the row to
// the source. Returns false (and draws nothing) where the row does not take
// the vector kernels: the caller steps it pixel by pixel.
bool RotateRow(std::uint16_t* dst, const std::uint16_t* base, std::ptrdiff_t pitch, long long a, long long b, int da,
               int db, long long count, bool skip, std::uint32_t transmit, const std::uint16_t* low,
               const std::uint16_t* high);
bool RotateRow(std::uint32_t* dst, const std::uint32_t* base, std::ptrdiff_t pitch, long long a, long long b, int da,
               int db, long long count, bool skip, std::uint32_t transmit, const std::uint32_t* low,
               const std::uint32_t* high);

}  // namespace engine
