// A 640 x 480 renderer under either back end (parameter: 1 Direct3D, 0
// DirectDraw) with the stage's work surfaces, palette colour 16 known, and
// helpers to paint and read the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "engine/render/render_fixture.h"
#include "game/state/game_objects.h"

namespace stage_draw_test {

using render_test::PixelAt;

constexpr std::uint32_t kColour16 = 0x102030;  // palette colour 16 as the tests set it

class StageRenderTest : public render_test::RenderTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        W = 640;
        H = 480;
        ASSERT_TRUE(Init(GetParam(), 32, 1));
        savedPalette16 = PaletteTable[16];
        PaletteTable[16] = PALETTEENTRY{0x10, 0x20, 0x30, 0};
        for (int n : {68, 69}) ASSERT_TRUE(DDCreateSurface(&UserSurfaces[n], 640, 480, 1, 0, 0, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&UserSurfaces[70], 1024, 1024, 1, 0, 0, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&UserSurfaces[71], 1024, 1024, 1, 1, 1, nullptr, 0));
    }
    void TearDown() override {
        for (int n = 0; n < kPictureCount; ++n) DDReleaseSurface(&UserSurfaces[n]);
        PaletteTable[16] = savedPalette16;
        RenderTest::TearDown();
    }

    // Paints the back buffer pixel by pixel (0xRRGGBB).
    static void PaintFrame(const std::function<std::uint32_t(int, int)>& colour) {
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(&BackBuffer));
        ASSERT_EQ(lock.Bpp(), 32);
        for (int y = 0; y < lock.Height(); ++y)
            for (int x = 0; x < lock.Width(); ++x) lock.Bits32()[y * lock.Pitch() + x] = 0xFF000000u | colour(x, y);
    }
    static std::uint32_t Frame(int x, int y) { return static_cast<std::uint32_t>(0x800000 | x << 9 | y); }
    static void PaintGradient() { PaintFrame(Frame); }
    // Four quadrants about (320, 240): top left, top right, bottom left, bottom right.
    static constexpr std::uint32_t kQuad[4] = {0xC00000, 0x00C000, 0x0000C0, 0xC0C000};
    static std::uint32_t Quadrant(int x, int y) { return kQuad[(x >= 320 ? 1 : 0) + (y >= 240 ? 2 : 0)]; }
    static void PaintQuadrants() { PaintFrame(Quadrant); }
    static std::uint32_t Back(int x, int y) { return PixelAt(&BackBuffer, x, y) & 0xFFFFFF; }

    PALETTEENTRY savedPalette16{};
};

inline std::string BackEndName(const ::testing::TestParamInfo<int>& info) {
    return info.param ? "Direct3D" : "DirectDraw";
}

}  // namespace stage_draw_test
