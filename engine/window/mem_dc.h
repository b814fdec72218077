// The editor's image layer: off-screen images (8-bit images share the
// project palette, 24 and 32-bit images are true colour), each with an
// optional mask image, loaded from BMP files with reduction, per-cell
// mirroring and transparency masks, and drawn on with copies, fills, text,
// pens, lines and grids. Images are top-down: row 0 is the top row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"
#include "platform/win/gdi.h"


constexpr int PS_SOLID = 0;
constexpr int PS_DOT = 2;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

struct BitmapLoadParams {
    char fileName[260] = {};
    int emptyBits = 8;
    int withMask = 0;
    int mirrorCellWidth = 0;
    int mirrorCellHeight = 0;
    int emptyWidth = 0;
    int emptyHeight = 0;
    int reduction = 1;
    int widthMultiple = 0;
    int heightMultiple = 0;
};

class cMemDC {
public:
    cMemDC() = default;
    cMemDC(const cMemDC&) = delete;
    cMemDC& operator=(const cMemDC&) = delete;
    ~cMemDC() { Destroy(); }

    // Puts the replaced pen back and deletes it.
    void ReleaseObject();
    // Empties the image and the mask.
    void Release();
    void Destroy();

    // A white image (the mask black) of the size and depth (8, 24 or 32);
    // 1 on success.
    int Create(int width, int height, int bitsPerPixel, int withMask);
    int Load(const char* name, int emptyBits, int withMask, int mirrorCellWidth, int mirrorCellHeight, int reduction,
             int widthMultiple, int heightMultiple);
    // "E" makes an empty image of the given size; otherwise a BMP file of 8,
    // 24 or 32 bits is read. 1 when the image was made.
    int LoadBitmapFile(const BitmapLoadParams& p);

    // Copies from source; a source with a mask keeps this image where the
    // source is transparent, unless ignoreMask.
    int Draw(int x, int y, int width, int height, const cMemDC& source, int sourceX, int sourceY, int ignoreMask);
    int DrawStretch(int x, int y, int width, int height, const cMemDC& source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, int ignoreMask);
    void Fill(COLORREF colour);
    void FillRGB(const RGBQUAD* colour);
    HFONT CreateFont(const char* face, int width, int height);
    // Lines end at "\n"; each following line is 20 pixels lower.
    void Text(int x, int y, const char* text, COLORREF colour, int backgroundMode);
    void PrintF(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    int SetPen(int style, int width, COLORREF colour);
    // From (x1, y1) up to, not including, (x2, y2).
    void Line(int x1, int y1, int x2, int y2);
    void DrawRect(int x, int y, int width, int height);
    void DrawGrid(int x, int y, int width, int height, int cellWidth, int cellHeight, COLORREF colour);

    // Pixel access for callers that show or test the image.
    bool Valid() const { return imagePresent != 0; }
    int Width() const { return width; }
    int Height() const { return height; }
    int Bits() const { return info.bitCount; }
    // 0x00RRGGBB of a pixel of the image or of the mask; 0 outside.
    std::uint32_t ColourAt(int x, int y) const;
    std::uint32_t MaskColourAt(int x, int y) const;
    // The raw pixel: an index for 8 bits, 0x00RRGGBB otherwise.
    std::uint32_t PixelAt(int x, int y) const;
    std::uint32_t MaskPixelAt(int x, int y) const;
    // The image as 0x00RRGGBB rows, for showing it in a window.
    std::vector<std::uint32_t> ToRgb() const;
    // The same into out, which keeps its storage when the size is unchanged.
    void ToRgb(std::vector<std::uint32_t>& out) const;

    // Changes with every change of the pixels, the mask or the colour table
    // made through the members, and no two states of any images share it:
    // what drew from an image can tell whether it is still the same. A write
    // through bits or maskBits calls Touch.
    std::uint64_t Version() const { return version_; }
    void Touch();

    HDC hDC = nullptr;
    HBITMAP hBitmap = nullptr;
    HGDIOBJ hOldBitmap = nullptr;
    struct ImageInfo {
        int width = 0;
        int height = 0;
        int bitCount = 0;
        int stride = 0;
    } info;
    int imagePresent = 0;
    RECT rect;
    BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int mirrorCellWidth = 0;
    int mirrorCellHeight = 0;
    HFONT hFont = nullptr;
    HDC hMaskDC = nullptr;
    HBITMAP hMaskBitmap = nullptr;
    HGDIOBJ hOldMaskBitmap = nullptr;
    BYTE* maskBits = nullptr;
    int maskPresent = 0;
    HGDIOBJ hObject = nullptr;  // the pen
    HGDIOBJ hOldObject = nullptr;

private:
    friend struct MemDCAccess;
    std::vector<BYTE> pixels_;
    std::vector<BYTE> maskPixels_;
    RGBQUAD colours_[256];
    std::string fontFace_;
    int fontHeight_ = 0;
    int penStyle_ = PS_SOLID;
    int penWidth_ = 1;
    COLORREF penColour_ = 0;
    int textBackground_ = OPAQUE;
    std::uint64_t version_ = 0;
};

// The project palette that every 8-bit image uses (entry 0 black and 255
// white in the images' own colour tables).
extern RGBQUAD ProjectPalette[256];
int LoadImagePalette(const char* path);
// Reads the colour table of a BMP file: as many entries as the header's
// colours-used field (at most 256 and what the file holds), else 2, 16 or
// 256 by the bit depth. 0 when the file cannot be opened.
int ReadBmpColourTable(RGBQUAD* table, const char* path);
void SetTransparentIndex(const RGBQUAD* colour);
void SetMaskIndex(const RGBQUAD* colour);
void SetTransparentColour(std::uint32_t blueGreenRed);
int TransparentIndex();
int MaskIndex();
