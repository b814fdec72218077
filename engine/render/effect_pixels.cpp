/*
 * Storage for the 8-bit mode colour table, and the atomic, process-wide switch for the effects'
 * row kernels.
 */
#include "engine/render/effect_pixels.h"

#include <atomic>

BYTE ColorTable[65536];

namespace engine {

namespace {
std::atomic<bool> g_effectKernels{true};
}  // namespace

bool UseEffectKernels(bool on) { return g_effectKernels.exchange(on); }

bool EffectKernels() { return g_effectKernels.load(std::memory_order_relaxed); }

}  // namespace engine
