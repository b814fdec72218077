/*
 * Draws Shift-JIS text at a fixed pitch, or with the face's own spacing when the horizontal pitch
 * is 0. It works either through Direct3D (when lpDTCon is set) or through GDI on DirectDraw
 * surfaces. Create records the face, colour and work surface, lists the font in a registry so the
 * lost-device and restore hooks reach every font, and, with caching on, fills two cache sheets.
 * The half-width sheet has one cell per byte value; the full-width sheet is seeded with a fixed
 * list of common characters. Draw sends text through DrawChars, which copies cached cells straight
 * to the target, adds unseen full-width characters to the cache, and renders the rest onto the
 * work surface, which is then copied to the target. DrawPictureLetters lays lowercase letters from
 * a picture over the result.
 */
#include "engine/font/font.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/core/sjis_text.h"
#include "engine/render/blit.h"
#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "platform/gfx/text.h"
#include "platform/sys/text.h"

namespace {

// The full-width characters most texts use, drawn into the cache first.
constexpr const char* kFixedList =
    "０１２３４５６７８９ー～、。．！？「」（）｛｝・…※→↑↓←＋－＝○●×"
    "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
    "がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょ"
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"
    "ガギグゲゴザジズゼゾダヂヅデドバビブベボヴパピプペポァィゥェォッャュョ□■☆★％＆＜＞：";

// Converted once on first call; BuildFullCache reads the result two bytes at a time.
const std::string& FixedList() {
    static const std::string list = platform::Utf8ToCp932(kFixedList);
    return list;
}

// Never destroyed: fonts with static storage leave it at program exit, after
// every function-local static is gone.
std::list<Font*>& Registry() {
    static std::list<Font*>* registry = new std::list<Font*>;
    return *registry;
}

// Shift-JIS trail range 0x40–0x7E and 0x80–0xFC, the same test IsDBCSChar applies.
bool TrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Length of the character at p: 2 for a lead byte with a valid trail byte.
int CharLength(const unsigned char* p) { return IsSjisLeadByte(p[0]) && p[1] && TrailByte(p[1]) ? 2 : 1; }

void LostDeviceAll() {
    for (Font* f : Registry()) f->OnLostDevice();
}

void RestoreAll() {
    for (Font* f : Registry()) f->Restore();
}

// The counter lives in whichever display context exists, the Direct3D one first; with neither, a
// function-local static counter is used.
int& NextFontNumber() {
    static int none = 0;
    if (lpDTCon) return lpDTCon->nNextFont;
    if (lpDDCon) return lpDDCon->nNextFont;
    return none;
}

// Kerned brackets of the proportional face.
// Whether the work surface's fill (colour 0) is its own transparent colour,
// so that a keyed copy of a filled part copies nothing.
bool WorkFillIsTransparent(DDSURFACEDATA& work) {
    IDirectDrawSurface7* s = work.lpDD ? work.lpDD->lpSurface : nullptr;
    DDCOLORKEY key;
    if (!s || FAILED(s->GetColorKey(DDCKEY_SRCBLT, &key))) return false;
    // Palette colour 0 is compared with the key at the surface's pixel width of 1, 2 or 4 bytes;
    // any other width reports false, so the full fill-and-copy path runs.
    const std::uint32_t fill = PalNumToRGB(0);
    switch (s->Pixels().Bpp()) {
    case 1: return static_cast<std::uint8_t>(fill) == static_cast<std::uint8_t>(key.dwColorSpaceLowValue);
    case 2: return static_cast<std::uint16_t>(fill) == static_cast<std::uint16_t>(key.dwColorSpaceLowValue);
    case 4: return fill == key.dwColorSpaceLowValue;
    default: return false;
    }
}

bool KernedFace(const char* face) {
    // Compared as Cp932 bytes; a null face is never kerned.
    static const std::string pgothic = platform::Utf8ToCp932("ＭＳ Ｐゴシック");
    return face && pgothic == face;
}

}  // namespace

namespace engine {
const std::list<Font*>& FontRegistry() { return Registry(); }
}  // namespace engine

// ---- glyph caches ---------------------------------------------------------

cGlyphCache::~cGlyphCache() { DDReleaseSurface(&m_Sheet); }

// Cells are numbered row by row, and capacity is columns times rows. Recreating clears the entries
// and the index and releases the old sheet before making a new one; the result is
// DDCreateSurface's.
bool cGlyphCache::Create(int index, int cellWidth, int cellHeight, int columns, int rows) {
    m_nIndex = index;
    m_nCellWidth = cellWidth;
    m_nCellHeight = cellHeight;
    m_nColumns = columns;
    m_nRows = rows;
    m_nCapacity = columns * rows;
    m_nCount = 0;
    m_Entries.clear();
    m_Index.clear();
    DDReleaseSurface(&m_Sheet);
    return DDCreateSurface(&m_Sheet, columns * cellWidth, rows * cellHeight, 1, 0, 0, nullptr, 0);
}

