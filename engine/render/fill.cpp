/*
 * Fills rectangles, turns colour numbers into back-end colour values, and builds pixels, circles,
 * frames, digit strings and sheet text on fills and blits. It also shows message boxes over a
 * full-screen display. When lpDTCon is set, fills go through the Direct3D device as a Clear, a
 * quad, a queued batch entry or a write to locked pixels; otherwise they are DirectDraw
 * colour-fill blits. Between DDBeginFillBatch and DDFlushFillBatch, render-target fills are queued
 * in g_fills and then drawn as runs of quads, one run per target. DDMesBox wraps a message box in
 * DDSetDialogMode(1) and DDSetDialogMode(0).
 */
#include "engine/render/fill.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/blit.h"
#include "engine/render/pixel_access.h"
#include "engine/render/renderer.h"
#include "platform/gfx/display.h"
#include "platform/gfx/raster.h"
#include "platform/win/message_box.h"

namespace {

using platform::gfx::QuadVertex;

// One rectangle queued during a batch, already clipped to its target surface, with its ARGB
// colour.
struct QueuedFill {
    DDSURFACEDATA* lpSD = nullptr;
    int x = 0, y = 0, w = 0, h = 0;
    D3DCOLOR Color = 0;
};

// While bOn is set, DDFillRectRGB appends render-target fills to Fills instead of drawing them.
struct FillBatch {
    bool bOn = false;
    std::vector<QueuedFill> Fills;
} g_fills;

// The most quads one DrawFillRun call takes; a longer run for the same target is split.
constexpr std::size_t kMaxRunQuads = 16384;

// The corners go in strip order and are moved by half a pixel. For example, x=10 and w=4 give
// x0=9.5 and x1=13.5, which covers pixel columns 10..13.
void FillQuad(QuadVertex* v, int x, int y, int w, int h, D3DCOLOR c) {
    const float x0 = static_cast<float>(x) - 0.5f, x1 = static_cast<float>(x + w) - 0.5f;
    const float y0 = static_cast<float>(y) - 0.5f, y1 = static_cast<float>(y + h) - 0.5f;
    v[0] = {x0, y0, 0, 1, c, 0, 0};
    v[1] = {x0, y1, 0, 1, c, 0, 0};
    v[2] = {x1, y0, 0, 1, c, 0, 0};
    v[3] = {x1, y1, 0, 1, c, 0, 0};
}

// The DirectDraw fill rectangle: cut at the left and top, or limited at the
// right and bottom.
RECT DirectDrawFillRect(const DDSURFACEDATA* sd, int x, int y, int w, int h) {
    // For example, x=300 and w=50 on a surface 320 wide give right=min(350,320)=320.
    RECT r{x, y, x + w, y + h};
    if (x < 0) r.left = 0;
    else r.right = std::min<LONG>(r.right, sd->nWidth);
    if (y < 0) r.top = 0;
    else r.bottom = std::min<LONG>(r.bottom, sd->nHeight);
    return r;
}

int ColorFillDD(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD value) {
    // Returns 0 with nothing drawn when the surface, its DirectDraw data or its surface object is
    // missing.
    if (!sd || !sd->lpDD || !sd->lpDD->lpSurface) return 0;
    RECT r = DirectDrawFillRect(sd, x, y, w, h);
    // An empty rectangle draws nothing: zero or negative size, or one starting past the edge
    // (x=400 on width 320 gives left 400 and right 320).
    if (r.left >= r.right || r.top >= r.bottom) return 0;
    DDBLTFX fx;
    fx.dwFillColor = value;
    return sd->lpDD->lpSurface->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// Draws n queued fills that share run[0].lpSD as one quad list in shared quad buffers.
void DrawFillRun(const QueuedFill* run, std::size_t n) {
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    QuadVertex* q = engine::LockQuadBuffers(n, &vb, &ib);
    // If the buffers cannot be locked, the whole run is dropped.
    if (!q) return;
    for (std::size_t k = 0; k < n; ++k) FillQuad(q + 4 * k, run[k].x, run[k].y, run[k].w, run[k].h, run[k].Color);
    vb->Unlock();
    // The target is switched to the run's surface only for this draw and then set back to
    // lpRestTarget. If the scene or target cannot be set, the run is not drawn.
    if (DDBeginScene() && DDSetRenderTarget(0, run[0].lpSD)) {
        // The colour comes from each vertex's diffuse value and the alpha stage is off, so every
        // quad is one flat colour.
        lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        lpDevice->SetTexture(0, WorkSD.lpDT ? WorkSD.lpDT->lpTexture : nullptr);
        engine::DrawQuadList(vb, ib, n);
        DDSetRenderTarget(0, lpDTCon->lpRestTarget);
    }
}

}  // namespace

// With lpDTCon the result is an opaque ARGB value, or the texture clear colour for number 0.
// Without it, the result is a packed 16-bit pixel, or 0x00RRGGBB at other depths. In 8 bpp the
// number itself is returned.
DWORD PalNumToRGB(DWORD dwPalNum) {
    if (lpDTCon) {
        if (dwPalNum > 255) {
            EcLogF("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(dwPalNum));
            return 0;
        }
        if (DDSet.nBpp == 8) return dwPalNum;
        if (dwPalNum == 0) return static_cast<DWORD>(lpDTCon->nTextureClear);
        const PALETTEENTRY& e = PaletteTable[dwPalNum];
        return D3DCOLOR_ARGB(255, e.peRed, e.peGreen, e.peBlue);
    }
    // Without lpDTCon the 8-bit return comes before the range check, so a number above 255 passes
    // through unchanged.
    if (DDSet.nBpp == 8) return dwPalNum;
    if (dwPalNum > 255) return 0;
    const PALETTEENTRY& e = PaletteTable[dwPalNum];
    if (DDSet.nBpp == 16) {
        const CHANNELDATA& c = SurfaceChannels;
        // A channel that the format lacks has a shift of 32 or more: it adds nothing.
        auto place = [](DWORD v, int shift) { return shift >= 0 && shift < 32 ? v << shift : 0u; };
        // Each component is masked with its channel maximum and shifted to its channel position.
        return place(e.peRed & c.nRMax, c.nRShift) | place(e.peGreen & c.nGMax, c.nGShift) |
               place(e.peBlue & c.nBMax, c.nBShift);
    }
    // For example, the entry (255,128,0) gives 0xFF8000, with no alpha byte.
    return static_cast<DWORD>(e.peRed) * 65536 + e.peGreen * 256 + e.peBlue;
}

int DDFillRect(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD palNum) {
    if (lpDTCon) return DDFillRectRGB(sd, x, y, w, h, PalNumToRGB(palNum));
    return ColorFillDD(sd, x, y, w, h, PalNumToRGB(palNum));
}

int DDClearSurface(DDSURFACEDATA* sd, DWORD palNum) {
    if (!sd) return 0;
    return DDFillRect(sd, 0, 0, sd->nWidth, sd->nHeight, palNum);
}

// Without lpDTCon this is a DirectDraw colour fill. Render-target surfaces are clipped, then
// cleared, queued or drawn as one quad. Other surfaces are written through a CPU lock.
int DDFillRectRGB(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD color) {
    if (!lpDTCon) return ColorFillDD(sd, x, y, w, h, color);
    if (!sd) return 0;
    // Both calls run before sd->lpDT is tested, so the test applies to whatever they leave in sd.
    DDResolveAlias(sd);
    DDRedirectBackBuffer(sd);
    if (!sd->lpDT) return 0;
    if (sd->lpDT->bRenderTarget) {
        // The rectangle is clipped to the surface. For example, x=-3 and w=10 on width 640 give
        // x0=0 and x1=7; a rectangle wholly outside returns 0.
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        const int x1 = std::min(x + w, sd->nWidth), y1 = std::min(y + h, sd->nHeight);
        if (x0 >= x1 || y0 >= y1) return 0;
        // The back buffer uses the transmit colour as its clear value; other surfaces use the
        // texture clear colour.
        const bool isBack = sd == &BackBuffer;
        const DWORD clearValue =
            static_cast<DWORD>(isBack ? lpDTCon->nTransmitColor : lpDTCon->nTextureClear);
        // On a colour-keyed target at 16 or 32 bpp, a fill whose colour equals the clear value
        // becomes a device Clear. This path is never queued, and it returns 1 even when the scene
        // or target could not be set.
        if (sd->lpDT->bColorKey && (DDSet.nBpp == 16 || DDSet.nBpp == 32) && color == clearValue) {
            if (DDBeginScene() && DDSetRenderTarget(0, sd)) {
                D3DRECT r{x0, y0, x1, y1};
                lpDevice->Clear(1, &r, D3DCLEAR_TARGET, clearValue, 1.0f, 0);
                DDSetRenderTarget(0, lpDTCon->lpRestTarget);
            }
            return 1;
        }
        // In a batch the clipped rectangle is queued and reported as drawn; it appears only when
        // DDFlushFillBatch runs.
        if (g_fills.bOn) {
            g_fills.Fills.push_back(QueuedFill{sd, x0, y0, x1 - x0, y1 - y0, color});
            return 1;
        }
        void* data = nullptr;
        // Uses the surface's own vertex buffer. If that buffer is missing or cannot be locked, the
        // function returns 0.
        if (!sd->lpDT->lpVB || FAILED(sd->lpDT->lpVB->Lock(0, DDQUAD_BYTES, &data, 0))) return 0;
        FillQuad(static_cast<QuadVertex*>(data), x0, y0, x1 - x0, y1 - y0, color);
        sd->lpDT->lpVB->Unlock();
        if (!DDBeginScene() || !DDSetRenderTarget(0, sd)) return 0;
        // Colour and alpha both come from the texture factor, so the quad carries the full ARGB
        // value, alpha included.
        lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, color);
        lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        // The stride is 28 bytes per vertex, and the two triangles of the strip cover the
        // rectangle.
        lpDevice->SetStreamSource(0, sd->lpDT->lpVB, 0, 28);
        lpDevice->SetFVF(DDFVF_QUAD);
        lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        DDSetRenderTarget(0, lpDTCon->lpRestTarget);
        return 1;
    }
    cSurfaceLock lock;
    if (!lock.Lock(sd, false)) return 0;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, lock.Width()), y1 = std::min(y + h, lock.Height());
    if (DDSet.nBpp == 16) {
        const CHANNELDATA& c = SurfaceChannels;
        const CHANNELDATA& b = BackChannels;
        const std::uint32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, bl = color & 0xFF, a = color >> 24;
        std::uint16_t p;
        // For the full-screen back buffer, each component is scaled by the SurfaceChannels maxima
        // but placed at the BackChannels shifts, green is doubled, and alpha is dropped. For
        // example, r=128 with nRMax=31 gives 128*31/255=15.
        if (DDIsFullscreenBack(sd))
            p = static_cast<std::uint16_t>((r * c.nRMax / 255) << b.nRShift | ((g * c.nGMax / 255) * 2) << b.nGShift |
                                           (bl * c.nBMax / 255) << b.nBShift);
        else
            p = static_cast<std::uint16_t>((r * c.nRMax / 255) << c.nRShift | (g * c.nGMax / 255) << c.nGShift |
                                           (bl * c.nBMax / 255) << c.nBShift | (a * c.nAMax / 255) << c.nAShift);
        // Pitch() is added to a 16-bit pixel pointer, so it counts pixels per row.
        for (int yy = y0; yy < y1; ++yy) std::fill(lock.Bits16() + yy * lock.Pitch() + x0, lock.Bits16() + yy * lock.Pitch() + x1, p);
    } else if (DDSet.nBpp == 32) {
        // At 32 bpp the colour is stored unchanged. At any other depth nothing is written, yet the
        // function still returns 1.
        for (int yy = y0; yy < y1; ++yy)
            std::fill(lock.Bits32() + yy * lock.Pitch() + x0, lock.Bits32() + yy * lock.Pitch() + x1, color);
    }
    return 1;
}

