// Fixed-pitch Shift-JIS text on renderer surfaces under either back end,
// with glyph caches, framed text windows, letters from a picture and digit
// pictures.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/surface.h"

class ID3DXFont;
class ID3DXSprite;
namespace platform::font {
class GlyphFace;
}
namespace platform::gfx {
class SurfaceText;
}

// One font entry of the application's parameter table.
struct FONTPARAM {
    char szFace[256] = {};
    int nWidth = 0;
    int nHeight = 0;
    int nPitchX = 0;
    int nPitchY = 0;
    int nColor = 0;
    int nWindowPic = 0;
    int nFrameThickness = 0;
    int nFrameColor = 0;
    int nLetterPic = 0;
    int nCacheMode = 0;
};

// Pre-drawn characters on a picture sheet of equal cells.
class cGlyphCache {
public:
    struct Entry {
        unsigned char ch[2] = {};
        int nCell = 0;
        int x = 0, y = 0;
    };

    cGlyphCache() = default;
    cGlyphCache(const cGlyphCache&) = delete;
    cGlyphCache& operator=(const cGlyphCache&) = delete;
    ~cGlyphCache();

    bool Create(int index, int cellWidth, int cellHeight, int columns, int rows);
    int Add(const unsigned char* ch);
    // The first entry of a character, or none.
    const Entry* Find(const unsigned char* ch) const;
    void DrawCell(DDSURFACEDATA* dst, int x, int y, int code, int flag);
    int DrawChar(DDSURFACEDATA* dst, int x, int y, const unsigned char* ch, int flag);

    int m_nIndex = 0;
    int m_nCellWidth = 0, m_nCellHeight = 0;
    int m_nColumns = 0, m_nRows = 0;
    int m_nCapacity = 0, m_nCount = 0;
    DDSURFACEDATA m_Sheet;
    std::list<Entry> m_Entries;

private:
    std::unordered_map<std::uint16_t, const Entry*> m_Index;  // character -> first entry
};

class Font {
public:
    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    void Create(const char* face, int width, int height, int pitchX, int pitchY, int color, DDSURFACEDATA* windowPic,
                int frameThickness, int frameColor, DDSURFACEDATA* letterPic, int cacheMode);
    void Draw(DDSURFACEDATA* dst, int x, int y, const char* text);
    void DrawF(DDSURFACEDATA* dst, int x, int y, const char* format, ...) __attribute__((format(printf, 5, 6)));
    void DrawWindow(DDSURFACEDATA* dst, int x, int y, int w, int h);
    void DrawInWindow(DDSURFACEDATA* dst, int x, int y, int w, int h, const char* text, int margin);
    void DrawInWindowF(DDSURFACEDATA* dst, int x, int y, int w, int h, const char* format, ...)
        __attribute__((format(printf, 7, 8)));
    void MeasureText(const char* text, int* width, int* height) const;
    void GetTextExtent(platform::gfx::SurfaceText& dc, const char* text, int* width, int* height) const;
    void Restore();
    // Gives back the glyph source and the drawing objects; the font is no
    // longer created (a program releases its fonts before its window system).
    void Release();

    // Device loss: the Direct3D objects are told.
    void OnLostDevice();

    int m_nSerial = 0;
    std::shared_ptr<platform::font::GlyphFace> m_GdiFont;
    void* m_lpSpare[2] = {};
    ID3DXFont* m_lpFont = nullptr;
    ID3DXSprite* m_lpSprite = nullptr;
    // The face name, or none; points at m_strFace, the font's own copy, so
    // the caller's text may go once Create returns.
    const char* m_lpFace = nullptr;
    std::string m_strFace;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nPitchX = 0, m_nPitchY = 0;
    int m_nColor = 0;
    DWORD m_dwColor = 0;
    int m_bCenter = 0;
    DDSURFACEDATA m_Work;
    DDSURFACEDATA* m_lpWindowPic = nullptr;
    int m_nFrameThickness = 0;
    int m_nFrameColor = 0;
    DDSURFACEDATA* m_lpLetterPic = nullptr;
    int m_bLetter = 0;
    int m_bCache = 0;
    std::unique_ptr<cGlyphCache> m_lpFastFont_Half;
    std::unique_ptr<cGlyphCache> m_lpFastFont_Full;

private:
    void DrawChars(DDSURFACEDATA* surface, platform::gfx::SurfaceText* dc, int x0, int y0, DDSURFACEDATA* target,
                   int fx, int fy, const char* text);
    void DrawGlyph(DDSURFACEDATA* surface, platform::gfx::SurfaceText* dc, int x, int y, const unsigned char* bytes,
                   int n);
    void DrawPictureLetters(DDSURFACEDATA* dst, int x, int y, const char* text);
    void DrawIntoFullCache(const cGlyphCache::Entry& e, const unsigned char* bytes);
    void BuildHalfCache();
    void BuildFullCache(bool first);
    void DrawWithoutCaches(DDSURFACEDATA* sheet, const char* text);
    void TextSize(const char* text, int* width, int* height);
    int Kerning(const unsigned char* bytes, int n) const;
    bool DrawsIntoWork(const char* text) const;
};

// Creates the fonts of a parameter table; picture numbers index the
// application's surface array.
int CreateFonts(Font* fonts, const FONTPARAM* params, int count);
// For each font a surface with its ten digits.
int CreateDigitSurfaces(DDSURFACEDATA* surfaces, const DDSURFACEPARAM* settings, int count, Font* fonts,
                        const FONTPARAM* params);
void DrawDigits(DDSURFACEDATA* sd, Font* font);
// Number of bytes up to the first line feed or the end.
int GetLineLength(const char* text);

namespace engine {
// Every font Create was called for, in creation order.
const std::list<Font*>& FontRegistry();
}  // namespace engine
