// The primary surface of a windowed DirectDraw device: what a blit to it
// shows in the window's client area, and what its rows read back afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/ddraw.h"
#include "platform/gfx/display.h"

using namespace platform::gfx;

namespace {

RECT g_client{0, 0, 640, 480};

class WindowedPrimaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDevices();
        WindowLink link;
        link.clientRectOnScreen = [](HWND, RECT* r) {
            *r = g_client;
            return true;
        };
        SetWindowLink(link);
    }
    void TearDown() override {
        ReleaseAll();
        SetWindowLink(WindowLink());
        ResetDevices();
    }

    // An 8 x 6 desktop of the depth, a primary clipped to the window and a
    // 4 x 3 back buffer.
    void Start(int depth, int greenBits = 6) {
        Options().desktop = DesktopInfo{8, 6, depth, 60};
        Options().sixteenBitGreenBits = greenBits;
        void* out = nullptr;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr), DD_OK);
        dd = static_cast<IDirectDraw7*>(out);
        ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
        DDSURFACEDESC2 desc;
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
        ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
        ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
        ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
        back = Offscreen(4, 3);
        ASSERT_NE(back, nullptr);
    }
    IDirectDrawSurface7* Offscreen(int w, int h) {
        DDSURFACEDESC2 desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = static_cast<DWORD>(w);
        desc.dwHeight = static_cast<DWORD>(h);
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        IDirectDrawSurface7* s = nullptr;
        return dd->CreateSurface(&desc, &s, nullptr) == DD_OK ? s : nullptr;
    }
    void ReleaseAll() {
        for (IDirectDrawSurface7** s : {&back, &primary})
            if (*s) (*s)->Release(), *s = nullptr;
        if (clipper) clipper->Release(), clipper = nullptr;
        if (dd) {
            EXPECT_EQ(dd->Release(), 0u);
        }
        dd = nullptr;
    }
    void FillPrimary(std::uint32_t value) {
        DDBLTFX fx;
        fx.dwFillColor = value;
        ASSERT_EQ(primary->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    }
    // The window's blit of the whole back buffer to the client area.
    HRESULT Show() {
        RECT dst = g_client;
        return primary->Blt(&dst, back, nullptr, DDBLT_WAIT, nullptr);
    }
    // The primary's rows as read through one lock, x + 8 * y.
    std::vector<std::uint32_t> Locked() {
        std::vector<std::uint32_t> rows;
        DDSURFACEDESC2 desc;
        if (primary->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return rows;
        const int bpp = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                std::uint32_t v = 0;
                std::memcpy(&v,
                            static_cast<const std::uint8_t*>(desc.lpSurface) +
                                static_cast<std::ptrdiff_t>(y) * desc.lPitch + x * bpp,
                            static_cast<std::size_t>(bpp));
                rows.push_back(v);
            }
        primary->Unlock(nullptr);
        return rows;
    }
    std::uint32_t LockedAt(int x, int y) {
        const std::vector<std::uint32_t> rows = Locked();
        return rows.empty() ? 0xDEADDEADu : rows[static_cast<std::size_t>(x + 8 * y)];
    }
    // The last frame's pixel as it holds it (16-bit pixels as drawn).
    static std::uint32_t FramePixel(int x, int y) {
        const Frame& f = LastFrame();
        const std::size_t i = static_cast<std::size_t>(y * f.width + x);
        return f.Is16() ? f.pixels16[i] : f.pixels[i];
    }

    HWND window = reinterpret_cast<HWND>(std::uintptr_t{0x40});
    IDirectDraw7* dd = nullptr;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* back = nullptr;
    IDirectDrawClipper* clipper = nullptr;
};

