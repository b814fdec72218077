/*
 * Draws screen effects out of ordinary blits and 256-entry palette arithmetic, and runs
 * full-screen fades one frame per call. Wave, split, burst and disc effects cut the source into
 * strips or quarters and blit each piece moved; where there are several pieces, this happens
 * inside a DDBeginBatch/DDEndBatch pair. Fades keep their angles in g_fade between calls. FadeStep
 * draws the current angle, then moves it by speed. Under Direct3D it draws a black cover quad;
 * under DirectDraw it goes through the palette or mixes a snapshot saved at the first step.
 */
#include "engine/render/raster_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/blit.h"
#include "engine/render/pixel_access.h"
#include "engine/render/renderer.h"
#include "platform/gfx/raster.h"

namespace {

// Degrees to radians, pi / 180.
constexpr double kDegree = 0.017453292519943295;

// Fade angles in degrees: 90 shows the picture, 0 only the colour.
struct FadeAngles {
    // Separate angles per back end and direction, so a fade out and a fade in each resume where
    // their last call left them.
    double d3dOut = 90.0, ddOut = 90.0, d3dIn = 0.0, ddIn = 0.0;
};
FadeAngles g_fade;

// Sizes of one half chord of the disc, less 1 on the horizontal diameter.
int HalfChord(int radius, int row) {
    const long long rest = static_cast<long long>(radius) * radius - static_cast<long long>(row) * row;
    int half = rest > 0 ? static_cast<int>(std::floor(std::sqrt(static_cast<double>(rest)))) : 0;
    if (half == radius) --half;
    return half;
}

// One run of disc rows, cut to the source columns left..right.
void DiscRun(DDSURFACEDATA* dst, int cx, int dy, DDSURFACEDATA* src, int scx, int sy, int rows, int half, int left,
             int right, int flags) {
    // The run starts half columns left of the centre and is 2 * half wide. Clipping at left moves
    // the target as far as the source: scx 5, half 8 and left 0 give t = -3, so dx moves 3 right
    // and the width drops from 16 to 13.
    int t = scx - half, dx = cx - half, width = 2 * half;
    if (t < left) {
        dx += left - t;
        width -= left - t;
        t = left;
    }
    if (t + width >= right) width = right - t;
    // Under Direct3D, a stretch blit with equal sizes does the plain copy.
    if (lpDTCon)
        DDStretchBlt(dst, dx, dy, width, rows, src, t, sy, width, rows, flags);
    else
        DDBlt(dst, dx, dy, width, rows, src, t, sy, flags);
}

// The cover quad of a Direct3D fade over the whole back buffer; false when
// the scene or the render target cannot be set.
bool DrawFadeCover(double angle) {
    // sin(angle) * 255 is the part of the picture left visible. 90 degrees gives 255 and a fully
    // transparent cover, 0 gives opaque black, and 30 gives an alpha of 128.
    const int v = static_cast<int>(std::sin(angle * kDegree) * 255.0);
    const D3DCOLOR cover = D3DCOLOR_ARGB(static_cast<unsigned>(255 - v), 0, 0, 0);
    DDSURFACEDATA* target = &BackBuffer;
    DDRedirectBackBuffer(target);
    // Without a vertex buffer nothing is drawn, but true is returned, so the fade still advances.
    if (!target->lpDT || !target->lpDT->lpVB) return true;
    IDirect3DVertexBuffer9* vb = target->lpDT->lpVB;
    void* data = nullptr;
    if (FAILED(vb->Lock(0, DDQUAD_BYTES, &data, 0))) return true;
    const float w = static_cast<float>(target->nWidth), h = static_cast<float>(target->nHeight);
    const float tu = target->nTexWidth ? w / static_cast<float>(target->nTexWidth) : 0.0f;
    const float tv = target->nTexHeight ? h / static_cast<float>(target->nTexHeight) : 0.0f;
    auto* q = static_cast<platform::gfx::QuadVertex*>(data);
    q[0] = {-0.5f, -0.5f, 0, 1, cover, 0, 0};
    q[1] = {-0.5f, h - 0.5f, 0, 1, cover, 0, tv};
    q[2] = {w - 0.5f, -0.5f, 0, 1, cover, tu, 0};
    q[3] = {w - 0.5f, h - 0.5f, 0, 1, cover, tu, tv};
    vb->Unlock();
    if (!DDBeginScene() || !DDSetRenderTarget(0, target)) return false;
    // Only the vertices' diffuse colour and alpha are used; no texture is bound.
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    lpDevice->SetTexture(0, nullptr);
    lpDevice->SetStreamSource(0, vb, 0, 28);
    lpDevice->SetFVF(DDFVF_QUAD);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    return DDSetRenderTarget(0, lpDTCon->lpRestTarget) != 0;
}

// The DirectDraw picture of a fade at an angle: the palette at 8 bits, the
// saved picture mixed with the colour above.
void DrawFadeDirectDraw(double angle, PALETTEENTRY* work, int first, int last, BYTE red, BYTE green, BYTE blue,
                        const PALETTEENTRY* source) {
    // level runs from 0 at 0 degrees to 256 at 90, the scale DDMixPalette and DDFade_UnPal expect.
    const int level = static_cast<int>(std::sin(angle * kDegree) * 256.0);
    if (DDSet.nBpp == 8) {
        DDMixPalette(work, first, last, level, red, green, blue, source);
        // The range is clamped again for the upload; nothing is uploaded when last < first.
        first = std::max(first, 0);
        last = std::min(last, 255);
        if (lpDDPalette && last >= first)
            lpDDPalette->SetEntries(0, static_cast<DWORD>(first), static_cast<DWORD>(last - first + 1), work + first);
    } else if (DDSet.nBpp == 16 || DDSet.nBpp == 24 || DDSet.nBpp == 32) {
        // The back buffer is rebuilt from the FadeSD snapshot on each step rather than faded in
        // place, so steps do not compound.
        DDFade_UnPal(&BackBuffer, level, red, green, blue, &FadeSD);
    }
}

void SaveFadePicture() {
    // Palette modes fade through the palette and need no snapshot.
    if (DDSet.nBpp != 8) DDBlt(&FadeSD, 0, 0, FadeSD.nWidth, FadeSD.nHeight, &BackBuffer, 0, 0, 0);
}

}  // namespace

