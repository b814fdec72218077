/*
 * Turns an 8-bit bitmap file into one that uses the project's colour numbers. ConvertBitmapFile
 * reads the file, checks the bit count in its header, parses it, remaps it through
 * ConvertToProjectColours and writes the result. Each failure shows a message box naming the file
 * and returns 0. The remap builds one 256-entry lookup table, so each pixel costs a single table
 * read.
 */
#include "editor/app/bitmap_convert.h"

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "platform/win/gdi.h"

namespace {

// Paths are held in CP932, so they are converted to UTF-8 for the message text.
std::string Shown(const std::string& path) { return platform::Cp932ToUtf8(path); }

// The bit count of a file's information header, 0 when it has none.
int HeaderBitCount(const std::vector<std::uint8_t>& bytes) {
    // The bit count is the little-endian word at bytes 28 and 29 (14 bytes of file header, then 14
    // into the information header), so at least 30 bytes are needed. For example, bytes 8 and 0
    // give 8.
    if (bytes.size() < 30 || bytes[0] != 'B' || bytes[1] != 'M') return 0;
    return bytes[28] | (bytes[29] << 8);
}

}  // namespace

int UsableColourNumber(int nearest) {
    if (nearest == 0) return 52;
    if (nearest == 255) return 31;
    if (nearest >= 16 && nearest <= 207) return nearest;
    return 16;
}

platform::gfx::BitmapImage ConvertToProjectColours(const platform::gfx::BitmapImage& in,
                                                   const BitmapConvertOptions& options,
                                                   const RGBQUAD conversion[256], const RGBQUAD editor[256]) {
    // The nearest colour is looked up once for each colour of the picture.
    LOGPALETTE logical;
    logical.palVersion = 0x300;
    logical.palNumEntries = 256;
    for (int i = 0; i < 256; ++i)
        logical.palPalEntry[i] = PALETTEENTRY{conversion[i].rgbRed, conversion[i].rgbGreen, conversion[i].rgbBlue, 0};
    HPALETTE palette = CreatePalette(&logical);
    std::array<std::uint8_t, 256> map{};
    for (int i = 0; i < 256; ++i) {
        // Colour numbers past the end of the picture's own palette are looked up as black, so
        // every byte value still has a table entry.
        const RGBQUAD c = i < static_cast<int>(in.colors.size()) ? in.colors[static_cast<std::size_t>(i)] : RGBQUAD{};
        const UINT nearest = GetNearestPaletteIndex(palette, RGB(c.rgbRed, c.rgbGreen, c.rgbBlue));
        // The nearest entry is then narrowed by UsableColourNumber, so a colour closest to
        // conversion entry 240 is written as 16.
        map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(UsableColourNumber(static_cast<int>(nearest)));
    }
    DeleteObject(palette);
    // Both overrides come after the nearest-colour pass, so they win over it. The transparent one
    // is applied second, so when lineIn equals the transparent number, that colour becomes 0.
    // Numbers outside 0 to 255 are ignored.
    if (options.replaceLine && options.lineIn >= 0 && options.lineIn <= 255)
        map[static_cast<std::size_t>(options.lineIn)] = static_cast<std::uint8_t>(options.lineOut);
    if (options.useTransparent && options.transparent >= 0 && options.transparent <= 255)
        map[static_cast<std::size_t>(options.transparent)] = 0;

    platform::gfx::BitmapImage out;
    out.width = in.width;
    out.height = in.height;
    out.bitsPerPixel = 8;
    // Input and output are both 8 bits per pixel, so rows keep the same stride. Padding bytes stay
    // zero because only the first width bytes of each row are written.
    out.stride = in.stride;
    out.bits.resize(in.bits.size());
    for (std::size_t y = 0; y < static_cast<std::size_t>(in.height); ++y) {
        const std::uint8_t* src = in.bits.data() + y * static_cast<std::size_t>(in.stride);
        std::uint8_t* dst = out.bits.data() + y * static_cast<std::size_t>(in.stride);
        for (int x = 0; x < in.width; ++x) dst[x] = map[src[x]];
    }
    // The palette is the conversion palette except for entries 10 to 15 and 208 to 239, which come
    // from the editor's palette.
    out.colors.assign(conversion, conversion + 256);
    for (int i = 10; i <= 15; ++i) out.colors[static_cast<std::size_t>(i)] = editor[i];
    for (int i = 208; i <= 239; ++i) out.colors[static_cast<std::size_t>(i)] = editor[i];
    return out;
}

int ConvertBitmapFile(const std::string& output, const std::string& input, const BitmapConvertOptions& options,
                      const RGBQUAD conversion[256], const RGBQUAD editor[256]) {
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(input, bytes)) {
        ErrBoxF("%s のロードに失敗！", Shown(input).c_str());
        return 0;
    }
    // This is checked before parsing, so a file with another bit depth gets the "not 256 colours"
    // message rather than the load-failure one.
    if (HeaderBitCount(bytes) != 8) {
        ErrBoxF("%s は256色ではありません！", Shown(input).c_str());
        return 0;
    }
    platform::gfx::BitmapImage in;
    // The parsed depth is checked as well.
    if (!platform::gfx::ParseBitmap(bytes.data(), bytes.size(), in) || in.bitsPerPixel != 8) {
        ErrBoxF("%s のロードに失敗！", Shown(input).c_str());
        return 0;
    }
    const std::vector<std::uint8_t> encoded =
        platform::gfx::EncodeBitmap(ConvertToProjectColours(in, options, conversion, editor));
    // The input is already fully in memory at this point, so output may be the same path as input
    // when the tool overwrites its inputs.
    if (!platform::WriteFileAtomic(output, encoded.data(), encoded.size())) {
        ErrBoxF("%s のオープンに失敗！", Shown(output).c_str());
        return 0;
    }
    return 1;
}