// A full cache returns 0 and adds nothing. Cell n lies at column n % columns and row n / columns:
// with 32 columns and a 16x16 pitch, cell 40 sits at (128, 16). The index key packs the lead byte
// low and the trail byte high.
int cGlyphCache::Add(const unsigned char* ch) {
    if (m_nCount >= m_nCapacity) return 0;
    Entry e;
    e.ch[0] = ch[0];
    e.ch[1] = ch[1];
    e.nCell = m_nCount;
    e.x = (m_nCount % m_nColumns) * m_nCellWidth;
    e.y = (m_nCount / m_nColumns) * m_nCellHeight;
    m_Entries.push_back(e);
    m_Index.emplace(static_cast<std::uint16_t>(e.ch[0] | e.ch[1] << 8), &m_Entries.back());
    ++m_nCount;
    return 1;
}

// Null when the character has no cell.
const cGlyphCache::Entry* cGlyphCache::Find(const unsigned char* ch) const {
    auto it = m_Index.find(static_cast<std::uint16_t>(ch[0] | ch[1] << 8));
    return it == m_Index.end() ? nullptr : it->second;
}

// The half cache uses the byte value itself as the cell number: byte 0x41 with 16 columns is row
// 4, column 1.
void cGlyphCache::DrawCell(DDSURFACEDATA* dst, int x, int y, int code, int flag) {
    if (m_nColumns <= 0) return;
    DDBlt(dst, x, y, m_nCellWidth, m_nCellHeight, &m_Sheet, (code % m_nColumns) * m_nCellWidth,
          (code / m_nColumns) * m_nCellHeight, flag);
}

// Returns 0 when the character has no cell, leaving the caller to add it or draw it another way.
int cGlyphCache::DrawChar(DDSURFACEDATA* dst, int x, int y, const unsigned char* ch, int flag) {
    const Entry* e = Find(ch);
    if (!e) return 0;
    DDBlt(dst, x, y, m_nCellWidth, m_nCellHeight, &m_Sheet, e->x, e->y, flag);
    return 1;
}

// ---- fonts ----------------------------------------------------------------

Font::~Font() {
    // A font that goes away leaves the registry.
    Registry().remove(this);
    Release();
}

// Frees the Direct3D font and sprite, the GDI font, both caches and the work surface.
void Font::Release() {
    SafeRelease(m_lpFont);
    SafeRelease(m_lpSprite);
    m_GdiFont.reset();
    m_lpFastFont_Half.reset();
    m_lpFastFont_Full.reset();
    DDReleaseSurface(&m_Work);
    m_nHeight = 0;
}