namespace engine {
void ResetFadeAngles() { g_fade = FadeAngles(); }
}  // namespace engine

void DDBltWave(DDSURFACEDATA* dst, int x, int y, int w, int h, int frequency, double amplitude, int phase, int strip,
               DDSURFACEDATA* src, int sx, int sy, int flags, int columns) {
    if (strip <= 0) return;
    DDBeginBatch(0);
    const int n = columns ? w : h;
    // Each strip is 360 / n * strip degrees from the next, so all strips together span 360 degrees
    // before frequency scales it. n 100 and strip 10 give 10 strips 36 degrees apart. acc is
    // advanced before the first strip is drawn.
    const double step = (360.0 / n) * strip;
    const double k = frequency * kDegree;
    double acc = 0.0;
    for (long long i = 0; i * strip < n; ++i) {
        acc += step;
        const int offset = static_cast<int>(amplitude * std::sin((phase + acc) * k));
        const int at = static_cast<int>(i * strip);
        // The last strip is cut to what remains of n.
        const int size = std::min(strip, n - at);
        if (columns)
            DDBlt(dst, x + at, y + offset, size, h, src, sx + at, sy, flags);
        else
            DDBlt(dst, x + offset, y + at, w, size, src, sx, sy + at, flags);
    }
    DDEndBatch();
}

void DDBltSplit(DDSURFACEDATA* dst, int x, int y, int w, int h, int strip, int shift, DDSURFACEDATA* src, int sx,
                int sy, int flags, int columns) {
    if (strip == 0) {
        DDBlt(dst, x, y, w, h, src, sx, sy, flags);
        return;
    }
    DDBeginBatch(0);
    // Only whole strips are drawn: w 105 with strip 10 gives 10 strips, and the last 5 pixels are
    // not drawn.
    const int n = (columns ? w : h) / strip;
    // Odd strips go first and even ones after, so where they overlap the even strips end up on
    // top.
    for (int odd : {1, 0}) {
        const int move = odd ? -shift : shift;
        for (int k = odd; k < n; k += 2) {
            const int at = k * strip;
            if (columns)
                DDBlt(dst, x + at, y + move, strip, h, src, sx + at, sy, flags);
            else
                DDBlt(dst, x + move, y + at, w, strip, src, sx, sy + at, flags);
        }
    }
    DDEndBatch();
}

