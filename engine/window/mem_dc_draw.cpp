// Drawing on the image layer's images: copies through the mask, fills, pens,
// lines, rectangles, grids and text.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/window/mem_dc.h"
#include "engine/window/mem_dc_pixels.h"
#include "platform/font/glyph_face.h"

namespace {

// The colour of a raw pixel of an image of the given depth and table.
std::uint32_t RawToBgr(std::uint32_t raw, int bitsPerPixel, const RGBQUAD* table) {
    if (bitsPerPixel != 8) return raw;
    const RGBQUAD& c = table[raw & 0xFF];
    return static_cast<std::uint32_t>(c.rgbBlue) | (c.rgbGreen << 8) | (c.rgbRed << 16);
}

// The raw pixel for a colour (blue in byte 0): the nearest entry of the table
// for 8 bits.
std::uint32_t BgrToRaw(std::uint32_t bgr, int bitsPerPixel, const RGBQUAD* table) {
    if (bitsPerPixel != 8) return bgr & 0xFFFFFF;
    int best = 0;
    long best2 = -1;
    for (int i = 0; i < 256; ++i) {
        long db = static_cast<long>(table[i].rgbBlue) - static_cast<long>(bgr & 0xFF);
        long dg = static_cast<long>(table[i].rgbGreen) - static_cast<long>((bgr >> 8) & 0xFF);
        long dr = static_cast<long>(table[i].rgbRed) - static_cast<long>((bgr >> 16) & 0xFF);
        long d2 = db * db + dg * dg + dr * dr;
        if (best2 < 0 || d2 < best2) {
            best = i;
            best2 = d2;
            if (d2 == 0) break;
        }
    }
    return static_cast<std::uint32_t>(best);
}

std::uint32_t ColourRefToBgr(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace

struct MemDCAccess {
    static const RGBQUAD* Table(const cMemDC& m) { return m.colours_; }
    static const BYTE* Mask(const cMemDC& m) { return m.maskPixels_.empty() ? nullptr : m.maskPixels_.data(); }
    static void Plot(cMemDC& m, int x, int y, std::uint32_t raw) {
        if (x < 0 || y < 0 || x >= m.width || y >= m.height) return;
        SetRaw(m.bits, m.info.stride, m.info.bitCount, x, y, raw);
    }
    // A source pixel in the destination's form.
    static std::uint32_t Convert(const cMemDC& dst, const cMemDC& src, std::uint32_t raw) {
        if (dst.info.bitCount == src.info.bitCount && (dst.info.bitCount != 8 || std::memcmp(dst.colours_, src.colours_, sizeof dst.colours_) == 0))
            return raw;
        return BgrToRaw(RawToBgr(raw, src.info.bitCount, src.colours_), dst.info.bitCount, dst.colours_);
    }
    static std::uint32_t PenRaw(const cMemDC& m) {
        return BgrToRaw(ColourRefToBgr(m.penColour_), m.info.bitCount, m.colours_);
    }
    static int PenStyle(const cMemDC& m) { return m.penStyle_; }
    static int PenWidth(const cMemDC& m) { return m.penWidth_; }
};

namespace {

// One pixel of a copy: with a mask, AND with the mask and OR with the image
// (the transparent parts of the source leave the destination as it was).
void CopyPixel(cMemDC& dst, const cMemDC& src, int dx, int dy, int sx, int sy, bool masked) {
    if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) return;
    if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) return;
    std::uint32_t image = MemDCAccess::Convert(dst, src, GetRaw(src.bits, src.info.stride, src.info.bitCount, sx, sy));
    std::uint32_t out = image;
    if (masked) {
        std::uint32_t mask = MemDCAccess::Convert(
            dst, src, GetRaw(MemDCAccess::Mask(src), src.info.stride, src.info.bitCount, sx, sy));
        out = (GetRaw(dst.bits, dst.info.stride, dst.info.bitCount, dx, dy) & mask) | image;
    }
    SetRaw(dst.bits, dst.info.stride, dst.info.bitCount, dx, dy, out);
}

}  // namespace

int cMemDC::Draw(int x, int y, int w, int h, const cMemDC& source, int sourceX, int sourceY, int ignoreMask) {
    if (!imagePresent || !source.imagePresent) return 0;
    bool masked = source.maskPresent && !ignoreMask;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) CopyPixel(*this, source, x + i, y + j, sourceX + i, sourceY + j, masked);
    return 1;
}

