// A renderer on a small window with headless devices, logs in a fresh folder,
// and helpers for bitmap files and pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/bitmap_copy.h"
#include "engine/render/blit.h"
#include "engine/render/fill.h"
#include "engine/render/pixel_access.h"
#include "engine/render/renderer.h"
#include "platform/gfx/bitmap_file.h"
#include "platform/gfx/display.h"
#include "platform/win/message_box.h"
#include "platform/win/window_core.h"
#include "support/temp_dir.h"

namespace render_test {

// A window procedure that returns 0 for every message.
inline LRESULT QuietProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Pixels as 0xRRGGBB, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
    // Row-major: the index is y*width + x.
    std::uint32_t& At(int x, int y) { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

inline Picture Gradient(int w, int h) {
    Picture p{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.At(x, y) = static_cast<std::uint32_t>(((40 + 8 * x) & 0xFF) << 16 | ((16 * y) & 0xFF) << 8 | ((200 - 4 * x) & 0xFF));
    return p;
}

// Writes a bottom-up bitmap of 24 or 32 bits.
inline void WritePicture(const std::string& name, Picture p, int bpp) {
    platform::gfx::BitmapImage img;
    img.width = p.width;
    img.height = p.height;
    img.bitsPerPixel = bpp;
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits is 9 bytes, which gives a
    // stride of 12.
    img.stride = ((p.width * bpp + 31) / 32) * 4;
    img.bits.assign(static_cast<std::size_t>(img.stride) * p.height, 0);
    for (int y = 0; y < p.height; ++y) {
        // Bottom-up: picture row y is stored at file row height-1-y.
        std::uint8_t* row = img.bits.data() + static_cast<std::size_t>(p.height - 1 - y) * img.stride;
        for (int x = 0; x < p.width; ++x) {
            std::uint8_t* q = row + x * (bpp / 8);
            std::uint32_t c = p.At(x, y);
            // Bytes go in blue, green, red order. At 32 bits the fourth byte stays 0.
            q[0] = c & 0xFF;
            q[1] = (c >> 8) & 0xFF;
            q[2] = (c >> 16) & 0xFF;
        }
    }
    auto bytes = platform::gfx::EncodeBitmap(img);
    testing_support::WriteBytes(name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

// Writes an 8-bit bitmap whose colour i is colors[i] and whose pixels are indices.
inline void WriteIndexed(const std::string& name, int w, int h, const std::vector<std::uint8_t>& indices,
                         const std::vector<std::uint32_t>& colors) {
    platform::gfx::BitmapImage img;
    img.width = w;
    img.height = h;
    img.bitsPerPixel = 8;
    // Rows of one byte per pixel are padded up to a multiple of 4, so width 5 gives stride 8.
    img.stride = (w + 3) & ~3;
    img.bits.assign(static_cast<std::size_t>(img.stride) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.bits[static_cast<std::size_t>(h - 1 - y) * img.stride + x] = indices[static_cast<std::size_t>(y) * w + x];
    // The table always has 256 entries. Colours beyond the ones given stay zero, and any past 256
    // are ignored.
    img.colors.resize(256);
    for (std::size_t i = 0; i < colors.size() && i < 256; ++i)
        img.colors[i] = RGBQUAD{static_cast<BYTE>(colors[i]), static_cast<BYTE>(colors[i] >> 8),
                                static_cast<BYTE>(colors[i] >> 16), 0};
    auto bytes = platform::gfx::EncodeBitmap(img);
    testing_support::WriteBytes(name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

// One pixel of a surface as the renderer's pixel access reads it.
inline std::uint32_t PixelAt(DDSURFACEDATA* sd, int x, int y) {
    cSurfaceLock lock;
    // A fixed sentinel value on a failed lock, so that a comparison against a real colour fails.
    if (!lock.Lock(sd)) return 0xDEADBEEF;
    switch (lock.Bpp()) {
    // The typed pointer is indexed with y*Pitch()+x, so Pitch() is read here as a count of pixels.
    case 8: return lock.Bits8()[y * lock.Pitch() + x];
    case 16: return lock.Bits16()[y * lock.Pitch() + x];
    default: return lock.Bits32()[y * lock.Pitch() + x];
    }
}

inline void SetPixelAt(DDSURFACEDATA* sd, int x, int y, std::uint32_t v) {
    cSurfaceLock lock;
    ASSERT_TRUE(lock.Lock(sd));
    // 16-bit surfaces take only the low half of v.
    if (lock.Bpp() == 16)
        lock.Bits16()[y * lock.Pitch() + x] = static_cast<std::uint16_t>(v);
    else
        lock.Bits32()[y * lock.Pitch() + x] = v;
}

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kSurfaces = 4;
    // Init reads these for the client rectangle and for the screen size passed to DDInit.
    int W = 16, H = 8;  // the screen; set before Init

    void SetUp() override {
        // Devices, renderer state, logs and message-box records are all reset so no test sees
        // another's state.
        platform::gfx::ResetDevices();
        engine::ResetRendererForTest();
        engine::ResetLogsForTest();
        platform::ClearShownMessageBoxes();
        StopFlag = 0;
        ReportInit("report.txt");
        EcLogInit(1, "ec.txt");
        window = platform::CreateBareWindow(&QuietProc);
        platform::gfx::WindowLink link;
        // The renderer's screen-position query always answers with client, which Init sets.
        link.clientRectOnScreen = [this](HWND, RECT* r) {
            *r = client;
            return true;
        };
        platform::gfx::SetWindowLink(link);
        // A 64x48 desktop for the headless display.
        platform::gfx::Options().desktop.width = 64;
        platform::gfx::Options().desktop.height = 48;
    }

    void TearDown() override {
        // The renderer is reset before the window and the devices it used are taken away.
        engine::ResetRendererForTest();
        platform::gfx::SetWindowLink(platform::gfx::WindowLink());
        DestroyWindow(window);
        platform::gfx::ResetDevices();
        engine::ResetLogsForTest();
        StopFlag = 0;
    }

    bool Init(int useD3D, int bpp, int windowMode, int vsync = 0, int backMode = 1) {
        // Places the client area at (10,20) with the screen's size. Tests compare ClientScreenRect
        // against this.
        client = RECT{10, 20, 10 + W, 20 + H};
        return DDInit(useD3D, window, W, H, bpp, vsync, windowMode, backMode, 60, vsync, surfaces, params, kSurfaces,
                      0);
    }

    static std::string Report() { return testing_support::ReadText("report.txt"); }
    static std::string Ec() { return testing_support::ReadText("ec.txt"); }

    testing_support::TempDir dir;
    HWND window = nullptr;
    RECT client{10, 20, 26, 28};
    DDSURFACEDATA surfaces[kSurfaces];
    DDSURFACEPARAM params[kSurfaces];
};

}  // namespace render_test