int DDClearSurfaceRGB(DDSURFACEDATA* sd, DWORD color) {
    if (!sd) return 0;
    return DDFillRectRGB(sd, 0, 0, sd->nWidth, sd->nHeight, color);
}

// Does nothing without lpDTCon. Otherwise it discards anything still queued from an earlier batch
// that was never flushed.
void DDBeginFillBatch() {
    if (!lpDTCon) return;
    g_fills.bOn = true;
    g_fills.Fills.clear();
}

// The queue is taken out and bOn cleared before drawing, so the draws are not queued again.
// Without a device, the queued fills are dropped.
void DDFlushFillBatch() {
    if (!lpDTCon) return;
    std::vector<QueuedFill> fills;
    fills.swap(g_fills.Fills);
    g_fills.bOn = false;
    if (!lpDevice) return;
    std::size_t i = 0;
    while (i < fills.size()) {
        std::size_t j = i + 1;
        while (j < fills.size() && j - i < kMaxRunQuads && fills[j].lpSD == fills[i].lpSD) ++j;
        DrawFillRun(&fills[i], j - i);
        i = j;
    }
}

void DDSetPixel(DDSURFACEDATA* sd, int x, int y, DWORD palNum) {
    // Points outside the surface are ignored.
    if (!sd || x < 0 || y < 0 || x >= sd->nWidth || y >= sd->nHeight) return;
    if (lpDTCon)
        DDFillRect(sd, x, y, 1, 1, palNum);
    else
        ColorFillDD(sd, x, y, 1, 1, PalNumToRGB(palNum));
}