int cMemDC::DrawStretch(int x, int y, int w, int h, const cMemDC& source, int sourceX, int sourceY, int sourceW,
                        int sourceH, int ignoreMask) {
    if (!imagePresent || !source.imagePresent || w <= 0 || h <= 0) return 0;
    bool masked = source.maskPresent && !ignoreMask;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            CopyPixel(*this, source, x + i, y + j, sourceX + static_cast<int>(static_cast<long long>(i) * sourceW / w),
                      sourceY + static_cast<int>(static_cast<long long>(j) * sourceH / h), masked);
    return 1;
}

void cMemDC::Fill(COLORREF colour) {
    if (!imagePresent) return;
    int style = penStyle_, widthBefore = penWidth_;
    COLORREF before = penColour_;
    penStyle_ = PS_SOLID;
    penWidth_ = 1;
    penColour_ = colour;
    for (int y = 0; y < height; ++y) Line(0, y, width, y);
    penStyle_ = style;
    penWidth_ = widthBefore;
    penColour_ = before;
}

void cMemDC::FillRGB(const RGBQUAD* colour) {
    if (colour) Fill(RGB(colour->rgbRed, colour->rgbGreen, colour->rgbBlue));
}

HFONT cMemDC::CreateFont(const char* face, int w, int h) {
    if (hFont) DeleteObject(hFont);
    hFont = CreateFontA(h, w, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0, face ? face : "");
    fontFace_ = face ? face : "";
    fontHeight_ = h;
    return hFont;
}

void cMemDC::Text(int x, int y, const char* text, COLORREF colour, int backgroundMode) {
    if (!imagePresent || !text) return;
    textBackground_ = backgroundMode;
    if (!platform::font::EnsureFontEngine()) return;
    auto face = platform::font::GlyphFace::Open(hFont ? fontFace_ : std::string(), hFont ? fontHeight_ : 12);
    if (!face) return;
    std::uint32_t ink = BgrToRaw(ColourRefToBgr(colour), info.bitCount, colours_);
    std::uint32_t paper = BgrToRaw(0xFFFFFF, info.bitCount, colours_);
    const char* line = text;
    for (int row = 0;; ++row) {
        const char* end = std::strchr(line, '\n');
        std::string part(line, end ? static_cast<std::size_t>(end - line) : std::strlen(line));
        auto mask = face->Render(part);
        for (int j = 0; j < mask.height; ++j)
            for (int i = 0; i < mask.width; ++i) {
                if (mask.At(i, j))
                    MemDCAccess::Plot(*this, x + i, y + row * 20 + j, ink);
                else if (backgroundMode == OPAQUE)
                    MemDCAccess::Plot(*this, x + i, y + row * 20 + j, paper);
            }
        if (!end) break;
        line = end + 1;
    }
}

void cMemDC::PrintF(int x, int y, const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Text(x, y, buffer, RGB(255, 255, 255), TRANSPARENT);
}

int cMemDC::SetPen(int style, int w, COLORREF colour) {
    ReleaseObject();
    hObject = CreatePen(style, w, colour);
    if (!hObject) return 0;
    hOldObject = SelectObject(hDC, hObject);
    penStyle_ = style;
    penWidth_ = std::max(1, w);
    penColour_ = colour;
    if (style == PS_DOT) textBackground_ = TRANSPARENT;
    return 1;
}

void cMemDC::Line(int x1, int y1, int x2, int y2) {
    if (!imagePresent) return;
    std::uint32_t raw = MemDCAccess::PenRaw(*this);
    int pw = penWidth_;
    bool dotted = penStyle_ == PS_DOT;
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    for (int n = 0; !(x == x2 && y == y2); ++n) {
        if (!dotted || n % 2 == 0) {
            for (int j = 0; j < pw; ++j)
                for (int i = 0; i < pw; ++i) MemDCAccess::Plot(*this, x - pw / 2 + i, y - pw / 2 + j, raw);
        }
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void cMemDC::DrawRect(int x, int y, int w, int h) {
    Line(x, y, x + w, y);
    Line(x + w, y, x + w, y + h);
    Line(x + w, y + h, x, y + h);
    Line(x, y + h, x, y);
}

void cMemDC::DrawGrid(int x, int y, int w, int h, int cellWidth, int cellHeight, COLORREF colour) {
    if (cellWidth == 0 || cellHeight == 0) return;
    SetPen(PS_SOLID, 1, colour);
    for (int k = 0; k <= w / cellWidth; ++k) Line(x + k * cellWidth, y, x + k * cellWidth, y + h);
    Line(x + w - 1, y, x + w - 1, y + h);
    for (int k = 0; k <= h / cellHeight; ++k) Line(x, y + k * cellHeight, x + w, y + k * cellHeight);
    Line(x, y + h - 1, x + w, y + h - 1);
    ReleaseObject();
}
