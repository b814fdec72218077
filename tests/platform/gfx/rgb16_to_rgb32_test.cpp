/*
 * Checks Rgb16ToRgb32 against hand-written pixels: a 75-pixel row cycling through the cases is
 * converted under each vector-width setting and each 16-bit layout. Every output pixel must match
 * the case's expected value, and a marker just past the row must survive. The global width setting
 * is saved first and restored at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/pixels.h"

using platform::gfx::Rgb16ToRgb32;

namespace {

// One input pixel with its expected 32-bit result under each 16-bit layout.
struct Case {
    std::uint16_t in;
    std::uint32_t as565;
    std::uint32_t as555;
};

// Each channel's top bits repeated into its low ones; the 5-5-5 top bit is
// no colour.
constexpr Case kCases[] = {
    {0x0000, 0xFF000000u, 0xFF000000u}, {0xFFFF, 0xFFFFFFFFu, 0xFFFFFFFFu}, {0xF800, 0xFFFF0000u, 0xFFF70000u},
    {0x07E0, 0xFF00FF00u, 0xFF08FF00u}, {0x001F, 0xFF0000FFu, 0xFF0000FFu}, {0x7C00, 0xFF7B8200u, 0xFFFF0000u},
    {0x03E0, 0xFF007D00u, 0xFF00FF00u}, {0x8000, 0xFF840000u, 0xFF000000u}, {0x8410, 0xFF848284u, 0xFF080084u},
    {0x1234, 0xFF1045A5u, 0xFF218CA5u}, {0x0820, 0xFF080400u, 0xFF100800u},
};

TEST(Rgb16ToRgb32Test, HandWrittenPixelsInBothLayoutsOverALongRowAndItsTailWithEitherVectorWidth) {
    constexpr std::size_t kCount = 75;  // several steps of either width and a tail
    constexpr std::size_t kKinds = sizeof kCases / sizeof kCases[0];
    std::vector<std::uint16_t> in(kCount);
    // The modulo repeats the cases: with 11 kinds, pixel 11 is case 0 again.
    for (std::size_t i = 0; i < kCount; ++i) in[i] = kCases[i % kKinds].in;
    const bool wide = platform::gfx::WideVectors();
    for (const bool wideNow : {false, true}) {
        platform::gfx::UseWideVectors(wideNow);
        for (const bool green5 : {false, true}) {
            // The extra slot holds a marker the conversion must not overwrite.
            std::vector<std::uint32_t> out(kCount + 1, 0x12345678u);
            // A true green5 selects the 5-5-5 layout, as the check below expects.
            Rgb16ToRgb32(in.data(), out.data(), kCount, green5);
            for (std::size_t i = 0; i < kCount; ++i) {
                const Case& c = kCases[i % kKinds];
                EXPECT_EQ(out[i], green5 ? c.as555 : c.as565)
                    << std::hex << "0x" << c.in << (green5 ? " 5-5-5" : " 5-6-5") << std::dec << " at " << i
                    << (wideNow ? ", wide" : "");
            }
            EXPECT_EQ(out[kCount], 0x12345678u) << "written past the count";
        }
    }
    platform::gfx::UseWideVectors(wide);
}

}  // namespace