// A midpoint circle: each step plots eight symmetric points and uses d to choose whether py moves
// inward. For radius 1: d=1 plots (0,±1) and (±1,0), then d becomes 7, py becomes 0, px becomes 1,
// and the loop ends.
void DDDrawCircle(DDSURFACEDATA* sd, int cx, int cy, int radius, DWORD palNum) {
    if (radius < 1 || !sd) return;
    auto point = [&](int x, int y) {
        // In Direct3D mode, DDSetPixel's bounds test is skipped and the fill's own clipping
        // applies instead.
        if (lpDTCon)
            DDFillRect(sd, x, y, 1, 1, palNum);
        else
            DDSetPixel(sd, x, y, palNum);
    };
    int px = 0, py = radius, d = 3 - 2 * radius;
    while (px <= py) {
        point(cx + px, cy + py);
        point(cx + px, cy - py);
        point(cx - px, cy + py);
        point(cx - px, cy - py);
        point(cx + py, cy + px);
        point(cx + py, cy - px);
        point(cx - py, cy + px);
        point(cx - py, cy - px);
        if (d < 0) {
            d += 4 * px + 6;
        } else {
            d += 4 * (px - py) + 10;
            --py;
        }
        ++px;
    }
}

// Draws the top, bottom, left and right bars, which overlap at the corners, in one batch. For
// example, x=10, w=100 and thickness 2 put the right bar at x=108. Always returns 1.
int DDDrawFrame(DDSURFACEDATA* sd, int x, int y, int w, int h, int thickness, DWORD palNum) {
    DDBeginFillBatch();
    DDFillRect(sd, x, y, w, thickness, palNum);
    DDFillRect(sd, x, y + h - thickness, w, thickness, palNum);
    DDFillRect(sd, x, y, thickness, h, palNum);
    DDFillRect(sd, x + w - thickness, y, thickness, h, palNum);
    DDFlushFillBatch();
    return 1;
}

