// The BMP reader of the image layer: 8-bit pictures are indices of the
// project palette (their own colour table is ignored), 24 and 32-bit ones
// true colour; rows are read bottom-up with their padding skipped.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/log.h"
#include "engine/window/mem_dc.h"
#include "engine/window/mem_dc_pixels.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"

namespace {

// Byte sizes of the file header and of the smallest information header accepted. Their sum, 54, is
// both the least file size and the least pixel offset allowed.
constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
// Larger pictures are taken for damaged files.
constexpr long long kMaxSide = 32768;

// Reads a little-endian 32-bit value at byte offset at, and U16 below reads a 16-bit one. The
// caller must keep at+3 inside b; ReadHeader does this by requiring 54 bytes before its largest
// read, which starts at offset 46.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Converts a CP932 file name to UTF-8 for the error boxes; a null name shows as an empty one.
std::string Shown(const char* cp932) { return platform::Cp932ToUtf8(cp932 ? cp932 : ""); }

struct BmpHeader {
    long long width = 0;
    long long height = 0;
    int bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t pixelOffset = 0;
    std::uint32_t headerSize = 0;
};

// Reads fixed offsets of both headers. Width and height pass through int32, so a top-down height
// stays negative: the bytes FF FF FF FF give -1. The function returns false without filling h when
// the file is short or has no BM signature, and returns false with h filled when the information
// header is under 40 bytes.
bool ReadHeader(const std::vector<std::uint8_t>& file, BmpHeader& h) {
    if (file.size() < kFileHeader + kInfoHeader || file[0] != 'B' || file[1] != 'M') return false;
    h.pixelOffset = U32(file, 10);
    h.headerSize = U32(file, 14);
    h.width = static_cast<std::int32_t>(U32(file, 18));
    h.height = static_cast<std::int32_t>(U32(file, 22));
    h.bits = U16(file, 28);
    h.compression = U32(file, 30);
    h.colorsUsed = U32(file, 46);
    return h.headerSize >= kInfoHeader;
}

}  // namespace

// Copies the file's colour table into table as raw 4-byte entries, writing up to 256 of them. It
// returns 0 only when table or path is null or the file cannot be read, and 1 otherwise, even when
// nothing was copied.
int ReadBmpColourTable(RGBQUAD* table, const char* path) {
    std::vector<std::uint8_t> file;
    if (!table || !path || !platform::ReadWholeFile(path, file)) return 0;
    if (file.size() < kFileHeader + kInfoHeader) return 1;
    BmpHeader h;
    ReadHeader(file, h);
    std::size_t entries = h.colorsUsed;
    // When colorsUsed is 0 the count follows the bit depth: 2, 16 or 256 entries for 1, 4 or 8
    // bits, and none for deeper pictures.
    if (entries == 0) entries = h.bits == 1 ? 2 : h.bits == 4 ? 16 : h.bits == 8 ? 256 : 0;
    // The colour table follows the information header; at most 256 entries
    // and no more than the file holds.
    std::size_t start = kFileHeader + std::max<std::size_t>(h.headerSize, kInfoHeader);
    // Counts only the whole 4-byte entries left after start. For example, a table starting at 54
    // in a 1078-byte file leaves room for (1078-54)/4 = 256 entries.
    std::size_t room = file.size() > start ? (file.size() - start) / 4 : 0;
    entries = std::min({entries, std::size_t{256}, room});
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = file.data() + start + 4 * i;
        table[i] = RGBQUAD{e[0], e[1], e[2], e[3]};
    }
    return 1;
}

int cMemDC::Load(const char* name, int emptyBits, int withMask, int mirrorW, int mirrorH, int reduction,
                 int widthMultiple, int heightMultiple) {
    BitmapLoadParams p;
    std::snprintf(p.fileName, sizeof p.fileName, "%s", name ? name : "");
    p.emptyBits = emptyBits;
    p.withMask = withMask;
    p.mirrorCellWidth = mirrorW;
    p.mirrorCellHeight = mirrorH;
    p.reduction = reduction;
    p.widthMultiple = widthMultiple;
    p.heightMultiple = heightMultiple;
    return LoadBitmapFile(p);
}