void Font::Create(const char* face, int width, int height, int pitchX, int pitchY, int color,
                  DDSURFACEDATA* windowPic, int frameThickness, int frameColor, DDSURFACEDATA* letterPic,
                  int cacheMode) {
    // Copied through a temporary: the caller may pass this font's own name.
    std::string name = face ? face : "";
    m_strFace.swap(name);
    // m_lpFace points into m_strFace, so it outlives the caller's string; a null face stays null.
    m_lpFace = face ? m_strFace.c_str() : nullptr;
    face = m_lpFace;
    m_nWidth = width;
    m_nHeight = height;
    m_nPitchX = pitchX;
    m_nPitchY = pitchY;
    m_nColor = color;
    m_lpWindowPic = windowPic;
    m_nFrameThickness = frameThickness;
    m_nFrameColor = frameColor;
    m_lpLetterPic = letterPic;
    m_bLetter = letterPic ? 1 : 0;
    m_bCache = cacheMode;
    // The colour is looked up only with a nonzero bit depth and an index from 0 to 255; otherwise
    // m_dwColor keeps its earlier value. Direct3D gets ARGB with full alpha. At 16 bits each
    // channel is scaled up by its maximum, so red 31 of a maximum of 31 becomes 255. Other depths
    // pack red low and blue high.
    if (DDSet.nBpp && color >= 0 && color < 256) {
        const PALETTEENTRY& e = PaletteTable[color];
        if (lpDTCon) {
            m_dwColor = D3DCOLOR_ARGB(255, e.peRed, e.peGreen, e.peBlue);
        } else if (DDSet.nBpp == 16) {
            const CHANNELDATA& c = SurfaceChannels;
            auto widen = [](int v, int max) { return static_cast<DWORD>(max ? v * 255 / max : 0) & 0xFF; };
            m_dwColor = widen(e.peRed, c.nRMax) | widen(e.peGreen, c.nGMax) << 8 | widen(e.peBlue, c.nBMax) << 16;
        } else {
            m_dwColor = static_cast<DWORD>(e.peRed) | e.peGreen << 8 | e.peBlue << 16;
        }
    }
    // A work surface from an earlier Create is kept; a new one is made the size of the screen.
    const bool hasWork = m_Work.lpDT || m_Work.lpDD;
    if (lpDTCon) {
        SafeRelease(m_lpFont);
        SafeRelease(m_lpSprite);
        D3DXFONT_DESCA desc;
        desc.Height = height;
        desc.Width = 0;
        desc.Weight = 400;
        desc.CharSet = SHIFTJIS_CHARSET;
        std::strncpy(desc.FaceName, face ? face : "", sizeof desc.FaceName - 1);
        D3DXCreateFontIndirectA(lpDevice, &desc, &m_lpFont);
        D3DXCreateSprite(lpDevice, &m_lpSprite);
        if (!hasWork) DDCreateSurface(&m_Work, DDSet.nWidth, DDSet.nHeight, 1, 0, 0, nullptr, 0);
    } else {
        m_GdiFont = platform::gfx::CreateTextFont(face, height);
        if (!hasWork && !DDCreateSurface(&m_Work, DDSet.nWidth, DDSet.nHeight, 1, 0, 0, nullptr, 0)) {
            EcLogF("DDCreateSurface Font::Work");
            FatalStop();
            return;
        }
    }
    // Every Create, a repeated one included, takes a new serial number.
    m_nSerial = NextFontNumber()++;
    // Created twice, the font is still listed once.
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
    // Each Create installs the same two functions, and they walk the whole registry.
    engine::FontLossHooks hooks;
    hooks.lostDevice = &LostDeviceAll;
    hooks.restore = &RestoreAll;
    engine::SetFontLossHooks(hooks);

    // Cache mode 0 drops any caches left from an earlier Create.
    if (cacheMode == 0) {
        m_lpFastFont_Half.reset();
        m_lpFastFont_Full.reset();
        return;
    }
    // Without a pitch there is no cell size, so caching is skipped after a log message.
    if (pitchX == 0 || pitchY == 0) {
        EcLogF("※フォントクラスで文字間が未設定！");
        return;
    }
    m_lpFastFont_Half.reset();
    m_lpFastFont_Full.reset();
    // The half cache has 16 by 16 pitch-sized cells, one per byte value.
    m_lpFastFont_Half = std::make_unique<cGlyphCache>();
    if (!m_lpFastFont_Half->Create(0, pitchX, pitchY, 16, 16)) {
        EcLogF("m_lpFastFont_Half Err");
        m_lpFastFont_Half.reset();
        FatalStop();
        return;
    }
    // As many pitch-sized cells as fit on 1024x1024 under Direct3D, or on the screen otherwise,
    // capped at 32 columns and at 32 or 30 rows. A 24x24 pitch on a 640x480 screen gives 26
    // columns and 20 rows.
    int columns, rows;
    if (lpDTCon) {
        columns = std::min(1024 / pitchX, 32);
        rows = std::min(1024 / pitchY, 32);
    } else {
        columns = std::min(DDSet.nWidth / pitchX, 32);
        rows = std::min(DDSet.nHeight / pitchY, 30);
    }
    m_lpFastFont_Full = std::make_unique<cGlyphCache>();
    // A pitch larger than the area gives zero columns or rows, which is fatal.
    if (columns <= 0 || rows <= 0 || !m_lpFastFont_Full->Create(1, pitchX, pitchY, columns, rows)) {
        m_lpFastFont_Full.reset();
        FatalStop();
        return;
    }
    // With first set, the full sheet starts from the fixed list of characters.
    BuildHalfCache();
    BuildFullCache(true);
}

// Only the Direct3D font and sprite are told; GDI fonts are left as they are.
void Font::OnLostDevice() {
    if (m_lpFont) {
        HRESULT hr = m_lpFont->OnLostDevice();
        if (FAILED(hr)) EcLogF("lpFont->OnLostDevice hr = %d", static_cast<int>(hr));
    }
    if (m_lpSprite) {
        HRESULT hr = m_lpSprite->OnLostDevice();
        if (FAILED(hr)) EcLogF("lpFont->OnLostDevice hr = %d", static_cast<int>(hr));
    }
}

// Clearing both flags makes Draw render real glyphs instead of reading the caches being filled,
// and skip picture letters. Both flags are restored afterwards.
void Font::DrawWithoutCaches(DDSURFACEDATA* sheet, const char* text) {
    const int letter = m_bLetter, cache = m_bCache;
    m_bLetter = 0;
    m_bCache = 0;
    Draw(sheet, 0, 0, text);
    m_bLetter = letter;
    m_bCache = cache;
}