void DDDrawWindow(DDSURFACEDATA* sd, int x, int y, int w, int h, DDSURFACEDATA* window, int thickness,
                  DWORD palNum) {
    DDBlt(sd, x, y, w, h, window, 0, 0, 1);
    // The frame lies thickness pixels outside the blitted window, so it does not cover the
    // content.
    DDDrawFrame(sd, x - thickness, y - thickness, w + 2 * thickness, h + 2 * thickness, thickness, palNum);
}

void DDDrawNumber(DDSURFACEDATA* sd, int x, int y, int digitWidth, int digitHeight, DDSURFACEDATA* digits,
                  int digitX, int digitY, int flag, unsigned value, int minDigits, int centre) {
    char text[16];
    // The largest unsigned value has at most 10 digits, which fits in 16 bytes.
    const int count = std::snprintf(text, sizeof text, "%u", value);
    if (count < minDigits) {
        // For example, minDigits 5, count 2 and digitWidth 8 shift x by 24, or by 12 when centred.
        int padding = digitWidth * (minDigits - count);
        if (centre) padding /= 2;
        x += padding;
    }
    for (int i = 0; i < count; ++i) {
        // Digit glyphs sit side by side from digitX, so '7' is taken from digitX + 7*digitWidth.
        DDBlt(sd, x, y, digitWidth, digitHeight, digits, digitX + digitWidth * (text[i] - '0'), digitY, flag);
        x += digitWidth;
    }
}