int cMemDC::LoadBitmapFile(const BitmapLoadParams& p) {
    const int f = std::max(1, p.reduction);
    // The buffer is one byte longer than fileName and zeroed, so the name is terminated even when
    // fileName fills its whole array.
    char name[sizeof p.fileName + 1] = {};
    std::memcpy(name, p.fileName, sizeof p.fileName);
    if (name[0] == '\0') return 0;
    // The name "E" reads no file. It creates an empty image of the requested empty width, height,
    // bits and mask.
    if (std::strcmp(name, "E") == 0) {
        if (Create(p.emptyWidth, p.emptyHeight, p.emptyBits, p.withMask)) return 1;
        ErrBoxF("%s が読み込めません！", name);
        return 0;
    }
    std::vector<std::uint8_t> file;
    if (!platform::ReadWholeFile(name, file)) {
        ErrBoxF("%s が読み込めません！", Shown(name).c_str());
        return 0;
    }
    BmpHeader h;
    bool headerOk = ReadHeader(file, h);
    // Only 8, 24 and 32 bits are loaded. A header that failed ReadHeader skips this message and is
    // refused by the general check below.
    if (headerOk && h.bits != 8 && h.bits != 24 && h.bits != 32) {
        ErrBoxF("%s の読み込みに失敗しました！\n対応していない色数です。", Shown(name).c_str());
        return 0;
    }
    const int bpp = h.bits;
    const int bytes = bpp / 8;
    long long fileW = h.width, fileH = h.height;
    // Impossible sizes, packed pixels and pixel data past the end of the file
    // are refused whole.
    long long stride = (fileW * bpp + 31) / 32 * 4;
    // Each row is padded to 4 bytes: a 10-pixel 24-bit row gives (240+31)/32*4 = 32 bytes.
    // Compression 0 counts as plain; compression 3 is accepted only at 32 bits, whose bytes are
    // copied as they are.
    bool compressed = !(h.compression == 0 || (h.compression == 3 && bpp == 32));
    // A negative height, which marks a top-down file, fails the fileH <= 0 test. The last term
    // requires all fileH padded rows to fit between the pixel offset and the end of the file.
    if (!headerOk || fileW <= 0 || fileH <= 0 || fileW > kMaxSide || fileH > kMaxSide || compressed ||
        h.pixelOffset < kFileHeader + kInfoHeader || h.pixelOffset > file.size() ||
        stride * fileH > static_cast<long long>(file.size() - h.pixelOffset)) {
        ErrBoxF("%s が読み込めません！", Shown(name).c_str());
        return 0;
    }
    long long w = fileW, hgt = fileH;
    // When the picture is reduced, each side is cut down to a multiple of its cell size. A width
    // of 100 with multiple 32 keeps 96, which becomes 48 at factor 2.
    if (f > 1) {
        if (p.widthMultiple > 0) w -= w % p.widthMultiple;
        if (p.heightMultiple > 0) hgt -= hgt % p.heightMultiple;
    }
    // Mirror cells are given in file pixels, so they shrink with the picture.
    mirrorCellWidth = p.mirrorCellWidth / f;
    mirrorCellHeight = p.mirrorCellHeight / f;
    const std::uint8_t* data = file.data() + h.pixelOffset;
    // At factor 1 each file row is copied without its padding. File row 0, the bottom one, goes to
    // image row fileH-1.
    if (f == 1) {
        if (!Create(static_cast<int>(fileW), static_cast<int>(fileH), bpp, p.withMask)) {
            if (bpp == 8) ErrBoxF("%s が読み込めません！", Shown(name).c_str());
            return 0;
        }
        for (long long row = 0; row < fileH; ++row)
            std::memcpy(PixelPtr(bits, info.stride, bpp, 0, static_cast<int>(fileH - 1 - row)), data + row * stride,
                        static_cast<std::size_t>(fileW * bytes));
    } else {
        // The image is w/f by hgt/f. A factor that shrinks either side to zero loads nothing.
        if (w / f <= 0 || hgt / f <= 0 || !Create(static_cast<int>(w / f), static_cast<int>(hgt / f), bpp, p.withMask))
            return 0;
        std::vector<std::uint8_t> scratch;
        try {
            // scratch holds the kept part at full size, top row first and without padding.
            scratch.resize(static_cast<std::size_t>(w * hgt * bytes));
        } catch (const std::bad_alloc&) {
            MemoryErrorQuit();
            return 0;
        }
        // The file's bottom rows beyond the kept height are skipped; the kept
        // rows fill the scratch picture from its last row up.
        for (long long row = 0; row < hgt; ++row) {
            // Skipping the bottom fileH-hgt rows keeps the top of the picture. With fileH 100 and
            // hgt 96, file rows 4 to 99 land in scratch rows 95 down to 0.
            const std::uint8_t* src = data + (fileH - hgt + row) * stride;
            std::memcpy(scratch.data() + (hgt - 1 - row) * w * bytes, src, static_cast<std::size_t>(w * bytes));
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Each output pixel copies a single sample, no average: the pixel f/2 to the right
                // of its f-by-f block's top-left corner. At f 2, pixel (3,1) reads scratch (7,2).
                const std::uint8_t* s =
                    scratch.data() + (static_cast<long long>(y) * f * w + static_cast<long long>(x) * f + f / 2) * bytes;
                std::memcpy(PixelPtr(bits, info.stride, bpp, x, y), s, static_cast<std::size_t>(bytes));
            }
    }
    // Mirroring in place, cell by cell; a remainder stays as it is.
    const int cw = mirrorCellWidth, ch = mirrorCellHeight;
    if (cw > 0 || ch > 0) {
        // A cell size of 0 on an axis means the whole image on that axis, unflipped. With cw 16 on
        // a 40-wide image, two 16-pixel cells are flipped and the last 8 columns stay as they are.
        int cellW = cw > 0 ? cw : width, cellH = ch > 0 ? ch : height;
        int across = width / cellW, down = height / cellH;
        // Each cell is copied out before being written back, because flipping in place would read
        // pixels that were already overwritten.
        std::vector<std::uint32_t> cell(static_cast<std::size_t>(cellW) * cellH);
        for (int cy = 0; cy < down; ++cy)
            for (int cx = 0; cx < across; ++cx) {
                int x0 = cx * cellW, y0 = cy * cellH;
                for (int y = 0; y < cellH; ++y)
                    for (int x = 0; x < cellW; ++x)
                        cell[static_cast<std::size_t>(y) * cellW + x] = GetRaw(bits, info.stride, bpp, x0 + x, y0 + y);
                for (int y = 0; y < cellH; ++y)
                    for (int x = 0; x < cellW; ++x) {
                        int sx = cw > 0 ? cellW - 1 - x : x;
                        int sy = ch > 0 ? cellH - 1 - y : y;
                        SetRaw(bits, info.stride, bpp, x0 + x, y0 + y, cell[static_cast<std::size_t>(sy) * cellW + sx]);
                    }
            }
    }
    // At 8 bits, transparent means the palette's transparent index; otherwise it means the 24-bit
    // transparent colour. GetRaw never reads the fourth byte of a 32-bit pixel.
    auto transparent = [&](std::uint32_t v) {
        return bpp == 8 ? static_cast<int>(v) == TransparentIndex() : v == TransparentColourValue;
    };
    // The mask is made only when one was asked for and exists. It is white where the image is
    // transparent and black elsewhere, where black at 8 bits is the mask index.
    if (p.withMask && maskPresent) {
        std::uint32_t white = bpp == 8 ? 255u : 0xFFFFFFu;
        std::uint32_t black = bpp == 8 ? static_cast<std::uint32_t>(MaskIndex()) : 0u;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetRaw(maskBits, info.stride, bpp, x, y,
                       transparent(GetRaw(bits, info.stride, bpp, x, y)) ? white : black);
    }
    // This step must come after the mask, which reads the transparent colour. Transparent
    // true-colour pixels then become 0, and SetRaw also clears the fourth byte at 32 bits.
    if (bpp != 8)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (transparent(GetRaw(bits, info.stride, bpp, x, y))) SetRaw(bits, info.stride, bpp, x, y, 0);
    return 1;
}