void Font::BuildHalfCache() {
    if (!m_lpFastFont_Half) return;
    // Byte values 16 to 255 are laid out as rows 1 to 15 of 16, one row per line. The leading
    // newline leaves row 0 (bytes 0–15) empty, so byte b lands in cell b, as DrawCell expects.
    std::string text = "\n";
    for (int r = 1; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) text.push_back(static_cast<char>(16 * r + c));
        text.push_back('\n');
    }
    DDSURFACEDATA* sheet = &m_lpFastFont_Half->m_Sheet;
    // Filled with colour 0 first so earlier glyphs do not show through.
    DDFillRect(sheet, 0, 0, sheet->nWidth, sheet->nHeight, 0);
    DrawWithoutCaches(sheet, text.c_str());
}

void Font::BuildFullCache(bool first) {
    cGlyphCache* cache = m_lpFastFont_Full.get();
    if (!cache) return;
    std::string chars;
    // A first build adds the fixed list until the cache is full. A rebuild redraws the characters
    // already cached, each keeping its cell.
    if (first) {
        chars = FixedList();
        for (std::size_t i = 0; i + 1 < chars.size(); i += 2)
            if (!cache->Add(reinterpret_cast<const unsigned char*>(chars.data() + i))) break;
    } else {
        for (const cGlyphCache::Entry& e : cache->m_Entries) {
            chars.push_back(static_cast<char>(e.ch[0]));
            chars.push_back(static_cast<char>(e.ch[1]));
        }
    }
    std::string text;
    int n = 0;
    // Characters follow cell order, with a newline after every full row, so character n lands
    // where Add placed cell n.
    for (std::size_t i = 0; i + 1 < chars.size() && n < cache->m_nCapacity; i += 2, ++n) {
        text.append(chars, i, 2);
        if ((n + 1) % cache->m_nColumns == 0) text.push_back('\n');
    }
    DDFillRect(&cache->m_Sheet, 0, 0, cache->m_Sheet.nWidth, cache->m_Sheet.nHeight, 0);
    DrawWithoutCaches(&cache->m_Sheet, text.c_str());
}

// Under Direct3D a sheet is redrawn only when flagged lost. Under DirectDraw, lost surfaces are
// restored and both sheets are always redrawn, since a restored DirectDraw surface does not keep
// its content.
void Font::Restore() {
    if (lpDTCon) {
        if (m_lpFastFont_Half && m_lpFastFont_Half->m_Sheet.bLost) {
            BuildHalfCache();
            m_lpFastFont_Half->m_Sheet.bLost = 0;
        }
        if (m_lpFastFont_Full && m_lpFastFont_Full->m_Sheet.bLost) {
            BuildFullCache(false);
            m_lpFastFont_Full->m_Sheet.bLost = 0;
        }
        return;
    }
    if (m_Work.lpDD && m_Work.lpDD->lpSurface && m_Work.lpDD->lpSurface->IsLost() == DDERR_SURFACELOST)
        m_Work.lpDD->lpSurface->Restore();
    for (cGlyphCache* cache : {m_lpFastFont_Half.get(), m_lpFastFont_Full.get()}) {
        if (!cache || !cache->m_Sheet.lpDD || !cache->m_Sheet.lpDD->lpSurface) continue;
        if (cache->m_Sheet.lpDD->lpSurface->IsLost() == DDERR_SURFACELOST) cache->m_Sheet.lpDD->lpSurface->Restore();
        if (cache == m_lpFastFont_Half.get())
            BuildHalfCache();
        else
            BuildFullCache(false);
    }
}

// Counts bytes up to the next newline or NUL, not characters.
int GetLineLength(const char* text) {
    int n = 0;
    while (text[n] && text[n] != '\n') ++n;
    return n;
}

// The width is the widest line's character count times the horizontal pitch, and the height is the
// line count times the vertical pitch. "ab\nあいう" at a 16x20 pitch gives 48x40. At most 511 bytes
// of a line are counted.
void Font::MeasureText(const char* text, int* width, int* height) const {
    int w = 0, lines = 0;
    const char* p = text ? text : "";
    while (true) {
        char line[512];
        const int n = std::min(GetLineLength(p), 511);
        std::memcpy(line, p, static_cast<std::size_t>(n));
        line[n] = '\0';
        w = std::max(w, GetCharCount(line) * m_nPitchX);
        ++lines;
        // Steps past the whole line, not just the 511 copied bytes.
        p += GetLineLength(p);
        if (*p != '\n') break;
        ++p;
    }
    if (width) *width = w;
    if (height) *height = lines * m_nPitchY;
}