int DDSheetText(DDSURFACEDATA* sd, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                const char* text) {
    if (!text) return 0;
    DDBeginBatch(0);
    int offset = 0;
    // Bytes are read unsigned, so values above 127 index the sheet rather than going negative.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned c = *p;
        if (c == '\n') {
            offset = 0;
            y += cellHeight;
            continue;
        }
        // The cell's column is the byte's low nibble and its row the high nibble. For example,
        // 0x41 gives row 4, column 1. Bytes 0xA6..0xBF move up 10 rows (0xB3 gives row 1) and
        // bytes 0xC0..0xDD move up 4 (0xC5 gives row 8).
        int row = static_cast<int>(c >> 4);
        if (c >= 0xA6 && c <= 0xBF) row -= 10;
        else if (c >= 0xC0 && c <= 0xDD) row -= 4;
        DDBlt(sd, x + offset, y, cellWidth, cellHeight, sheet, cellWidth * static_cast<int>(c & 15), cellHeight * row, 1);
        offset += cellWidth;
        // The line wraps when the offset from x reaches the display width, not the surface width.
        if (offset >= DDSet.nWidth) {
            offset = 0;
            y += cellHeight;
        }
    }
    DDEndBatch();
    return 1;
}

int DDSheetTextF(DDSURFACEDATA* sd, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                 const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    // Text longer than 255 characters is cut short.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return DDSheetText(sd, x, y, cellWidth, cellHeight, sheet, text);
}

int DDSetDialogMode(int on) {
    // In a window mode nothing changes, and the call reports success.
    if (DDSet.nWindowMode != 0) return 1;
    if (lpDTCon) {
        if (!lpDevice) return 0;
        if (on) {
            // Entering: the scene is ended before dialog-box mode is turned on, then the cursor is
            // shown. Leaving: the cursor is hidden before the mode is turned off.
            DDEndScene();
            if (FAILED(lpDevice->SetDialogBoxMode(TRUE))) {
                EcLog("D3D_OK != lpDevice->SetDialogBoxMode(TRUE)");
                return 0;
            }
            ShowCursor(TRUE);
        } else {
            DDHideCursor();
            if (FAILED(lpDevice->SetDialogBoxMode(FALSE))) return 0;
        }
        return 1;
    }
    if (!lpDD) return 0;
    if (on) {
        // DirectDraw shows the GDI surface before the dialog; leaving dialog mode only hides the
        // cursor.
        if (FAILED(lpDD->FlipToGDISurface())) return 0;
        ShowCursor(TRUE);
    } else {
        DDHideCursor();
    }
    return 1;
}

int DDMesBox(const char* text, const char* caption, UINT type) {
    // If dialog mode cannot be entered, the failure is logged with the text and caption, and no
    // box is shown. The box's own result is not returned.
    if (!DDSetDialogMode(1)) {
        EcLogF("DDMesBox 失敗! %s, %s", text ? text : "", caption ? caption : "");
        return 0;
    }
    MessageBoxA(DDSet.hWnd, text, caption, type);
    DDSetDialogMode(0);
    return 1;
}