void DDBltFlip(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* srcA, int sxA, int syA,
               DDSURFACEDATA* srcB, int sxB, int syB, int sw, int sh, int flags, int counter, int mode) {
    // Only modes 0 (narrowing across the width) and 1 (across the height) draw.
    if (mode != 0 && mode != 1) return;
    const int size = mode == 0 ? w : h;
    const int u = size >> 1;
    // Sizes below 2 would divide by zero; nothing is drawn.
    if (u <= 0) return;
    // v rises from 0 to u - 1 and falls back over each 2u counts, so the picture, inset by v on
    // both sides, narrows to its centre line and widens again.
    const int r = counter % u;
    const int v = (counter / u) % 2 == 0 ? r : u - 1 - r;
    // The picture switches at the narrowest point. For w 100: counts 0 to 49 narrow srcA, 50 to 99
    // widen srcB, 100 to 149 narrow srcB, and 150 to 199 widen srcA.
    const bool second = ((counter + u) / size) % 2 != 0;
    DDSURFACEDATA* src = second ? srcB : srcA;
    const int sx = second ? sxB : sxA, sy = second ? syB : syA;
    if (mode == 0)
        DDStretchBlt(dst, x + v, y, w - 2 * v, h, src, sx, sy, sw, sh, flags);
    else
        DDStretchBlt(dst, x, y + v, w, h - 2 * v, src, sx, sy, sw, sh, flags);
}

void DDBltBurst(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int distance,
                int flags) {
    // Both halves are w >> 1 and h >> 1, so with an odd size the last source column or row is left
    // out.
    const int w2 = w >> 1, h2 = h >> 1, d = distance;
    DDBeginBatch(0);
    // Each quarter moves diagonally away from the centre by distance.
    DDBlt(dst, x - d, y - d, w2, h2, src, sx, sy, flags);
    DDBlt(dst, x + w2 + d, y - d, w2, h2, src, sx + w2, sy, flags);
    DDBlt(dst, x - d, y + h2 + d, w2, h2, src, sx, sy + h2, flags);
    DDBlt(dst, x + w2 + d, y + h2 + d, w2, h2, src, sx + w2, sy + h2, flags);
    DDEndBatch();
}

int DDBltCircle(DDSURFACEDATA* dst, int cx, int cy, int hw, int hh, int radius, int strip, DDSURFACEDATA* src,
                int scx, int scy, int flags) {
    // Returns 0 without drawing for a non-positive radius or strip or a null surface, and 1
    // otherwise.
    if (radius <= 0 || strip <= 0 || !dst || !src) return 0;
    DDResolveAlias(dst);
    DDResolveAlias(src);
    // Source columns are limited to scx ± hw and to the source width.
    const int left = std::max(scx - hw, 0), right = std::min(scx + hw, src->nWidth);
    DDBeginBatch(0);
    if (strip == 1) {
        // Rows run from radius - 1 down to -radius. Rows at hh or beyond are skipped, and the loop
        // ends once it passes below -hh.
        for (int i = radius - 1; i >= -radius; --i) {
            if (i >= hh) continue;
            if (i < -hh) break;
            DiscRun(dst, cx, cy + i, src, scx, scy + i, 1, HalfChord(radius, i), left, right, flags);
        }
    } else {
        // Bands of strip rows step down from radius - strip. A band crossing hh or -hh is pulled
        // inside, and a band pulled up to -hh ends the loop on the next step. The chord is taken
        // at the band's middle row: radius 20 with strip 8 starts at r0 12, m 16, half 12.
        for (int r0 = radius - strip; r0 >= -radius; r0 -= strip) {
            if (r0 >= hh) continue;
            if (-hh >= r0 + strip) break;
            if (r0 + strip > hh) r0 = hh - strip;
            if (r0 < -hh) r0 = -hh;
            const int m = (strip >> 1) + r0;
            DiscRun(dst, cx, cy + r0, src, scx, scy + r0, strip, HalfChord(radius, m), left, right, flags);
        }
    }
    DDEndBatch();
    return 1;
}

