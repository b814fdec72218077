// Drawing on the image layer's images: copies through the mask, fills, pens,
// lines, rectangles, grids and text.
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/window/mem_dc.h"
#include "engine/window/mem_dc_pixels.h"
#include "platform/font/glyph_face.h"

namespace {

// The colour of a raw pixel of an image of the given depth and table.
std::uint32_t RawToBgr(std::uint32_t raw, int bitsPerPixel, const RGBQUAD* table) {
    // Raw pixels that are not 8-bit already hold blue in the low byte.
    if (bitsPerPixel != 8) return raw;
    const RGBQUAD& c = table[raw & 0xFF];
    // An 8-bit index goes through the table and is packed with blue in byte 0 and red in byte 2.
    return static_cast<std::uint32_t>(c.rgbBlue) | (c.rgbGreen << 8) | (c.rgbRed << 16);
}

// The raw pixel for a colour (blue in byte 0): the nearest entry of the table
// for 8 bits.
std::uint32_t BgrToRaw(std::uint32_t bgr, int bitsPerPixel, const RGBQUAD* table) {
    // At 24 and 32 bits the raw value is the colour itself, without byte 3.
    if (bitsPerPixel != 8) return bgr & 0xFFFFFF;
    // The nearest entry is found by squared distance over blue, green and red. If black at 0 and
    // white at 255 were the only entries, 0x808080 would be 49152 from black and 48387 from white,
    // so 255 wins.
    int best = 0;
    long best2 = -1;
    for (int i = 0; i < 256; ++i) {
        long db = static_cast<long>(table[i].rgbBlue) - static_cast<long>(bgr & 0xFF);
        long dg = static_cast<long>(table[i].rgbGreen) - static_cast<long>((bgr >> 8) & 0xFF);
        long dr = static_cast<long>(table[i].rgbRed) - static_cast<long>((bgr >> 16) & 0xFF);
        long d2 = db * db + dg * dg + dr * dr;
        // best2 < 0 marks the first entry; a strict < keeps the lowest index on ties, and an exact
        // match ends the search.
        if (best2 < 0 || d2 < best2) {
            best = i;
            best2 = d2;
            if (d2 == 0) break;
        }
    }
    return static_cast<std::uint32_t>(best);
}

std::uint32_t ColourRefToBgr(COLORREF c) {
    // COLORREF has red in the low byte, so bytes 0 and 2 are swapped: RGB(255, 0, 0), 0x0000FF,
    // becomes 0xFF0000.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace

// A friend of cMemDC, so this drawing code can reach the private buffers, colour table and pen
// state.
struct MemDCAccess {
    static const RGBQUAD* Table(const cMemDC& m) { return m.colours_; }
    // Null when Create made no mask.
    static const BYTE* Mask(const cMemDC& m) { return m.maskPixels_.empty() ? nullptr : m.maskPixels_.data(); }
    static void Plot(cMemDC& m, int x, int y, std::uint32_t raw) {
        // Points outside the image are dropped silently, so callers may plot past the edges.
        if (x < 0 || y < 0 || x >= m.width || y >= m.height) return;
        SetRaw(m.bits, m.info.stride, m.info.bitCount, x, y, raw);
    }
    // A source pixel in the destination's form.
    static std::uint32_t Convert(const cMemDC& dst, const cMemDC& src, std::uint32_t raw) {
        // The raw value passes unchanged when the depths match and, at 8 bits, the two colour
        // tables are byte for byte equal.
        if (dst.info.bitCount == src.info.bitCount && (dst.info.bitCount != 8 || std::memcmp(dst.colours_, src.colours_, sizeof dst.colours_) == 0))
            return raw;
        // Otherwise the value goes through a colour: to blue, green and red from the source, then
        // to the nearest form for the destination.
        return BgrToRaw(RawToBgr(raw, src.info.bitCount, src.colours_), dst.info.bitCount, dst.colours_);
    }
    static std::uint32_t PenRaw(const cMemDC& m) {
        return BgrToRaw(ColourRefToBgr(m.penColour_), m.info.bitCount, m.colours_);
    }
    static int PenStyle(const cMemDC& m) { return m.penStyle_; }
    static int PenWidth(const cMemDC& m) { return m.penWidth_; }
};

namespace {

// Turns raw source pixels into the destination's form: unchanged when both
// images have the same depth (and, at 8 bits, the same table); through a
// table made as entries are first used for an 8-bit source; one by one
// otherwise.
class PixelConverter {
public:
    // same_ is decided once per copy, so the table comparison is not repeated for every pixel.
    PixelConverter(const cMemDC& dst, const cMemDC& src) : dst_(dst), src_(src) {
        same_ = dst.info.bitCount == src.info.bitCount &&
                (dst.info.bitCount != 8 ||
                 std::memcmp(MemDCAccess::Table(dst), MemDCAccess::Table(src), 256 * sizeof(RGBQUAD)) == 0);
        // known_ is cleared only when the index cache can be used, an 8-bit source that differs
        // from the destination.
        if (!same_ && src.info.bitCount == 8) known_.fill(false);
    }
    bool Same() const { return same_; }
    // For an 8-bit source into a 32-bit destination: the colour of each
    // index, blue in byte 0, byte 3 zero.
    const std::uint32_t* Colours32() {
        // Built on the first call; each value equals what Convert gives for a 32-bit destination,
        // the source colour with byte 3 zero.
        if (!colours32_) {
            const RGBQUAD* t = MemDCAccess::Table(src_);
            for (std::size_t i = 0; i < 256; ++i)
                table_[i] = static_cast<std::uint32_t>(t[i].rgbBlue) | static_cast<std::uint32_t>(t[i].rgbGreen) << 8 |
                            static_cast<std::uint32_t>(t[i].rgbRed) << 16;
            colours32_ = true;
        }
        return table_.data();
    }
    std::uint32_t operator()(std::uint32_t raw) {
        if (same_) return raw;
        // Sources that are not 8-bit have too many values to cache, so each pixel is converted on
        // its own.
        if (src_.info.bitCount != 8) return MemDCAccess::Convert(dst_, src_, raw);
        const std::size_t i = raw & 0xFF;
        // Each index is converted at most once per copy, so at most 256 nearest-colour searches
        // run however large the copy is.
        if (!known_[i]) {
            table_[i] = MemDCAccess::Convert(dst_, src_, raw);
            known_[i] = true;
        }
        return table_[i];
    }

private:
    const cMemDC& dst_;
    const cMemDC& src_;
    bool same_ = false;
    bool colours32_ = false;
    std::array<std::uint32_t, 256> table_;
    std::array<bool, 256> known_;
};

// One row of a copy: count pixels from source row sy at the source columns
// that column(i) gives, to destination row dy from column dx. With a mask
// the destination is ANDed with the mask and ORed with the image (the
// transparent parts of the source leave the destination as it was).
template <class Column>
void CopyRow(cMemDC& dst, const cMemDC& src, PixelConverter& convert, int dx, int dy, int sy, int count,
             Column column, bool masked) {
    const int dBits = dst.info.bitCount, sBits = src.info.bitCount;
    // Row pointers are taken at column 0 because column(i) gives absolute source columns.
    const BYTE* image = PixelPtr(src.bits, src.info.stride, sBits, 0, sy);
    // The mask row is only read here.
    const BYTE* mask = masked ? PixelPtr(const_cast<BYTE*>(MemDCAccess::Mask(src)), src.info.stride, sBits, 0, sy) : nullptr;
    BYTE* out = PixelPtr(dst.bits, dst.info.stride, dBits, dx, dy);
    // Same table at 8 bits copies bytes. With the mask, a destination of 0x37 under mask 0xFF and
    // image 0x00 stays 0x37, and under mask 0x00 and image 0x12 it becomes 0x12.
    if (dBits == 8 && sBits == 8 && convert.Same()) {
        for (int i = 0; i < count; ++i) {
            const int sx = column(i);
            out[i] = mask ? static_cast<BYTE>((out[i] & mask[sx]) | image[sx]) : image[sx];
        }
        return;
    }
    // Both the image and the mask index go through the source's colour table. Byte 3 of the table
    // is zero, so byte 3 of the written pixel always comes out zero.
    if (dBits == 32 && sBits == 8) {
        const std::uint32_t* colour = convert.Colours32();
        for (int i = 0; i < count; ++i) {
            const int sx = column(i);
            std::uint32_t v = colour[image[sx]];
            BYTE* p = out + static_cast<std::size_t>(i) * 4;
            if (mask) {
                std::uint32_t below;
                std::memcpy(&below, p, 4);
                v |= below & colour[mask[sx]];
            }
            std::memcpy(p, &v, 4);
        }
        return;
    }
    // Covers every other pairing of depths through the converter, pixel by pixel.
    const int dBytes = dBits / 8;
    for (int i = 0; i < count; ++i) {
        const int sx = column(i);
        std::uint32_t v = convert(GetRaw(image, 0, sBits, sx, 0));
        BYTE* p = out + static_cast<std::size_t>(i) * dBytes;
        if (mask) {
            // The destination pixel is read as an index at 8 bits and as three bytes otherwise, so
            // byte 3 of a 32-bit pixel is not kept.
            std::uint32_t below = dBits == 8 ? p[0] : p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
            // The mask pixel is converted to the destination's form before the AND, just like the
            // image pixel.
            v |= below & convert(GetRaw(mask, 0, sBits, sx, 0));
        }
        // With stride 0 and position (0, 0), SetRaw writes at p itself.
        SetRaw(p, 0, dBits, 0, 0, v);
    }
}

// The part [first, last) of 0 .. n - 1 where both start + i lies in
// [0, limit) and sourceStart + i lies in [0, sourceLimit).
void Clip(int start, int n, int limit, int sourceStart, int sourceLimit, int& first, int& last) {
    // For start -3, n 10, limit 5, sourceStart 2 and sourceLimit 8, first is max(0, 3, -2) = 3 and
    // last is min(10, 8, 6) = 6, so destination columns 0..2 take source columns 5..7.
    long long a = std::max<long long>({0, -static_cast<long long>(start), -static_cast<long long>(sourceStart)});
    long long b = std::min<long long>({n, static_cast<long long>(limit) - start, static_cast<long long>(sourceLimit) - sourceStart});
    first = static_cast<int>(a);
    // last never falls below first, so an empty overlap gives first == last.
    last = static_cast<int>(std::max(a, b));
}

}  // namespace

int cMemDC::Draw(int x, int y, int w, int h, const cMemDC& source, int sourceX, int sourceY, int ignoreMask) {
    // Touch comes before the checks, so even a refused draw changes the version.
    Touch();
    if (!imagePresent || !source.imagePresent) return 0;
    bool masked = source.maskPresent && !ignoreMask;
    int i0, i1, j0, j1;
    Clip(x, w, width, sourceX, source.width, i0, i1);
    Clip(y, h, height, sourceY, source.height, j0, j1);
    // A copy that lies wholly outside either image does nothing but still counts as success.
    if (i0 >= i1 || j0 >= j1) return 1;
    PixelConverter convert(*this, source);
    const int sx0 = sourceX + i0;
    for (int j = j0; j < j1; ++j)
        CopyRow(*this, source, convert, x + i0, y + j, sourceY + j, i1 - i0, [sx0](int i) { return sx0 + i; }, masked);
    return 1;
}

int cMemDC::DrawStretch(int x, int y, int w, int h, const cMemDC& source, int sourceX, int sourceY, int sourceW,
                        int sourceH, int ignoreMask) {
    Touch();
    // Unlike Draw, a zero or negative destination size is refused with 0.
    if (!imagePresent || !source.imagePresent || w <= 0 || h <= 0) return 0;
    bool masked = source.maskPresent && !ignoreMask;
    PixelConverter convert(*this, source);
    // The source column of each destination column, or -1 where either lies
    // outside its image.
    std::vector<int> columns(static_cast<std::size_t>(w));
    for (int i = 0; i < w; ++i) {
        // Nearest-neighbour mapping by truncating division: w 4, sourceW 2 and sourceX 0 give the
        // columns 0, 0, 1, 1.
        long long sx = sourceX + static_cast<long long>(i) * sourceW / w;
        bool inside = x + static_cast<long long>(i) >= 0 && x + static_cast<long long>(i) < width && sx >= 0 && sx < source.width;
        columns[static_cast<std::size_t>(i)] = inside ? static_cast<int>(sx) : -1;
    }
    for (int j = 0; j < h; ++j) {
        long long dy = y + static_cast<long long>(j);
        long long sy = sourceY + static_cast<long long>(j) * sourceH / h;
        // Rows whose destination or source lies outside its image are skipped.
        if (dy < 0 || dy >= height || sy < 0 || sy >= source.height) continue;
        // Runs of columns inside both images.
        for (int i = 0; i < w;) {
            if (columns[static_cast<std::size_t>(i)] < 0) {
                ++i;
                continue;
            }
            int end = i;
            while (end < w && columns[static_cast<std::size_t>(end)] >= 0) ++end;
            // map points at the start of the run, so column(k) is the source column of destination
            // column x + i + k.
            const int* map = columns.data() + i;
            CopyRow(*this, source, convert, x + i, static_cast<int>(dy), static_cast<int>(sy), end - i,
                    [map](int k) { return map[k]; }, masked);
            i = end;
        }
    }
    return 1;
}

void cMemDC::Fill(COLORREF colour) {
    Touch();
    if (!imagePresent) return;
    // The colour is converted once; at 8 bits it becomes the nearest index in this image's table.
    const std::uint32_t raw = BgrToRaw(ColourRefToBgr(colour), info.bitCount, colours_);
    for (int y = 0; y < height; ++y) {
        BYTE* row = PixelPtr(bits, info.stride, info.bitCount, 0, y);
        if (info.bitCount == 8) {
            // Only width bytes are set per row, so the row padding is left as it was.
            std::memset(row, static_cast<int>(raw), static_cast<std::size_t>(width));
            continue;
        }
        if (info.bitCount == 32) {
            // Each 32-bit pixel gets the 4 bytes of raw, whose top byte is zero.
            for (int x = 0; x < width; ++x) std::memcpy(row + static_cast<std::size_t>(x) * 4, &raw, 4);
            continue;
        }
        for (int x = 0; x < width; ++x) SetRaw(row, 0, info.bitCount, x, 0, raw);
    }
}

void cMemDC::FillRGB(const RGBQUAD* colour) {
    if (colour) Fill(RGB(colour->rgbRed, colour->rgbGreen, colour->rgbBlue));
}

HFONT cMemDC::CreateFont(const char* face, int w, int h) {
    if (hFont) DeleteObject(hFont);
    hFont = CreateFontA(h, w, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0, face ? face : "");
    // The face and height are kept because Text draws through a glyph face opened from them, not
    // through hFont.
    fontFace_ = face ? face : "";
    fontHeight_ = h;
    return hFont;
}

void cMemDC::Text(int x, int y, const char* text, COLORREF colour, int backgroundMode) {
    Touch();
    if (!imagePresent || !text) return;
    textBackground_ = backgroundMode;
    if (!platform::font::EnsureFontEngine()) return;
    // Without a font, the empty face name and a height of 12 are used.
    auto face = platform::font::GlyphFace::Open(hFont ? fontFace_ : std::string(), hFont ? fontHeight_ : 12);
    if (!face) return;
    std::uint32_t ink = BgrToRaw(ColourRefToBgr(colour), info.bitCount, colours_);
    // The opaque background is white in this image's form: index 255 at 8 bits, given the table
    // Create set up.
    std::uint32_t paper = BgrToRaw(0xFFFFFF, info.bitCount, colours_);
    const char* line = text;
    // Line row is drawn at y + row * 20, so the third line starts at y + 40 whatever the font
    // height.
    for (int row = 0;; ++row) {
        const char* end = std::strchr(line, '\n');
        std::string part(line, end ? static_cast<std::size_t>(end - line) : std::strlen(line));
        auto mask = face->Render(part);
        for (int j = 0; j < mask.height; ++j)
            for (int i = 0; i < mask.width; ++i) {
                // Only the rendered glyph box is painted; an opaque background fills its unset
                // cells with white.
                if (mask.At(i, j))
                    MemDCAccess::Plot(*this, x + i, y + row * 20 + j, ink);
                else if (backgroundMode == OPAQUE)
                    MemDCAccess::Plot(*this, x + i, y + row * 20 + j, paper);
            }
        // A text without a final newline ends here; a trailing newline adds an empty last line.
        if (!end) break;
        line = end + 1;
    }
}

void cMemDC::PrintF(int x, int y, const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the result at 255 characters.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // PrintF always draws white with a transparent background.
    Text(x, y, buffer, RGB(255, 255, 255), TRANSPARENT);
}

int cMemDC::SetPen(int style, int w, COLORREF colour) {
    // Any earlier pen is put back and deleted first, and the pen state returns to solid, black and
    // one pixel.
    ReleaseObject();
    hObject = CreatePen(style, w, colour);
    // When CreatePen fails, the defaults that ReleaseObject set stay in place.
    if (!hObject) return 0;
    hOldObject = SelectObject(hDC, hObject);
    penStyle_ = style;
    // Widths below 1 are drawn as 1.
    penWidth_ = std::max(1, w);
    penColour_ = colour;
    if (style == PS_DOT) textBackground_ = TRANSPARENT;
    return 1;
}

void cMemDC::Line(int x1, int y1, int x2, int y2) {
    Touch();
    if (!imagePresent) return;
    std::uint32_t raw = MemDCAccess::PenRaw(*this);
    int pw = penWidth_;
    bool dotted = penStyle_ == PS_DOT;
    // The fast path applies only to solid one-pixel pens on a row or a column.
    if (!dotted && pw == 1 && (x1 == x2 || y1 == y2)) {
        // A solid thin line along a row or a column: the pixels the steps
        // below plot (from the start up to, not including, the end) as a run.
        const bool across = y1 == y2;
        const int from = across ? x1 : y1, to = across ? x2 : y2;
        // From 2 to 5 this gives lo 2 and hi 4; from 5 to 2 it gives lo 3 and hi 5, the same
        // pixels the stepping loop plots.
        int lo = from < to ? from : to + 1, hi = from < to ? to - 1 : from;
        const int limit = across ? width : height, fixed = across ? y1 : x1;
        // A row or column outside the image draws nothing.
        if (fixed < 0 || fixed >= (across ? height : width)) return;
        lo = std::max(lo, 0);
        hi = std::min(hi, limit - 1);
        for (int k = lo; k <= hi; ++k)
            SetRaw(bits, info.stride, info.bitCount, across ? k : fixed, across ? fixed : k, raw);
        return;
    }
    // Bresenham stepping with dy negative; err tracks the distance from the true line.
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    // The end point is never plotted, so a line whose ends are the same point draws nothing.
    for (int n = 0; !(x == x2 && y == y2); ++n) {
        // A dotted pen plots every other step, starting with the first.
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
    // Each edge leaves out its end point, but the next edge starts there, so all four corners get
    // drawn.
    Line(x, y, x + w, y);
    Line(x + w, y, x + w, y + h);
    Line(x + w, y + h, x, y + h);
    Line(x, y + h, x, y);
}

void cMemDC::DrawGrid(int x, int y, int w, int h, int cellWidth, int cellHeight, COLORREF colour) {
    // A zero cell size would divide by zero below, so nothing is drawn.
    if (cellWidth == 0 || cellHeight == 0) return;
    SetPen(PS_SOLID, 1, colour);
    // With w 100 and cellWidth 32, lines are drawn at x, x + 32, x + 64 and x + 96.
    for (int k = 0; k <= w / cellWidth; ++k) Line(x + k * cellWidth, y, x + k * cellWidth, y + h);
    // The right edge at x + w - 1 closes the grid when w is not a multiple of the cell width.
    Line(x + w - 1, y, x + w - 1, y + h);
    for (int k = 0; k <= h / cellHeight; ++k) Line(x, y + k * cellHeight, x + w, y + k * cellHeight);
    Line(x, y + h - 1, x + w, y + h - 1);
    // Afterwards the pen is the default solid black one, whatever pen was set before DrawGrid.
    ReleaseObject();
}