// Every depth the window takes without a palette: the client area shows the
// back buffer, and the primary reads back the pixels shown there (32-bit ones
// with their unused top byte 0) and its own ones elsewhere, after the back
// buffer was drawn over again.
TEST_F(WindowedPrimaryTest, RowsReadBackWhatTheWindowShowedAfterTheBackBufferChanged) {
    struct Case {
        int depth, greenBits;
        std::uint32_t background, first, step, later, mask;
    };
    const Case cases[] = {
        {16, 6, 0x07E0, 0xF800, 0x0101, 0x001F, 0xFFFF},
        {16, 5, 0x03E0, 0x7C00, 0x0101, 0x001F, 0xFFFF},
        {24, 6, 0x00FF00, 0xA01020, 0x030201, 0x0000FF, 0xFFFFFF},
        {32, 6, 0x0000FF00, 0xFFA01020, 0x01030201, 0x000000FF, 0x00FFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " bits, green " + std::to_string(c.greenBits));
        Start(c.depth, c.greenBits);
        g_client = RECT{3, 2, 7, 5};
        FillPrimary(c.background);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                back->Pixels().Set(x, y, c.first + static_cast<std::uint32_t>(x + 4 * y) * c.step);
        const int presents = PresentCount();
        ASSERT_EQ(Show(), DD_OK);
        EXPECT_EQ(PresentCount(), presents + 1);
        ASSERT_EQ(LastFrame().width, 4);
        ASSERT_EQ(LastFrame().height, 3);
        EXPECT_EQ(FramePixel(0, 0), c.first & c.mask);
        EXPECT_EQ(FramePixel(3, 2), (c.first + 11 * c.step) & c.mask);
        back->Pixels().Fill(c.later);  // the next frame's drawing

        const std::vector<std::uint32_t> rows = Locked();
        ASSERT_EQ(rows.size(), 48u);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= 3 && x < 7 && y >= 2 && y < 5;
                const std::uint32_t want =
                    inside ? (c.first + static_cast<std::uint32_t>(x - 3 + 4 * (y - 2)) * c.step) & c.mask
                           : c.background;
                EXPECT_EQ(rows[static_cast<std::size_t>(x + 8 * y)], want) << x << ", " << y;
            }
        // The unlock showed the rows again: the same pixels.
        EXPECT_EQ(FramePixel(1, 1), (c.first + 5 * c.step) & c.mask);
        ReleaseAll();
    }
}

// Hand-written pixels for the 16-bit (5-6-5) cases below.
constexpr std::uint16_t kFirst = 0x1111, kSecond = 0x2222, kThird = 0x3333, kKey = 0xF81F, kSprite = 0x4444,
                        kDesk = 0x0841;

