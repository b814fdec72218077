/*
 * Tests the graphics layer: BMP encoding and parsing, a Direct3D 9 style device that draws
 * textured quads into an 8 x 4 back buffer, D3DX texture loading, a DirectDraw style blit and flip
 * path, and the raw pixel routines CopyRect, FillRect and DrawQuad. MakeImage builds bottom-up
 * pictures whose pixel values follow from their position, so expected colours can be worked out by
 * formula. GfxTest calls ResetDevices on both sides of each test. DeviceTest adds a device made in
 * SetUp whose last Release must return zero, so every test releases each interface it takes. The
 * PixelCopyTest cases compare runs with UseWideVectors off and on, and each ends by turning it
 * back on.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/bitmap_file.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3dx9.h"
#include "platform/gfx/ddraw.h"
#include "platform/gfx/display.h"
#include "platform/gfx/raster.h"
#include "support/temp_dir.h"

using namespace platform::gfx;

namespace {

// A picture of w x h pixels whose colour is a function of the position.
BitmapImage MakeImage(int w, int h, int bpp) {
    // Pixels follow the BMP layout: rows stored bottom-up and padded to four bytes, 8-bit pixels
    // indexing a 256-entry palette, 24- and 32-bit pixels stored blue, green, red, with a fourth
    // byte at 32 bits.
    BitmapImage img;
    img.width = w;
    img.height = h;
    img.bitsPerPixel = bpp;
    // Row bytes are rounded up to a multiple of four: width 10 gives 12 bytes at 8 bits, 32 at 24
    // bits and 40 at 32 bits.
    img.stride = ((w * bpp + 31) / 32) * 4;
    // Every byte starts as 0xEE, so after the loops only the padding at the end of each row still
    // holds that value.
    img.bits.assign(static_cast<std::size_t>(img.stride) * h, 0xEE);  // padding bytes are never read
    if (bpp == 8) {
        img.colors.resize(256);
        // Entry i holds blue i, green 255 - i and red 7, so each index decodes to a different
        // colour.
        for (int i = 0; i < 256; ++i) img.colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
    }
    for (int y = 0; y < h; ++y) {
        // Picture row y lives at stored row h - 1 - y: with h = 3, row 0 is the last row in bits.
        std::uint8_t* row = img.bits.data() + static_cast<std::size_t>(h - 1 - y) * img.stride;
        for (int x = 0; x < w; ++x) {
            if (bpp == 8) {
                // Index x + 16y stays below 256 for the 10 x 3 picture used here, reaching 9 + 32
                // = 41 at most.
                row[x] = static_cast<std::uint8_t>(x + 16 * y);
            } else {
                std::uint8_t* p = row + x * (bpp / 8);
                // Blue x*10, green y*20, red 100 + x + y, so pixel (9, 2) is blue 90, green 40,
                // red 111.
                p[0] = static_cast<std::uint8_t>(x * 10);
                p[1] = static_cast<std::uint8_t>(y * 20);
                p[2] = static_cast<std::uint8_t>(100 + x + y);
                if (bpp == 32) p[3] = 0;
            }
        }
    }
    return img;
}

class GfxTest : public ::testing::Test {
protected:
    // ResetDevices runs before and after every test built on this fixture, including DeviceTest
    // through its own SetUp and TearDown.
    void SetUp() override { ResetDevices(); }
    void TearDown() override { ResetDevices(); }
};

// Encodes each depth, parses it back, then builds the same picture stored top-down and expects
// both parses to agree pixel for pixel.
TEST_F(GfxTest, BitmapRowsArePaddedAndEitherRowOrderReadsTheSame) {
    for (int bpp : {8, 24, 32}) {
        BitmapImage img = MakeImage(10, 3, bpp);
        std::vector<std::uint8_t> file = EncodeBitmap(img);
        BitmapImage back;
        ASSERT_TRUE(ParseBitmap(file.data(), file.size(), back)) << bpp;
        // The same picture stored top-down: negative height, rows reversed.
        std::vector<std::uint8_t> topDown = file;
        std::int32_t negative = -3;
        // Byte 22 is the signed height field of the BMP info header, after the 14-byte file header
        // and the width at 18; -3 marks the rows as top-down.
        std::memcpy(topDown.data() + 22, &negative, 4);
        // Pixel data fills the end of the encoded file, so it starts at the file size less the
        // pixel bytes.
        const std::size_t off = file.size() - img.bits.size();
        for (int y = 0; y < 3; ++y)
            std::memcpy(topDown.data() + off + y * img.stride, file.data() + off + (2 - y) * img.stride, img.stride);
        BitmapImage flipped;
        ASSERT_TRUE(ParseBitmap(topDown.data(), topDown.size(), flipped)) << bpp;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 10; ++x) {
                EXPECT_EQ(back.Argb(x, y), flipped.Argb(x, y)) << bpp << " " << x << "," << y;
                if (bpp != 8) {
                    // At 32 bits MakeImage writes 0 into the fourth byte, yet the expected value
                    // has alpha 0xFF, the same as at 24 bits: Argb reports these pixels as opaque.
                    EXPECT_EQ(back.Argb(x, y), 0xFF000000u | (100u + x + y) << 16 | (y * 20u) << 8 | (x * 10u));
                }
            }
        }
        if (bpp == 8) {
            // Pixel (3, 2) holds index 3 + 16 * 2 = 35, whose palette entry is blue 35, green 255
            // - 35 = 220, red 7.
            EXPECT_EQ(back.Argb(3, 2), 0xFF000000u | 7u << 16 | (255u - 35) << 8 | 35u);
        }
    }
}

TEST_F(GfxTest, DamagedBitmapsAreRefused) {
    const std::vector<std::uint8_t> good = EncodeBitmap(MakeImage(10, 3, 24));
    // Each case keeps the first keep bytes of a good 10 x 3, 24-bit file, then overwrites its
    // bytes starting at offset at.
    struct Case {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        std::size_t keep;
    };
    // Offsets follow the BMP headers: 10 is the pixel data offset, 14 the info header size, 18 the
    // width, 22 the height, 28 the bits per pixel and 30 the compression; keeping 30 bytes ends
    // the file inside the info header.
    const std::vector<Case> cases = {
        {"truncated pixels", 0, {}, good.size() - 1},
        {"truncated header", 0, {}, 30},
        {"not a bitmap", 0, {'X', 'M'}, good.size()},
        {"2 bits per pixel", 28, {2, 0}, good.size()},
        {"compressed", 30, {1, 0, 0, 0}, good.size()},
        {"pixels beyond the file", 10, {0xF0, 0xFF, 0xFF, 0x7F}, good.size()},
        {"huge width", 18, {0xFF, 0xFF, 0xFF, 0x7F}, good.size()},
        {"zero height", 22, {0, 0, 0, 0}, good.size()},
        {"header size beyond the file", 14, {0xFF, 0xFF, 0, 0}, good.size()},
    };
    for (const Case& c : cases) {
        // Copying only keep bytes truncates the file whenever keep is below good.size().
        std::vector<std::uint8_t> bad(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.keep));
        for (std::size_t i = 0; i < c.bytes.size(); ++i) bad[c.at + i] = c.bytes[i];
        BitmapImage img;
        EXPECT_FALSE(ParseBitmap(bad.data(), bad.size(), img)) << c.what;
    }
    testing_support::TempDir dir;
    BitmapImage img;
    // A name with no file behind it makes LoadBitmapFile return false.
    EXPECT_FALSE(LoadBitmapFile("missing.bmp", img));
}

// Adds a Direct3D 9 object and a windowed device with an 8 x 4 X8R8G8B8 back buffer on top of the
// GfxTest reset.
class DeviceTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = 8;
        pp.BackBufferHeight = 4;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.Windowed = TRUE;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        // CreateDevice receives pp by pointer, so the fields as set here are copied first; the
        // reset test hands this copy back to Reset.
        params = pp;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
    }
    void TearDown() override {
        if (device) {
            // Zero is expected from the device's last Release; any reference still held on it
            // makes this check fail.
            EXPECT_EQ(device->Release(), 0u);
        }
        d3d->Release();
        GfxTest::TearDown();
    }
    // Fetches the back buffer for one read. GetBackBuffer hands out a reference, released before
    // returning so the device count in TearDown still reaches zero. The clear test shows that this
    // read also writes any clear still held for the target.
    std::uint32_t BackPixel(int x, int y) {
        IDirect3DSurface9* back = nullptr;
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        std::uint32_t p = back->Pixels().Get(x, y);
        back->Release();
        return p;
    }
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS params;
};

TEST_F(DeviceTest, MirroredQuadWithSourceAlphaDrawsOpaqueTexelsAndSkipsTransparentOnes) {
    IDirect3DTexture9* tex = nullptr;
    // A 4 x 1 texture with one level, whose pixels are set directly through Level0.
    ASSERT_EQ(device->CreateTexture(4, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    auto& px = tex->Level0()->Pixels();
    px.Set(0, 0, 0xFF110000);
    px.Set(1, 0, 0x00220000);  // transparent
    px.Set(2, 0, 0xFF330000);
    px.Set(3, 0, 0x80FF0000);  // half
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    // Blue everywhere, so any pixel the quad leaves alone reads 0xFF0000FF.
    back->Pixels().Fill(0xFF0000FF);
    back->Release();
    // Source-alpha blending gives texel * a + target * (1 - a). With the alpha operation taking
    // its first argument, a comes from the texel alone.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Modulating by the white diffuse colour of the vertices leaves each texel's colour unchanged.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    // Texels 3 down to 0 onto columns 2..5 of row 1.
    platform::gfx::QuadVertex v[4] = {{1.5f, 0.5f, 0, 1, 0xFFFFFFFF, 1.0f, 0},
                                      {1.5f, 1.5f, 0, 1, 0xFFFFFFFF, 1.0f, 1},
                                      {5.5f, 0.5f, 0, 1, 0xFFFFFFFF, 0.0f, 0},
                                      {5.5f, 1.5f, 0, 1, 0xFFFFFFFF, 0.0f, 1}};
    // Column 2's centre lies 0.5 past the left edge of the 4-pixel span, so u = 1 - 0.125 = 0.875
    // and texel floor(0.875 * 4) = 3. Each column further right takes the next lower texel, down
    // to texel 0 at column 5.
    IDirect3DVertexBuffer9* vb = nullptr;
    device->CreateVertexBuffer(sizeof v, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb, nullptr);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, v, sizeof v);
    vb->Unlock();
    device->SetTexture(0, tex);
    // Vertices are read 28 bytes apart, matching the seven four-byte values of each QuadVertex
    // initialiser.
    device->SetStreamSource(0, vb, 0, 28);
    // The same draw is refused before BeginScene and accepted inside the scene.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL) << "outside a scene";
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    device->EndScene();
    EXPECT_EQ(BackPixel(1, 1), 0xFF0000FFu);
    // Texel 3 has alpha 0x80 = 128: red becomes 255 * 128 / 255 = 0x80 and the blue background
    // keeps 255 * 127 / 255 = 0x7F.
    EXPECT_EQ(BackPixel(2, 1), 0xFF80007Fu);  // half red over blue
    EXPECT_EQ(BackPixel(3, 1), 0xFF330000u);
    EXPECT_EQ(BackPixel(4, 1), 0xFF0000FFu);  // transparent texel
    EXPECT_EQ(BackPixel(5, 1), 0xFF110000u);
    // Columns 1 and 6 and row 0 lie outside the quad and stay blue.
    EXPECT_EQ(BackPixel(6, 1), 0xFF0000FFu);
    EXPECT_EQ(BackPixel(2, 0), 0xFF0000FFu);
    vb->Release();
    tex->Release();
}

// Draws after a change of blend, stage or texture follow the new state, not
// the one the last draw worked out.
TEST_F(DeviceTest, DrawsFollowStateChangedBetweenThem) {
    // Two 2 x 1 textures: a has one opaque and one transparent texel, b has two opaque texels.
    IDirect3DTexture9* a = nullptr;
    IDirect3DTexture9* b = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &a, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &b, nullptr), D3D_OK);
    a->Level0()->Pixels().Set(0, 0, 0xFF110000);
    a->Level0()->Pixels().Set(1, 0, 0x00220000);  // transparent
    b->Level0()->Pixels().Set(0, 0, 0xFF003300);
    b->Level0()->Pixels().Set(1, 0, 0xFF004400);
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    back->Pixels().Fill(0xFF0000FF);
    back->Release();
    // The same two texels onto columns 0-1 of rows 0, 1, 2 and 3.
    platform::gfx::QuadVertex v[16];
    // Row r uses vertices 4r to 4r + 3, spanning y r - 0.5 to r + 0.5 and x -0.5 to 1.5, so each
    // quad covers columns 0 and 1 of one row with u running 0 to 1.
    for (int row = 0; row < 4; ++row) {
        const float y = static_cast<float>(row) - 0.5f;
        v[4 * row + 0] = {-0.5f, y, 0, 1, 0xFFFFFFFF, 0, 0};
        v[4 * row + 1] = {-0.5f, y + 1, 0, 1, 0xFFFFFFFF, 0, 1};
        v[4 * row + 2] = {1.5f, y, 0, 1, 0xFFFFFFFF, 1, 0};
        v[4 * row + 3] = {1.5f, y + 1, 0, 1, 0xFFFFFFFF, 1, 1};
    }
    IDirect3DVertexBuffer9* vb = nullptr;
    device->CreateVertexBuffer(sizeof v, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb, nullptr);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, v, sizeof v);
    vb->Unlock();
    device->SetStreamSource(0, vb, 0, 28);
    device->SetTexture(0, a);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // SELECTARG1 for both colour and alpha takes the texel as it is, without the diffuse colour.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Each DrawPrimitive starts at the first vertex of its own row (0, 4, 8, 12) and draws two
    // triangles.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // Blending is switched off between two draws in one scene, with nothing else changed, so the
    // next draw must pick up the new state.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    device->SetTexture(0, b);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 8, 2), D3D_OK);
    device->SetTexture(0, a);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Back to texture a with blending on, but with the alpha operation disabled, so even the
    // alpha-0 texel counts as opaque.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 12, 2), D3D_OK);
    device->EndScene();
    EXPECT_EQ(BackPixel(0, 0), 0xFF110000u);
    EXPECT_EQ(BackPixel(1, 0), 0xFF0000FFu) << "keyed: the transparent texel is skipped";
    EXPECT_EQ(BackPixel(0, 1), 0xFF110000u);
    // The back buffer is X8R8G8B8, so a texel stored with alpha 0 still reads back with alpha
    // 0xFF.
    EXPECT_EQ(BackPixel(1, 1), 0xFF220000u) << "blend off: the texel's colour is stored";
    EXPECT_EQ(BackPixel(0, 2), 0xFF003300u) << "the second texture";
    EXPECT_EQ(BackPixel(1, 2), 0xFF004400u);
    EXPECT_EQ(BackPixel(0, 3), 0xFF110000u);
    EXPECT_EQ(BackPixel(1, 3), 0xFF220000u) << "alpha operation off: texels are opaque";
    // Column 2 lies outside every quad.
    EXPECT_EQ(BackPixel(2, 1), 0xFF0000FFu);
    vb->Release();
    a->Release();
    b->Release();
}

// Indexed triangle lists draw a quad for each pair (a, b, c) (c, b, d), its
// vertices anywhere in the stream; a list that is not such pairs, or that
// names a vertex past the stream or indices past the buffer, is refused
// whole, with nothing drawn.
TEST_F(DeviceTest, IndexedTriangleListsDrawPairsAsQuads) {
    // The back buffer reference is held across the whole loop to refill it before each case, and
    // released after the loop.
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    // Colour comes only from the vertices' diffuse value and the alpha operation is off, so each
    // quad draws solid red or green with no texture bound.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // Vertices 0-3: a red quad over columns 0-1, rows 0-1, in strip order.
    // Vertices 4-7: a green quad over columns 4-6, row 2, stored as bottom
    // right, top left, bottom left, top right.
    const platform::gfx::QuadVertex v[8] = {
        {-0.5f, -0.5f, 0, 1, 0xFFFF0000, 0, 0}, {-0.5f, 1.5f, 0, 1, 0xFFFF0000, 0, 0},
        {1.5f, -0.5f, 0, 1, 0xFFFF0000, 0, 0},  {1.5f, 1.5f, 0, 1, 0xFFFF0000, 0, 0},
        {6.5f, 2.5f, 0, 1, 0xFF00FF00, 0, 0},   {3.5f, 1.5f, 0, 1, 0xFF00FF00, 0, 0},
        {3.5f, 2.5f, 0, 1, 0xFF00FF00, 0, 0},   {6.5f, 1.5f, 0, 1, 0xFF00FF00, 0, 0}};
    // The green vertices are not in strip order. With a = 5, b = 6, c = 7, d = 4, its index
    // triangles (5, 6, 7) (7, 6, 4) still fit the (a, b, c) (c, b, d) rule and cover columns 4-6
    // of row 2.
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof v, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, v, sizeof v);
    vb->Unlock();
    // Each case gives a full 12-entry index list, the first index and triangle count to draw, the
    // expected result, and which quads should appear.
    struct Case {
        const char* name;
        std::uint16_t indices[12];
        UINT startIndex, triangles;
        HRESULT result;
        bool red, green;
    };
    // 'not a pair' turns the red second triangle into (2, 3, 1), and 'second not a pair' turns the
    // green one into (6, 7, 4). 'odd count' leaves half a quad. 'past the stream' names vertex 8
    // of 8, and 'past the indices' asks for 12 indices from index 6 of 12. Each refused list still
    // holds a valid red quad, which must not be drawn.
    const Case cases[] = {
        {"two quads", {0, 1, 2, 2, 1, 3, 5, 6, 7, 7, 6, 4}, 0, 4, D3D_OK, true, true},
        {"the second alone", {0, 1, 2, 2, 1, 3, 5, 6, 7, 7, 6, 4}, 6, 2, D3D_OK, false, true},
        {"not a pair", {0, 1, 2, 2, 3, 1, 5, 6, 7, 7, 6, 4}, 0, 4, D3DERR_INVALIDCALL, false, false},
        {"second not a pair", {0, 1, 2, 2, 1, 3, 5, 6, 7, 6, 7, 4}, 0, 4, D3DERR_INVALIDCALL, false, false},
        {"odd count", {0, 1, 2, 2, 1, 3, 5, 6, 7, 7, 6, 4}, 0, 3, D3DERR_INVALIDCALL, false, false},
        {"past the stream", {0, 1, 2, 2, 1, 3, 5, 6, 8, 8, 6, 4}, 0, 4, D3DERR_INVALIDCALL, false, false},
        {"past the indices", {0, 1, 2, 2, 1, 3, 5, 6, 7, 7, 6, 4}, 6, 4, D3DERR_INVALIDCALL, false, false},
    };
    for (const Case& c : cases) {
        IDirect3DIndexBuffer9* ib = nullptr;
        // A fresh 16-bit index buffer for each case holds that case's list.
        ASSERT_EQ(device->CreateIndexBuffer(sizeof c.indices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib,
                                            nullptr),
                  D3D_OK);
        ib->Lock(0, 0, &data, 0);
        std::memcpy(data, c.indices, sizeof c.indices);
        ib->Unlock();
        // Refilling with blue means every checked pixel shows only this case's drawing.
        back->Pixels().Fill(0xFF0000FF);
        device->SetStreamSource(0, vb, 0, 28);
        device->SetIndices(ib);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        // Base vertex 0, minimum index 0 and 8 vertices, so the allowed vertex range is all of v.
        EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, c.startIndex, c.triangles), c.result)
            << c.name;
        device->EndScene();
        device->SetIndices(nullptr);
        ib->Release();
        const std::uint32_t red = c.red ? 0xFFFF0000u : 0xFF0000FFu, green = c.green ? 0xFF00FF00u : 0xFF0000FFu;
        // (0, 0) and (1, 1) are corners of the red quad, and (4, 2) and (6, 2) the ends of the
        // green one. (2, 1), (7, 2), (5, 1) and (5, 3) sit just beside them and must stay blue in
        // every case.
        EXPECT_EQ(BackPixel(0, 0), red) << c.name;
        EXPECT_EQ(BackPixel(1, 1), red) << c.name;
        EXPECT_EQ(BackPixel(2, 1), 0xFF0000FFu) << c.name;
        EXPECT_EQ(BackPixel(4, 2), green) << c.name;
        EXPECT_EQ(BackPixel(6, 2), green) << c.name;
        EXPECT_EQ(BackPixel(7, 2), 0xFF0000FFu) << c.name;
        EXPECT_EQ(BackPixel(5, 1), 0xFF0000FFu) << c.name;
        EXPECT_EQ(BackPixel(5, 3), 0xFF0000FFu) << c.name;
    }
    back->Release();
    vb->Release();
}

// A list whose quads name the vertices in stream order draws them in place,
// whether the stream offset leaves them on a four-byte boundary or not.
TEST_F(DeviceTest, IndexedQuadListsDrawFromAnyStreamOffset) {
    // The index list and vertices stay the same in every pass; only where the vertices start in
    // the buffer changes.
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // A red quad over columns 0-1, rows 0-1; a green one over columns 3-7, row 3.
    const platform::gfx::QuadVertex v[8] = {
        {-0.5f, -0.5f, 0, 1, 0xFFFF0000, 0, 0}, {-0.5f, 1.5f, 0, 1, 0xFFFF0000, 0, 0},
        {1.5f, -0.5f, 0, 1, 0xFFFF0000, 0, 0},  {1.5f, 1.5f, 0, 1, 0xFFFF0000, 0, 0},
        {2.5f, 2.5f, 0, 1, 0xFF00FF00, 0, 0},   {2.5f, 3.5f, 0, 1, 0xFF00FF00, 0, 0},
        {7.5f, 2.5f, 0, 1, 0xFF00FF00, 0, 0},   {7.5f, 3.5f, 0, 1, 0xFF00FF00, 0, 0}};
    // Both quads are named in stream order: (0, 1, 2) (2, 1, 3) and (4, 5, 6) (6, 5, 7).
    const std::uint16_t indices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(sizeof indices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr),
              D3D_OK);
    void* data = nullptr;
    ib->Lock(0, 0, &data, 0);
    std::memcpy(data, indices, sizeof indices);
    ib->Unlock();
    // Offsets 0 and 28 keep the vertex data on four-byte boundaries, 28 being one whole vertex of
    // padding; offset 2 does not.
    for (UINT offset : {0u, 2u, 28u}) {
        IDirect3DVertexBuffer9* vb = nullptr;
        ASSERT_EQ(device->CreateVertexBuffer(sizeof v + offset, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb, nullptr),
                  D3D_OK);
        vb->Lock(0, 0, &data, 0);
        // The buffer is sizeof v + offset bytes, so all eight vertices fit after the offset.
        // Zeroing first fills the skipped leading bytes.
        std::memset(data, 0, sizeof v + offset);
        std::memcpy(static_cast<std::uint8_t*>(data) + offset, v, sizeof v);
        vb->Unlock();
        back->Pixels().Fill(0xFF0000FF);
        // The offset passed here is the byte position of vertex 0, so index 0 must still reach the
        // first red vertex.
        device->SetStreamSource(0, vb, offset, 28);
        device->SetIndices(ib);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 4), D3D_OK) << offset;
        device->EndScene();
        device->SetIndices(nullptr);
        device->SetStreamSource(0, nullptr, 0, 0);
        vb->Release();
        EXPECT_EQ(BackPixel(0, 0), 0xFFFF0000u) << offset;
        EXPECT_EQ(BackPixel(1, 1), 0xFFFF0000u) << offset;
        EXPECT_EQ(BackPixel(2, 1), 0xFF0000FFu) << offset;
        // Green spans x 2.5 to 7.5 and y 2.5 to 3.5, which is columns 3-7 of row 3.
        EXPECT_EQ(BackPixel(3, 3), 0xFF00FF00u) << offset;
        EXPECT_EQ(BackPixel(7, 3), 0xFF00FF00u) << offset;
        EXPECT_EQ(BackPixel(2, 3), 0xFF0000FFu) << offset;
        EXPECT_EQ(BackPixel(3, 2), 0xFF0000FFu) << offset;
    }
    ib->Release();
    back->Release();
}

TEST_F(DeviceTest, ResetNeedsEveryDefaultPoolResourceReleased) {
    // A render-target texture in the default pool. It must be gone before the device can be reset.
    IDirect3DTexture9* rt = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr),
              D3D_OK);
    D3DLOCKED_RECT lock;
    EXPECT_EQ(rt->LockRect(0, &lock, nullptr, 0), D3DERR_INVALIDCALL) << "render targets are not lockable";
    // ForceLoss puts the device into the lost state, which Present then reports.
    device->ForceLoss();
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // While direct3DResetBlocked is set, the lost device keeps reporting DEVICELOST. Once it is
    // cleared, it reports DEVICENOTRESET.
    Options().direct3DResetBlocked = true;
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    Options().direct3DResetBlocked = false;
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    D3DPRESENT_PARAMETERS pp = params;
    // Reset is refused while rt, a default-pool resource, is still alive.
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    IDirect3DSurface9* back = nullptr;
    // Taking a back-buffer reference before rt goes shows that a held back buffer alone also
    // blocks Reset.
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    rt->Release();
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL) << "the back buffer is still held";
    back->Release();
    // With both references gone, Reset succeeds with the saved parameters and the device presents
    // again.
    EXPECT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The frame Present delivered is 8 pixels wide, the back-buffer width in params.
    EXPECT_EQ(LastFrame().width, 8);
}

TEST_F(DeviceTest, TextureFromFileKeysItsTransmitColourAndSizesByTheCaps) {
    testing_support::TempDir dir;
    // A 3 x 2 picture. Its rows are stored bottom-up, so the second stored row, one stride in, is
    // picture row 0.
    BitmapImage img = MakeImage(3, 2, 24);
    std::uint8_t* p = img.bits.data() + img.stride;  // top row, first pixel
    // Blue 0xFF, green 0, red 0xFF is exactly the colour key 0xFFFF00FF passed below, so this
    // pixel must come out transparent.
    p[0] = 0xFF, p[1] = 0, p[2] = 0xFF;
    std::vector<std::uint8_t> bytes = EncodeBitmap(img);
    testing_support::WriteBytes("pic.bmp", std::vector<unsigned char>(bytes.begin(), bytes.end()));
    // With caps for powers of two and square textures only, the 3 x 2 picture is expected to load
    // into a 4 x 4 texture.
    Options().textureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY;
    IDirect3DTexture9* tex = nullptr;
    // D3DX_DEFAULT sizes leave the size to the loader. The target format A1R5G5B5 has one alpha
    // bit, set for every unkeyed pixel.
    ASSERT_EQ(D3DXCreateTextureFromFileExA(device, "pic.bmp", D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_A1R5G5B5,
                                           D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0xFFFF00FF, nullptr,
                                           nullptr, &tex),
              D3D_OK);
    D3DSURFACE_DESC d;
    tex->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Width, 4u);
    EXPECT_EQ(d.Height, 4u);
    auto& px = tex->Level0()->Pixels();
    EXPECT_EQ(px.Get(0, 0), 0u);                          // keyed: transparent black
    // Pixel (1, 0) is blue 10, green 0, red 101. Red 101 >> 3 = 12 goes to bits 10-14 and blue 10
    // >> 3 = 1 to bits 0-4, giving 0x8000 | 0x3000 | 0x0001 = 0xB001.
    EXPECT_EQ(px.Get(1, 0), 0x8000u | (101 >> 3) << 10 | (0 >> 3) << 5 | (10 >> 3));
    EXPECT_EQ(px.Get(3, 3), 0u);                          // beyond the picture
    tex->Release();
    // A missing file fails with D3DXERR_INVALIDDATA; tex is not used after this call.
    EXPECT_EQ(D3DXCreateTextureFromFileExA(device, "missing.bmp", 0, 0, 1, 0, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED,
                                           D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr, &tex),
              D3DXERR_INVALIDDATA);
}

TEST_F(GfxTest, DirectDrawBlitsWithTheSourceKeyFlipsAndLosesSurfaces) {
    void* out = nullptr;
    // Creates the DirectDraw 7 object, then takes exclusive full-screen use before changing the
    // mode.
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr), DD_OK);
    auto* dd = static_cast<IDirectDraw7*>(out);
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    // A 4 x 2 mode at 16 bits and 60 Hz.
    ASSERT_EQ(dd->SetDisplayMode(4, 2, 16, 60, 0), DD_OK);
    EXPECT_EQ(Desktop().depth, 32) << "the desktop keeps its mode";
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    // A flipping chain: the primary surface with two back buffers attached, one of which is
    // reached through GetAttachedSurface.
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 2;
    IDirectDrawSurface7* primary = nullptr;
    ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    IDirectDrawSurface7* back = nullptr;
    ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    DDPIXELFORMAT pf;
    back->GetPixelFormat(&pf);
    // A green mask of 0x07E0 is six bits wide, the 5-6-5 layout at 16 bits.
    EXPECT_EQ(pf.dwGBitMask, 0x07E0u);

    DDSURFACEDESC2 off;
    off.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    off.dwWidth = 3;
    off.dwHeight = 1;
    off.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface7* sprite = nullptr;
    ASSERT_EQ(dd->CreateSurface(&off, &sprite, nullptr), DD_OK);
    // Pixels are written straight into the sprite. 0xF81F is the key, and the other two are
    // ordinary 16-bit colours.
    sprite->Pixels().Set(0, 0, 0x1111);
    sprite->Pixels().Set(1, 0, 0xF81F);  // key
    sprite->Pixels().Set(2, 0, 0x3333);
    DDCOLORKEY key;
    key.dwColorSpaceLowValue = key.dwColorSpaceHighValue = 0xF81F;
    // Source colour key for blits: low and high bounds match, so only pixels equal to 0xF81F are
    // skipped.
    sprite->SetColorKey(DDCKEY_SRCBLT, &key);
    back->Pixels().Fill(0x0001);
    RECT src{0, 0, 3, 1};
    // Columns 1-3 of row 1 receive the sprite, except column 2. That column's source pixel holds
    // the key, so it keeps 0x0001.
    ASSERT_EQ(back->BltFast(1, 1, sprite, &src, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    // At x = 2 the three pixels would reach column 4 of a 4-wide surface, so the whole blit fails.
    // The reads below show it changed nothing.
    EXPECT_EQ(back->BltFast(2, 1, sprite, &src, DDBLTFAST_NOCOLORKEY), DDERR_INVALIDRECT) << "beyond the right edge";
    EXPECT_EQ(back->Pixels().Get(1, 1), 0x1111u);
    EXPECT_EQ(back->Pixels().Get(2, 1), 0x0001u);
    EXPECT_EQ(back->Pixels().Get(3, 1), 0x3333u);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // Flip presents the back buffer. Each 5- or 6-bit field widens to 8 bits with its top bits
    // repeated below. 0x1111 is red 2, green 8, blue 17, giving 0x10, 0x20 and 17 << 3 | 17 >> 2 =
    // 0x8C.
    EXPECT_EQ(LastFrame().At(1, 1), 0x10208Cu);
    EXPECT_EQ(LastFrame().At(3, 1), 0x31659Cu);
    // The background 0x0001 is blue 1, which widens to 1 << 3 = 0x08.
    EXPECT_EQ(LastFrame().At(2, 1), 0x000008u);

    // LoseSurfaces marks the sprite lost. Blits from it fail until Restore, and Restore gives back
    // a zeroed surface.
    dd->LoseSurfaces();
    EXPECT_EQ(sprite->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(back->BltFast(0, 0, sprite, &src, 0), DDERR_SURFACELOST);
    EXPECT_EQ(sprite->Restore(), DD_OK);
    EXPECT_EQ(sprite->Pixels().Get(0, 0), 0u) << "content is gone";
    back->Release();
    sprite->Release();
    primary->Release();
    // The object's count reaches zero once all three surfaces have been released.
    EXPECT_EQ(dd->Release(), 0u);
}

}  // namespace

// Keyed copies of every width from 1 to 70 (whole vectors, halves and tails),
// between buffers and inside one, give the pixel-by-pixel result with and
// without the wide vectors.
TEST(PixelCopyTest, KeyedCopiesMatchThePixelRuleWithEitherVectorWidth) {
    for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}) {
        // The key is a colour each format can hold: 0xF81F at 16 bits and 0x00FF00FF at 32.
        const std::uint32_t key = format == D3DFMT_R5G6B5 ? 0xF81Fu : 0x00FF00FFu;
        PixelBuffer src(80, 6, format), base(90, 8, format);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 80; ++x) src.Set(x, y, (x * 7 + y) % 3 == 0 ? key : static_cast<std::uint32_t>(x * 131 + y * 17));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 90; ++x) base.Set(x, y, static_cast<std::uint32_t>(0x1234 + x * 3 + y));
        for (int w = 1; w <= 70; ++w) {
            PixelBuffer want(90, 8, format);
            std::memcpy(want.Bits(), base.Bits(), base.Bytes());
            // The expected result copies the w x 5 block at (3, 1) to (5, 2) one pixel at a time,
            // skipping keyed pixels.
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < w; ++x)
                    if (src.Get(3 + x, 1 + y) != key) want.Set(5 + x, 2 + y, src.Get(3 + x, 1 + y));
            for (bool wide : {false, true}) {
                // The return value, kept as inForce, is only printed with a failure.
                const bool inForce = UseWideVectors(wide);
                PixelBuffer got(90, 8, format);
                std::memcpy(got.Bits(), base.Bits(), base.Bytes());
                // Source rectangle {3, 1, 3 + w, 6} is w wide and 5 tall, the same block the
                // reference loop copies.
                CopyRect(got, 5, 2, src, RECT{3, 1, 3 + w, 6}, true, key);
                EXPECT_EQ(std::memcmp(got.Bits(), want.Bits(), want.Bytes()), 0) << format << " " << w << " " << inForce;
                // Inside one buffer, a copy one row down reads rows not yet written.
                PixelBuffer one(90, 8, format);
                std::memcpy(one.Bits(), base.Bits(), base.Bytes());
                PixelBuffer ref(90, 8, format);
                std::memcpy(ref.Bits(), base.Bits(), base.Bytes());
                // The reference runs from the bottom row up, so each row is read before the copy
                // one row below overwrites it: row y + 1 always gets row y's original pixels.
                for (int y = 4; y >= 0; --y)
                    for (int x = 0; x < w; ++x)
                        if (ref.Get(2 + x, y) != key) ref.Set(2 + x, y + 1, ref.Get(2 + x, y));
                // Source rows 0-4 go to rows 1-5 of the same buffer, so destination and source
                // share four rows.
                CopyRect(one, 2, 1, one, RECT{2, 0, 2 + w, 5}, true, key);
                EXPECT_EQ(std::memcmp(one.Bits(), ref.Bits(), ref.Bytes()), 0) << format << " " << w << " " << inForce;
            }
        }
    }
    // Leaves wide vectors requested for whatever runs next.
    UseWideVectors(true);
}

// Fills of every width up to 40, clipped at the left edge or not, write the
// colour inside the rectangle and nothing outside, with either vector width.
TEST(PixelCopyTest, FillsWriteTheRectangleOnlyWithEitherVectorWidth) {
    struct Case {
        D3DFORMAT format;
        std::uint32_t colour;
    };
    // Each format gets a colour it can hold. At left -3 the rectangle starts off the left edge, so
    // only columns 0 to w - 4 are written, and nothing for w up to 3.
    for (const Case& c : {Case{D3DFMT_R5G6B5, 0xBEEFu}, Case{D3DFMT_X8R8G8B8, 0x00C0FFEEu}})
        for (int left : {-3, 0, 5})
            for (int w = 1; w <= 40; ++w)
                for (bool wide : {false, true}) {
                    const bool inForce = UseWideVectors(wide);
                    PixelBuffer got(50, 6, c.format);
                    for (int y = 0; y < 6; ++y)
                        for (int x = 0; x < 50; ++x) got.Set(x, y, static_cast<std::uint32_t>(0x1200 + x * 3 + y));
                    FillRect(got, RECT{left, 1, left + w, 5}, c.colour);
                    // Mismatches are counted rather than asserted one by one, so a failing case
                    // gives one message.
                    int wrong = 0;
                    for (int y = 0; y < 6; ++y)
                        for (int x = 0; x < 50; ++x) {
                            // The inside test uses the unclipped rectangle. No x below 0 is ever
                            // checked, so it agrees with the clipped result.
                            const bool inside = x >= left && x < left + w && y >= 1 && y < 5;
                            const std::uint32_t want = inside ? c.colour : static_cast<std::uint32_t>(0x1200 + x * 3 + y);
                            wrong += got.Get(x, y) != want ? 1 : 0;
                        }
                    EXPECT_EQ(wrong, 0) << c.format << " " << left << " " << w << " " << inForce;
                }
    UseWideVectors(true);
}

// Textured quads of every width up to 40, keyed by texel alpha (opaque,
// transparent and partial texels) and plain with a format conversion, draw
// the same pixels with and without the wide vectors.
TEST(PixelCopyTest, TexturedQuadsDrawTheSameWithEitherVectorWidth) {
    PixelBuffer tex(64, 4, D3DFMT_A8R8G8B8), tex16(64, 4, D3DFMT_A1R5G5B5);
    // Eight alpha values repeat along the diagonals: fully transparent, opaque and partial (1,
    // 128, 254) texels.
    const std::uint32_t alphas[] = {0, 255, 128, 255, 1, 254, 255, 0};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x) {
            tex.Set(x, y, alphas[(x + y) % 8] << 24 | static_cast<std::uint32_t>(x * 0x030507 + y * 0x110000));
            // The 16-bit texture gets arbitrary bits. Its top bit is the single alpha bit of
            // A1R5G5B5.
            tex16.Set(x, y, static_cast<std::uint32_t>((x * 97 + y * 31) & 0xFFFF));
        }
    // Refills the target with a position-based pattern, then draws a quad over columns 2 to w + 1
    // of all four rows.
    auto draw = [](PixelBuffer& target, const PixelBuffer& t, int w, bool keyed) {
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x) target.Set(x, y, static_cast<std::uint32_t>(0x00406080 + x * 5 + y));
        QuadVertex v[4];
        const float x0 = 1.5f, x1 = 1.5f + static_cast<float>(w), y0 = -0.5f, y1 = 3.5f;
        // u runs from texel 2 to texel 2 + w of 64, so each pixel column maps to one texel column.
        const float u0 = 2.0f / 64, u1 = static_cast<float>(2 + w) / 64;
        v[0] = {x0, y0, 0, 1, 0xFFFFFFFFu, u0, 0};
        v[1] = {x0, y1, 0, 1, 0xFFFFFFFFu, u0, 1};
        v[2] = {x1, y0, 0, 1, 0xFFFFFFFFu, u1, 0};
        v[3] = {x1, y1, 0, 1, 0xFFFFFFFFu, u1, 1};
        PixelPipeline p;
        // Blending is on only in the keyed passes.
        p.blend = keyed;
        p.srcBlend = 5;
        p.destBlend = 6;
        return DrawQuad(target, &t, v, p);
    };
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5})
        for (const PixelBuffer* t : {&tex, &tex16})
            for (bool keyed : {true, false})
                for (int w = 1; w <= 40; ++w) {
                    // Width 48 leaves room for the widest quad, which ends at column 41.
                    PixelBuffer narrow(48, 4, format), wide(48, 4, format);
                    UseWideVectors(false);
                    ASSERT_TRUE(draw(narrow, *t, w, keyed));
                    UseWideVectors(true);
                    ASSERT_TRUE(draw(wide, *t, w, keyed));
                    // Narrow and wide results are only compared with each other; no expected
                    // picture is worked out here.
                    EXPECT_EQ(std::memcmp(narrow.Bits(), wide.Bits(), wide.Bytes()), 0)
                        << format << " " << t->Format() << " " << keyed << " " << w;
                }
    UseWideVectors(true);
}

// A clear of the target waits for the quads after it: one that covers it
// whole with texels of its own leaves nothing of it, one that keeps some
// pixels (transparent texels) or covers it in part shows it where the texels
// do not, and reading the pixels sees it.
TEST_F(DeviceTest, ClearsHeldBackShowWhereTheQuadsAfterThemDoNotDraw) {
    // Texels 0, 2 and 3 are opaque and texel 1 is transparent.
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    auto& texels = tex->Level0()->Pixels();
    texels.Set(0, 0, 0xFF110000);
    texels.Set(1, 0, 0x00220000);  // transparent
    texels.Set(2, 0, 0xFF330000);
    texels.Set(3, 0, 0xFF440000);
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    back->Pixels().Fill(0xFF0000FF);
    back->Release();
    IDirect3DVertexBuffer9* vb = nullptr;
    // Room for four vertices at the 28-byte stride. texelsAt rewrites the same four before each
    // draw, so the expected picture holds only if each draw takes its vertices when called.
    device->CreateVertexBuffer(4 * 28, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb, nullptr);
    device->SetStreamSource(0, vb, 0, 28);
    device->SetTexture(0, tex);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // The four texels onto columns x..x + 3 of row y; opaque with the alpha
    // operation off, keyed by the texels' alpha otherwise.
    auto texelsAt = [&](int x, int y, bool opaque) {
        // The alpha operation is set for each draw. DISABLE makes every texel opaque, while
        // SELECTARG1 keeps texel 1 transparent under the blend set above.
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, opaque ? D3DTOP_DISABLE : D3DTOP_SELECTARG1);
        // l and t put pixel centre (x, y) half a pixel inside the quad's top-left corner. The quad
        // is 4 wide and 1 tall.
        const float l = static_cast<float>(x) - 0.5f, t = static_cast<float>(y) - 0.5f;
        const platform::gfx::QuadVertex v[4] = {{l, t, 0, 1, 0xFFFFFFFF, 0, 0},
                                                {l, t + 1, 0, 1, 0xFFFFFFFF, 0, 1},
                                                {l + 4, t, 0, 1, 0xFFFFFFFF, 1, 0},
                                                {l + 4, t + 1, 0, 1, 0xFFFFFFFF, 1, 1}};
        void* data = nullptr;
        vb->Lock(0, 0, &data, 0);
        std::memcpy(data, v, sizeof v);
        vb->Unlock();
        return device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    };
    // Clears only the colour target in one rectangle given as x1, y1, x2, y2, with the right and
    // bottom edges excluded.
    auto clear = [&](LONG x1, LONG y1, LONG x2, LONG y2, D3DCOLOR c) {
        const D3DRECT r{x1, y1, x2, y2};
        return device->Clear(1, &r, D3DCLEAR_TARGET, c, 1.0f, 0);
    };
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Inside the scene the clear is held rather than written.
    ASSERT_EQ(clear(0, 0, 4, 1, 0xFF00FF00), D3D_OK);
    EXPECT_EQ(device->HeldClears(), 1u);
    ASSERT_EQ(texelsAt(0, 0, true), D3D_OK);
    EXPECT_EQ(device->HeldClears(), 0u) << "covered whole";
    ASSERT_EQ(clear(0, 1, 4, 2, 0xFF00FF00), D3D_OK);
    // The keyed draw leaves texel 1's pixel to the held clear, so (1, 1) reads green.
    ASSERT_EQ(texelsAt(0, 1, false), D3D_OK);
    // Row 2 cleared from column 0 and sticking out left, drawn from column 1.
    ASSERT_EQ(clear(-3, 2, 4, 3, 0xFF00FF00), D3D_OK);
    // The clear is clipped to columns 0-3 and the quad covers columns 1-4, so the green shows only
    // at column 0.
    ASSERT_EQ(texelsAt(1, 2, true), D3D_OK);
    // Two clears in another colour, the first one covered.
    ASSERT_EQ(clear(4, 3, 8, 4, 0xFFFF0000), D3D_OK);
    // The first clear, columns 4-7, is then covered whole by the draw and dropped. The second,
    // columns 0-1, stays held.
    ASSERT_EQ(clear(0, 3, 2, 4, 0xFFFF0000), D3D_OK);
    EXPECT_EQ(device->HeldClears(), 2u);
    ASSERT_EQ(texelsAt(4, 3, true), D3D_OK);
    EXPECT_EQ(device->HeldClears(), 1u);
    device->EndScene();
    // Row 3 columns 2 and 3 were neither cleared nor drawn, so they keep the blue fill.
    const std::uint32_t want[4][8] = {
        {0xFF110000, 0xFF220000, 0xFF330000, 0xFF440000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF},
        {0xFF110000, 0xFF00FF00, 0xFF330000, 0xFF440000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF},
        {0xFF00FF00, 0xFF110000, 0xFF220000, 0xFF330000, 0xFF440000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF},
        {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF110000, 0xFF220000, 0xFF330000, 0xFF440000}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(BackPixel(x, y), want[y][x]) << x << ", " << y;
    EXPECT_EQ(device->HeldClears(), 0u) << "reading the pixels wrote the clear";
    // A held clear of a render-target texture is there when the texture is
    // drawn from, and when the texture goes away nothing is left held.
    IDirect3DTexture9* work = nullptr;
    // A render-target texture whose level is filled directly, then made the target so that a clear
    // of columns 1-2 is held on it.
    ASSERT_EQ(device->CreateTexture(4, 1, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &work, nullptr),
              D3D_OK);
    IDirect3DSurface9* workLevel = work->Level0();
    work->Level0()->Pixels().Fill(0xFF123456);
    ASSERT_EQ(device->SetRenderTarget(0, workLevel), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // The clear is made inside a scene with the texture as target. The target then goes back to
    // the back buffer before the texture is drawn from.
    ASSERT_EQ(clear(1, 0, 3, 1, 0xFF654321), D3D_OK);
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, back), D3D_OK);
    back->Release();
    device->SetTexture(0, work);
    // Drawing opaque from work must show the held clear in its middle texels.
    ASSERT_EQ(texelsAt(0, 0, true), D3D_OK);
    device->EndScene();
    EXPECT_EQ(BackPixel(0, 0), 0xFF123456u);
    EXPECT_EQ(BackPixel(1, 0), 0xFF654321u);
    EXPECT_EQ(BackPixel(2, 0), 0xFF654321u);
    EXPECT_EQ(BackPixel(3, 0), 0xFF123456u);
    ASSERT_EQ(device->SetRenderTarget(0, workLevel), D3D_OK);
    // Made after EndScene, outside any scene, this clear is held as well.
    ASSERT_EQ(clear(0, 0, 4, 1, 0xFF000000), D3D_OK);
    EXPECT_EQ(device->HeldClears(), 1u);
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, back), D3D_OK);
    back->Release();
    device->SetTexture(0, nullptr);
    // Releasing the texture after unbinding it leaves no clear held for it.
    work->Release();
    EXPECT_EQ(device->HeldClears(), 0u);
    vb->Release();
    tex->Release();
}
