// The box blur for small windows in 512-bit vectors: 32 pixels at a time in
// 16-bit lanes, quotients by a multiplier and a shift per count looked up in
// registers. Runs only where the processor has AVX-512 F, BW, VL and VBMI
// and BMI2.
#pragma once

#include <cstdint>

#include "engine/render/blur_kernel.h"

namespace engine {

// The largest window (pixels counted) the wide kernel divides exactly.
constexpr int kBlurWideMaxWindow = 128;

// Whether the processor runs the wide kernel, checked once.
bool BlurWideRuns();

// Whether the wide kernel takes radii rx, ry in the pixel form f of 16 or
// 32-bit pixels.
bool BlurWideFits(int rx, int ry, const BlurFormat& f, bool sixteen);

// Callers check BlurWideRuns and BlurWideFits first.
void BlurRowsWide(const BlurJob<std::uint16_t>& job);
void BlurRowsWide(const BlurJob<std::uint32_t>& job);

// floor(sums[k] / counts[k]) for counts 1..kBlurWideMaxWindow and sums up to
// 255 times the count, by the kernel's own vector division. Callers check
// BlurWideRuns first.
void BlurWideQuotients(const std::uint16_t* sums, const std::uint16_t* counts, std::uint16_t* out, int n);

}  // namespace engine