// A line with no positive extent does not widen the result; the height comes from the pitch, not
// from the face.
void Font::GetTextExtent(platform::gfx::SurfaceText& dc, const char* text, int* width, int* height) const {
    dc.SelectFont(m_GdiFont);
    int w = 0, lines = 0;
    const char* p = text ? text : "";
    while (true) {
        const int n = GetLineLength(p);
        const int cx = dc.TextExtent(p, n).cx;
        if (cx > 0) w = std::max(w, cx);
        ++lines;
        p += n;
        if (*p != '\n') break;
        ++p;
    }
    if (width) *width = w;
    if (height) *height = lines * m_nPitchY;
}

// The size of a text as drawn: by the pitch, or by the face's own extents.
void Font::TextSize(const char* text, int* width, int* height) {
    // With a pitch, the size is pitch arithmetic. Otherwise it is the Direct3D font's measured
    // rectangles, or else GDI extents on the work surface.
    if (m_nPitchX) {
        MeasureText(text, width, height);
    } else if (lpDTCon && m_lpFont) {
        int w = 0, lines = 0;
        const char* p = text;
        while (true) {
            const int n = GetLineLength(p);
            RECT r{0, 0, 0, 0};
            // DT_CALCRECT only measures: it sets r.right without drawing.
            m_lpFont->DrawTextA(nullptr, p, n, &r, DT_CALCRECT, m_dwColor);
            w = std::max<int>(w, r.right);
            ++lines;
            p += n;
            if (*p != '\n') break;
            ++p;
        }
        *width = w;
        *height = lines * m_nPitchY;
    } else {
        platform::gfx::SurfaceText dc(m_Work.lpDD ? m_Work.lpDD->lpSurface : nullptr);
        GetTextExtent(dc, text, width, height);
    }
}

// There are three paths. A Direct3D render target takes the text directly. Any other Direct3D
// surface receives it through m_Work and a copy. DirectDraw draws with GDI into m_Work and makes a
// keyed copy to dst. With caching on, no scene or render target is set here, because cached cells
// are copies and DrawGlyph sets its own target for each glyph.
void Font::Draw(DDSURFACEDATA* dst, int x, int y, const char* text) {
    if (!dst || !text) return;
    if (lpDTCon) {
        DDResolveAlias(dst);
        DDRedirectBackBuffer(dst);
        if (!dst->lpDT) return;
        if (dst->lpDT->nMemoryKind == DTMEMORYTYPE_VIDEO_RT) {
            if (!m_bCache) {
                if (!DDBeginScene()) return;
                DDSetRenderTarget(0, dst);
                if (m_lpSprite) m_lpSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
            }
            DrawChars(dst, nullptr, x, y, dst, x, y, text);
            if (!m_bCache && m_lpSprite) m_lpSprite->End();
            DrawPictureLetters(dst, x, y, text);
            if (!m_bCache) DDSetRenderTarget(0, &BackBuffer);
            return;
        }
        // Only the text's extent of the work surface is cleared and copied back.
        int w = 0, h = 0;
        TextSize(text, &w, &h);
        DDFillRect(&m_Work, 0, 0, w, h, 0);
        if (!m_bCache) {
            if (!DDBeginScene()) return;
            DDSetRenderTarget(0, &m_Work);
            if (m_lpSprite) m_lpSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
        }
        DrawChars(&m_Work, nullptr, 0, 0, dst, x, y, text);
        if (!m_bCache && m_lpSprite) m_lpSprite->End();
        DrawPictureLetters(&m_Work, 0, 0, text);
        if (!m_bCache) DDSetRenderTarget(0, &BackBuffer);
        DDBlt(dst, x, y, w, h, &m_Work, 0, 0, 1);
        return;
    }
    if (!m_Work.lpDD) return;
    // Text the caches hold entirely leaves the work surface as filled; when
    // the fill is its transparent colour, the fill and the copy change nothing.
    if (!DrawsIntoWork(text) && WorkFillIsTransparent(m_Work)) {
        {
            platform::gfx::SurfaceText dc(m_Work.lpDD->lpSurface);
            dc.SelectFont(m_GdiFont);
            dc.SetTextColor(m_dwColor);
            DrawChars(&m_Work, &dc, 0, 0, dst, x, y, text);
        }
        DrawPictureLetters(dst, x, y, text);
        return;
    }
    // Fill with colour 0, draw, then copy just the text's extent to dst.
    int w = 0, h = 0;
    TextSize(text, &w, &h);
    DDFillRect(&m_Work, 0, 0, w, h, 0);
    {
        platform::gfx::SurfaceText dc(m_Work.lpDD->lpSurface);
        dc.SelectFont(m_GdiFont);
        dc.SetTextColor(m_dwColor);
        DrawChars(&m_Work, &dc, 0, 0, dst, x, y, text);
    }
    // Picture letters go straight onto dst, after the copy.
    DDBlt(dst, x, y, w, h, &m_Work, 0, 0, 1);
    DrawPictureLetters(dst, x, y, text);
}

