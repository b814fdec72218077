// A renderer of either back end with helpers to fill small surfaces with raw
// pixel values and read them back.
#pragma once

#include <deque>
#include <functional>

#include "render_fixture.h"

namespace render_test {

struct Backend {
    const char* name;
    int useD3D;
    int bpp;
    int memoryKind;  // Direct3D: render targets (0) or system memory (1)
};

inline void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }

class EffectsTest : public RenderTest {
protected:
    void TearDown() override {
        for (DDSURFACEDATA& sd : made) DDReleaseSurface(&sd);
        RenderTest::TearDown();
    }

    bool Start(const Backend& b, int windowMode = 1) {
        platform::gfx::Options().desktop.depth = b.bpp == 8 ? 32 : b.bpp;
        backend = b;
        return Init(b.useD3D, b.bpp, windowMode);
    }

    // Releases the surfaces and the renderer, for a test that starts again.
    void Stop() {
        for (DDSURFACEDATA& sd : made) DDReleaseSurface(&sd);
        made.clear();
        DDRelease();
        engine::ResetRendererForTest();
    }

    DDSURFACEDATA* Make(int w, int h) {
        made.emplace_back();
        EXPECT_TRUE(DDCreateSurface(&made.back(), w, h, 0, 1, backend.memoryKind, nullptr, 0));
        return &made.back();
    }

    // Writes raw pixel values of the current depth.
    static void Fill(DDSURFACEDATA* sd, const std::function<std::uint32_t(int, int)>& value) {
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(sd));
        for (int y = 0; y < lock.Height(); ++y)
            for (int x = 0; x < lock.Width(); ++x) Put(lock, x, y, value(x, y));
    }

    static void Put(cSurfaceLock& lock, int x, int y, std::uint32_t v) {
        const int at = y * lock.Pitch() + x;
        switch (lock.Bpp()) {
        case 8: lock.Bits8()[at] = static_cast<std::uint8_t>(v); break;
        case 16: lock.Bits16()[at] = static_cast<std::uint16_t>(v); break;
        default: lock.Bits32()[at] = v; break;
        }
    }

    // The whole surface, row by row.
    static std::vector<std::uint32_t> Pixels(DDSURFACEDATA* sd) {
        cSurfaceLock lock;
        std::vector<std::uint32_t> out;
        if (!lock.Lock(sd)) return out;
        for (int y = 0; y < lock.Height(); ++y)
            for (int x = 0; x < lock.Width(); ++x) {
                const int at = y * lock.Pitch() + x;
                out.push_back(lock.Bpp() == 8 ? lock.Bits8()[at]
                              : lock.Bpp() == 16 ? lock.Bits16()[at]
                                                 : lock.Bits32()[at]);
            }
        return out;
    }

    Backend backend{};
    std::deque<DDSURFACEDATA> made;
};

}  // namespace render_test