// The window moves between two presents: each client area keeps what was
// shown in it. What was shown lies under a keyed blit and is read by a blit
// from the primary, and a colour fill over part of the client area leaves
// the rest as shown.
TEST_F(WindowedPrimaryTest, RowsKeepEveryAreaShownAndComposeWithLaterBlits) {
    Start(16);
    FillPrimary(kDesk);
    g_client = RECT{0, 0, 4, 3};
    back->Pixels().Fill(kFirst);
    ASSERT_EQ(Show(), DD_OK);
    g_client = RECT{4, 3, 8, 6};
    back->Pixels().Fill(kSecond);
    ASSERT_EQ(Show(), DD_OK);
    back->Pixels().Fill(kThird);
    ASSERT_EQ(Show(), DD_OK);  // the same area again
    back->Pixels().Fill(0);

    // A keyed sprite of 2 x 1 (its right pixel the key) over the second area.
    IDirectDrawSurface7* sprite = Offscreen(2, 1);
    ASSERT_NE(sprite, nullptr);
    sprite->Pixels().Set(0, 0, kSprite);
    sprite->Pixels().Set(1, 0, kKey);
    DDCOLORKEY key;
    key.dwColorSpaceLowValue = key.dwColorSpaceHighValue = kKey;
    ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    RECT at{5, 4, 7, 5};
    ASSERT_EQ(primary->Blt(&at, sprite, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
    sprite->Release();
    ASSERT_EQ(LastFrame().width, 4);
    EXPECT_EQ(FramePixel(0, 0), kThird);
    EXPECT_EQ(FramePixel(1, 1), kSprite);
    EXPECT_EQ(FramePixel(2, 1), kThird) << "under the key";

    // The second area, shown again, copied out of the primary.
    back->Pixels().Fill(kSecond);
    ASSERT_EQ(Show(), DD_OK);
    back->Pixels().Fill(0);
    IDirectDrawSurface7* copy = Offscreen(4, 3);
    ASSERT_NE(copy, nullptr);
    RECT second{4, 3, 8, 6};
    ASSERT_EQ(copy->Blt(nullptr, primary, &second, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(copy->Pixels().Get(0, 0), kSecond);
    EXPECT_EQ(copy->Pixels().Get(3, 2), kSecond);
    copy->Release();

    // A fill over the bottom row of the second area, after another present.
    back->Pixels().Fill(kSecond);
    ASSERT_EQ(Show(), DD_OK);
    back->Pixels().Fill(0);
    DDBLTFX fx;
    fx.dwFillColor = 0;
    RECT bottom{4, 5, 8, 6};
    ASSERT_EQ(primary->Blt(&bottom, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(FramePixel(0, 1), kSecond);
    EXPECT_EQ(FramePixel(3, 2), 0u);

    const struct {
        int x, y;
        std::uint16_t want;
    } rows[] = {
        {0, 0, kFirst}, {3, 2, kFirst}, {4, 0, kDesk}, {0, 3, kDesk}, {7, 2, kDesk},
        {4, 3, kSecond}, {7, 4, kSecond}, {5, 4, kSecond}, {4, 5, 0}, {7, 5, 0},
    };
    const std::vector<std::uint32_t> shown = Locked();
    ASSERT_EQ(shown.size(), 48u);
    for (const auto& r : rows) EXPECT_EQ(shown[static_cast<std::size_t>(r.x + 8 * r.y)], r.want) << r.x << ", " << r.y;
}

// Blits that are not a copy of the client area go through the rows: a
// stretched one, one elsewhere on the desktop, and every blit of an 8-bit
// primary, shown through its palette.
TEST_F(WindowedPrimaryTest, StretchedBlitsOtherAreasAndPalettedPrimariesAreShownFromTheRows) {
    Start(16);
    FillPrimary(kDesk);
    g_client = RECT{2, 1, 6, 4};
    back->Pixels().Fill(kFirst);
    back->Pixels().Set(0, 0, kSecond);
    RECT half{0, 0, 2, 3};
    RECT dst = g_client;
    ASSERT_EQ(primary->Blt(&dst, back, &half, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(FramePixel(0, 0), kSecond);
    EXPECT_EQ(FramePixel(1, 0), kSecond);
    EXPECT_EQ(FramePixel(2, 0), kFirst);
    EXPECT_EQ(LockedAt(3, 1), kSecond);
    EXPECT_EQ(LockedAt(4, 1), kFirst);

    // Beside the window: its area shows the rows, the copy among them.
    back->Pixels().Fill(kThird);
    RECT beside{0, 3, 4, 6};
    ASSERT_EQ(primary->Blt(&beside, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(FramePixel(0, 0), kSecond);
    EXPECT_EQ(FramePixel(1, 2), kThird) << "row 3 of the desktop, column 3";
    EXPECT_EQ(FramePixel(2, 2), kFirst) << "row 3 of the desktop, column 4";
    EXPECT_EQ(LockedAt(0, 5), kThird);
    EXPECT_EQ(LockedAt(4, 5), kDesk);
    ReleaseAll();

    Start(8);
    PALETTEENTRY colours[256] = {};
    colours[5] = PALETTEENTRY{0x12, 0x34, 0x56, 0};
    colours[9] = PALETTEENTRY{0xAB, 0xCD, 0xEF, 0};
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, colours, &palette, nullptr), DD_OK);
    ASSERT_EQ(primary->SetPalette(palette), DD_OK);
    palette->Release();
    FillPrimary(0);
    g_client = RECT{3, 2, 7, 5};
    back->Pixels().Fill(5);
    back->Pixels().Set(3, 2, 9);
    ASSERT_EQ(Show(), DD_OK);
    EXPECT_EQ(FramePixel(0, 0), 0x123456u);
    EXPECT_EQ(FramePixel(3, 2), 0xABCDEFu);
    back->Pixels().Fill(9);
    EXPECT_EQ(LockedAt(3, 2), 5u);
    EXPECT_EQ(LockedAt(6, 4), 9u);
    EXPECT_EQ(LockedAt(2, 2), 0u);
    EXPECT_EQ(FramePixel(1, 1), 0x123456u) << "the unlock showed the rows again";
}

}  // namespace