// Text longer than 255 bytes is cut by vsnprintf.
void Font::DrawF(DDSURFACEDATA* dst, int x, int y, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Draw(dst, x, y, text);
}

// Whether DirectDraw text puts anything on the work surface: characters
// without a cache cell are drawn there.
bool Font::DrawsIntoWork(const char* text) const {
    // With no cache or no pitch, all text passes through the work surface. Otherwise only a
    // full-width character without a cell, or a half-width one with no half cache, does. Newlines,
    // spaces, the full-width space 0x81 0x40 and picture letters draw nothing there.
    if (!m_bCache || m_nPitchX == 0) return true;
    const bool letters = m_bLetter && m_lpLetterPic && (m_lpLetterPic->lpDT || m_lpLetterPic->lpDD);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p += CharLength(p)) {
        if (CharLength(p) == 2) {
            if (p[0] == 0x81 && p[1] == 0x40) continue;
            if (!m_lpFastFont_Full || !m_lpFastFont_Full->Find(p)) return true;
            continue;
        }
        const unsigned char c = p[0];
        if (c == '\n' || c == ' ' || (letters && c >= 'a' && c <= 'z')) continue;
        if (!m_lpFastFont_Half) return true;
    }
    return false;
}

// Only the proportional face, when not centring, shifts brackets right by a quarter pitch: a pitch
// of 16 gives 4 pixels. Full-width brackets are matched as byte pairs, half-width ones by their
// single byte.
int Font::Kerning(const unsigned char* bytes, int n) const {
    if (m_bCenter || !KernedFace(m_lpFace)) return 0;
    static const std::string brackets = platform::Utf8ToCp932("（）｛｝");
    if (n == 2) {
        for (std::size_t i = 0; i + 1 < brackets.size(); i += 2)
            if (static_cast<unsigned char>(brackets[i]) == bytes[0] &&
                static_cast<unsigned char>(brackets[i + 1]) == bytes[1])
                return m_nPitchX / 4;
        return 0;
    }
    return bytes[0] == '(' || bytes[0] == ')' || bytes[0] == '{' || bytes[0] == '}' ? m_nPitchX / 4 : 0;
}

// Glyphs are rendered onto surface (through dc) at x0, y0, while cached cells are copied to target
// at fx, fy. With no pitch, each line is drawn whole in the face's own spacing, with lines pitchY
// apart.
void Font::DrawChars(DDSURFACEDATA* surface, platform::gfx::SurfaceText* dc, int x0, int y0, DDSURFACEDATA* target,
                     int fx, int fy, const char* text) {
    DDBeginBatch(1);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    if (m_nPitchX == 0) {
        int k = 0;
        while (true) {
            const int n = GetLineLength(reinterpret_cast<const char*>(p));
            const int y = y0 + k * m_nPitchY;
            if (lpDTCon && m_lpFont) {
                RECT r{x0, y, x0, y};
                m_lpFont->DrawTextA(m_lpSprite, reinterpret_cast<const char*>(p), n, &r, DT_NOCLIP, m_dwColor);
            } else if (dc) {
                dc->TextOutA(x0, y, reinterpret_cast<const char*>(p), n);
            }
            p += n;
            if (*p != '\n') break;
            ++p;
            ++k;
        }
        DDEndBatch();
        return;
    }
    int pen = 0, line = 0;
    // Cells are used only with caching on and a target given.
    const bool cached = m_bCache && target;
    for (; *p; p += CharLength(p)) {
        if (CharLength(p) == 2) {
            const bool space = p[0] == 0x81 && p[1] == 0x40;
            if (!space) {
                bool drawn = false;
                // A full-width character without a cell is added, rendered into its new cell, then
                // copied. When the cache is full, it is rendered onto surface instead, without
                // kerning.
                if (cached && m_lpFastFont_Full) {
                    cGlyphCache& cache = *m_lpFastFont_Full;
                    drawn = cache.DrawChar(target, fx + pen, fy + line, p, 1) != 0;
                    if (!drawn && cache.Add(p)) {
                        DrawIntoFullCache(cache.m_Entries.back(), p);
                        drawn = cache.DrawChar(target, fx + pen, fy + line, p, 1) != 0;
                    } else if (!drawn) {
                        DrawGlyph(surface, dc, x0 + pen, y0 + line, p, 2);
                        drawn = true;
                    }
                }
                if (!drawn) DrawGlyph(surface, dc, x0 + pen + Kerning(p, 2), y0 + line, p, 2);
            }
            // Every full-width character, the full-width space included, moves the pen one pitch,
            // as a half-width one does.
            pen += m_nPitchX;
            continue;
        }
        const unsigned char c = p[0];
        if (c == '\n') {
            pen = 0;
            line += m_nPitchY;
            continue;
        }
        // Lowercase letters are left for DrawPictureLetters when a letter picture exists.
        const bool pictureLetter = m_bLetter && m_lpLetterPic && (m_lpLetterPic->lpDT || m_lpLetterPic->lpDD) &&
                                   c >= 'a' && c <= 'z';
        if (c != ' ' && !pictureLetter) {
            // The byte value is the cell number, matching BuildHalfCache's layout.
            if (cached && m_lpFastFont_Half)
                m_lpFastFont_Half->DrawCell(target, fx + pen, fy + line, c, 1);
            else
                DrawGlyph(surface, dc, x0 + pen + Kerning(p, 1), y0 + line, p, 1);
        }
        pen += m_nPitchX;
    }
    DDEndBatch();
}