void DDMixPalette(PALETTEENTRY* out, int first, int last, int level, BYTE red, BYTE green, BYTE blue,
                  const PALETTEENTRY* in) {
    first = std::max(first, 0);
    last = std::min(last, 255);
    const int u = 256 - level;
    for (int i = first; i <= last; ++i) {
        const PALETTEENTRY s = in[i];
        // Same mix as DDFade_UnPal: level 192 with a red of 200 and colour 0 gives 150.
        out[i].peRed = static_cast<BYTE>((s.peRed * level + red * u) >> 8);
        out[i].peGreen = static_cast<BYTE>((s.peGreen * level + green * u) >> 8);
        out[i].peBlue = static_cast<BYTE>((s.peBlue * level + blue * u) >> 8);
        // PC_RESERVED marks the entries for palette animation.
        out[i].peFlags = PC_RESERVED;
    }
}

void DDRotatePalette(PALETTEENTRY* out, int first, int last, int n, int direction, const PALETTEENTRY* in) {
    // Other depths return with out untouched.
    if (DDSet.nBpp != 8 && DDSet.nBpp != 16 && DDSet.nBpp != 32) return;
    if (out != in) std::memmove(out, in, 256 * sizeof(PALETTEENTRY));
    // Ranges and counts outside the palette are left as copied.
    if (first < 0 || last > 255 || first > last || n < 0 || n > last - first + 1) return;
    PALETTEENTRY* begin = out + first;
    PALETTEENTRY* end = out + last + 1;
    // With first 0, last 3 and n 1, direction 0 turns abcd into dabc and direction 1 into bcda.
    // Any other direction leaves the copy as it is.
    if (direction == 0)
        std::rotate(begin, end - n, end);
    else if (direction == 1)
        std::rotate(begin, begin + n, end);
}

namespace {

// One fade step from start towards end (degrees) on the angle of the back end.
bool FadeStep(double& d3dAngle, double& ddAngle, double start, double end, PALETTEENTRY* work, int first, int last,
              BYTE red, BYTE green, BYTE blue, double speed, const PALETTEENTRY* source, bool finish) {
    // Each call draws the current angle before advancing it. A fade from 90 to 0 at speed 30 draws
    // 90, 60, 30 and 0 and returns true on the fourth call, with the angle back at start for the
    // next fade. finish jumps straight to end; at speed 0 only finish completes the fade.
    double* angle;
    if (lpDTCon) {
        angle = &d3dAngle;
        if (finish) *angle = end;
        // A failed cover leaves the angle where it is, to be drawn again on the next call.
        if (!DrawFadeCover(*angle)) return false;
    } else {
        angle = &ddAngle;
        // The angle equals start only on a fade's first step, which is when the back buffer
        // snapshot is taken.
        if (*angle == start) SaveFadePicture();
        if (finish) *angle = end;
        DrawFadeDirectDraw(*angle, work, first, last, red, green, blue, source);
    }
    const bool down = end < start;
    if (down ? *angle > end : *angle < end) {
        *angle = down ? std::max(*angle - speed, end) : std::min(*angle + speed, end);
        return false;
    }
    *angle = start;
    return true;
}

}  // namespace

bool DDFadeOut(PALETTEENTRY* work, int first, int last, BYTE red, BYTE green, BYTE blue, double speed,
               const PALETTEENTRY* source, bool finish) {
    // Out runs from 90 to 0, picture to colour. Under Direct3D the cover is black whatever colour
    // is passed.
    return FadeStep(g_fade.d3dOut, g_fade.ddOut, 90.0, 0.0, work, first, last, red, green, blue, speed, source,
                    finish);
}

bool DDFadeIn(PALETTEENTRY* work, int first, int last, BYTE red, BYTE green, BYTE blue, double speed,
              const PALETTEENTRY* source, bool finish) {
    // In runs from 0 to 90, colour to picture.
    return FadeStep(g_fade.d3dIn, g_fade.ddIn, 0.0, 90.0, work, first, last, red, green, blue, speed, source,
                    finish);
}