// Draws one character into its reserved cell. Under Direct3D it renders onto the sheet in a scene
// of its own. In 8-bit DirectDraw, the palette entry of the font's colour is taken from
// PaletteTable while GDI draws, then set back from WorkPalette.
void Font::DrawIntoFullCache(const cGlyphCache::Entry& e, const unsigned char* bytes) {
    DDSURFACEDATA* sheet = &m_lpFastFont_Full->m_Sheet;
    if (lpDTCon) {
        if (!m_lpFont || !DDBeginScene()) return;
        DDSetRenderTarget(0, sheet);
        if (m_lpSprite) m_lpSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
        RECT r{e.x, e.y, e.x, e.y};
        m_lpFont->DrawTextA(m_lpSprite, reinterpret_cast<const char*>(bytes), 2, &r, DT_NOCLIP, m_dwColor);
        if (m_lpSprite) m_lpSprite->End();
        DDSetRenderTarget(0, &BackBuffer);
        return;
    }
    if (!sheet->lpDD) return;
    const bool palette8 = DDSet.nBpp == 8 && lpDDPalette && m_nColor >= 0 && m_nColor < 256;
    if (palette8) lpDDPalette->SetEntries(0, static_cast<DWORD>(m_nColor), 1, &PaletteTable[m_nColor]);
    {
        platform::gfx::SurfaceText dc(sheet->lpDD->lpSurface);
        dc.SelectFont(m_GdiFont);
        dc.SetTextColor(m_dwColor);
        DrawGlyph(sheet, &dc, e.x, e.y, bytes, 2);
    }
    if (palette8) lpDDPalette->SetEntries(0, static_cast<DWORD>(m_nColor), 1, &WorkPalette[m_nColor]);
}

// When m_bCenter is set, a glyph is centred in its pitch cell: a 10x12 glyph in a 16x16 pitch goes
// to (x+3, y+2). Otherwise a half-width glyph moves right by pitchX/8 and down by pitchY/16 − 1,
// and a full-width glyph stays at x, y.
void Font::DrawGlyph(DDSURFACEDATA* surface, platform::gfx::SurfaceText* dc, int x, int y, const unsigned char* bytes,
                     int n) {
    const char* s = reinterpret_cast<const char*>(bytes);
    int gx = x, gy = y;
    auto place = [&](int cx, int cy) {
        if (m_bCenter) {
            gx = x + m_nPitchX / 2 - cx / 2;
            gy = y + m_nPitchY / 2 - cy / 2;
        } else if (n == 1) {
            gx = x + m_nPitchX / 8;
            gy = y + m_nPitchY / 16 - 1;
        }
    };
    if (!lpDTCon) {
        if (!dc) return;
        const auto size = dc->TextExtent(s, n);
        place(size.cx, size.cy);
        dc->TextOutA(gx, gy, s, n);
        return;
    }
    if (!m_lpFont) return;
    // With caching on, Draw opened no scene, so each glyph opens its own with surface as target
    // and restores the back buffer afterwards.
    if (m_bCache) {
        if (!DDBeginScene()) return;
        DDSetRenderTarget(0, surface);
        if (m_lpSprite) m_lpSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
    }
    // Measured with DT_CALCRECT first so place can centre it.
    RECT measure{0, 0, 0, 0};
    m_lpFont->DrawTextA(m_lpSprite, s, n, &measure, DT_CALCRECT, m_dwColor);
    place(measure.right, measure.bottom);
    RECT r{gx, gy, gx, gy};
    m_lpFont->DrawTextA(m_lpSprite, s, n, &r, DT_NOCLIP, m_dwColor);
    if (m_bCache) {
        if (m_lpSprite) m_lpSprite->End();
        DDSetRenderTarget(0, &BackBuffer);
    }
}

// Moves the pen as DrawChars does, so each lowercase letter fills the cell DrawChars left empty.
// Letter c is taken from column c − 'a' of the picture's first row: 'c' with a pitch of 16 reads
// from x = 32.
void Font::DrawPictureLetters(DDSURFACEDATA* dst, int x, int y, const char* text) {
    if (!m_bLetter || !m_lpLetterPic || !(m_lpLetterPic->lpDT || m_lpLetterPic->lpDD) || m_nPitchX == 0) return;
    DDBeginBatch(0);
    int pen = 0, line = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p += CharLength(p)) {
        if (CharLength(p) == 2) {
            pen += m_nPitchX;
        } else if (*p >= 'a' && *p <= 'z') {
            DDBlt(dst, x + pen, y + line, m_nPitchX, m_nPitchY, m_lpLetterPic, m_nPitchX * (*p - 'a'), 0, 1);
            pen += m_nPitchX;
        } else if (*p == '\n') {
            pen = 0;
            line += m_nPitchY;
        } else {
            pen += m_nPitchX;
        }
    }
    DDEndBatch();
}

// 10000 for x or y means centring on the window picture: a box 200 wide on a picture 640 wide gets
// x = 220.
void Font::DrawWindow(DDSURFACEDATA* dst, int x, int y, int w, int h) {
    if (x == 10000 && m_lpWindowPic) x = m_lpWindowPic->nWidth / 2 - w / 2;
    if (y == 10000 && m_lpWindowPic) y = m_lpWindowPic->nHeight / 2 - h / 2;
    DDDrawWindow(dst, x, y, w, h, m_lpWindowPic, m_nFrameThickness, static_cast<DWORD>(m_nFrameColor));
}

// A zero width or height is taken from the text's size, the width plus the margin. The centring
// DrawWindow did is repeated so the text starts at the box's resolved position.
void Font::DrawInWindow(DDSURFACEDATA* dst, int x, int y, int w, int h, const char* text, int margin) {
    if (!text) return;
    if (w == 0 || h == 0) {
        int tw = 0, th = 0;
        TextSize(text, &tw, &th);
        if (w == 0) w = margin + tw;
        if (h == 0) h = th;
    }
    DrawWindow(dst, x, y, w, h);
    if (x == 10000 && m_lpWindowPic) x = m_lpWindowPic->nWidth / 2 - w / 2;
    if (y == 10000 && m_lpWindowPic) y = m_lpWindowPic->nHeight / 2 - h / 2;
    Draw(dst, x + margin, y, text);
}

// Formats into 512 bytes and draws with no margin.
void Font::DrawInWindowF(DDSURFACEDATA* dst, int x, int y, int w, int h, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DrawInWindow(dst, x, y, w, h, text, 0);
}

// A picture number outside the surface table gives a null picture, and a null letter picture turns
// picture letters off. Returns 1 in every case.
int CreateFonts(Font* fonts, const FONTPARAM* params, int count) {
    auto picture = [](int n) -> DDSURFACEDATA* {
        return DDSet.lpSurfaces && n >= 0 && n < DDSet.nSurfaces ? &DDSet.lpSurfaces[n] : nullptr;
    };
    for (int i = 0; i < count; ++i) {
        const FONTPARAM& p = params[i];
        fonts[i].Create(p.szFace, p.nWidth, p.nHeight, p.nPitchX, p.nPitchY, p.nColor, picture(p.nWindowPic),
                        p.nFrameThickness, p.nFrameColor, picture(p.nLetterPic), p.nCacheMode);
    }
    return 1;
}

// Clears the surface and draws the ten digits one pitch apart.
void DrawDigits(DDSURFACEDATA* sd, Font* font) {
    DDClearSurface(sd, 0);
    font->Draw(sd, 0, 0, "0123456789");
}

// Each surface is ten pitches wide and one pitch high, so digit d sits at x = d × pitchX;
// surfaces[i] pairs with fonts[i] and params[i]. Returns 1 in every case.
int CreateDigitSurfaces(DDSURFACEDATA* surfaces, const DDSURFACEPARAM* settings, int count, Font* fonts,
                        const FONTPARAM* params) {
    for (int i = 0; i < count; ++i) {
        const DDSURFACEPARAM& s = settings[i];
        DDCreateSurface(&surfaces[i], 10 * params[i].nPitchX, params[i].nPitchY, s.nColorKey, s.nMemoryType,
                        s.nMemoryKind, s.lpAlias, 0);
        DrawDigits(&surfaces[i], &fonts[i]);
    }
    return 1;
}
