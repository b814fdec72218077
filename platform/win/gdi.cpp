/*
 * Tracks drawing objects as heap records whose addresses serve as handles; one live set under one
 * mutex decides which handles are still valid. Stock objects are static records, one of each kind,
 * that are never in the live set and never deleted. A new context starts with the stock bitmap,
 * font, pen and brush selected. Selection only records which object of each kind a context holds,
 * palettes keep their colours for nearest-colour lookups, and a static reaper frees the objects
 * left at exit.
 */
#include "platform/win/gdi.h"

#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {

enum class Kind { Dc, Bitmap, Font, Pen, Brush, Palette };

struct GdiObject {
    Kind kind;
    bool stock = false;
    // Keyed by kind, so selecting an object replaces only the previous object of that kind.
    std::map<Kind, GdiObject*> selected;  // contexts only
    std::vector<PALETTEENTRY> colours;    // palettes only
};

std::mutex g_mutex;
std::set<GdiObject*> g_live;

// Frees the objects still alive when the program ends.
struct GdiReaper {
    ~GdiReaper() {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (GdiObject* o : g_live) delete o;
        g_live.clear();
    }
} g_gdiReaper;

GdiObject* Stock(Kind kind) {
    // The order must match Kind's enumerators, because the kind's value indexes this array.
    static GdiObject stocks[] = {{Kind::Dc, true, {}, {}},
                                 {Kind::Bitmap, true, {}, {}},
                                 {Kind::Font, true, {}, {}},
                                 {Kind::Pen, true, {}, {}},
                                 {Kind::Brush, true, {}, {}},
                                 {Kind::Palette, true, {}, {}}};
    return &stocks[static_cast<int>(kind)];
}

HGDIOBJ Make(Kind kind) {
    auto* o = new GdiObject{kind, false, {}, {}};
    if (kind == Kind::Dc)
        for (Kind k : {Kind::Bitmap, Kind::Font, Kind::Pen, Kind::Brush}) o->selected[k] = Stock(k);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_live.insert(o);
    return reinterpret_cast<HGDIOBJ>(o);
}

// Callers hold g_mutex. A handle counts only if it is in the live set or is a stock record, so a
// deleted or foreign pointer comes back null.
GdiObject* Live(HGDIOBJ h) {
    auto* o = reinterpret_cast<GdiObject*>(h);
    if (!o) return nullptr;
    if (g_live.count(o)) return o;
    // A deleted object is never read: only the stock objects are looked at.
    for (Kind k : {Kind::Dc, Kind::Bitmap, Kind::Font, Kind::Pen, Kind::Brush, Kind::Palette})
        if (o == Stock(k)) return o;
    return nullptr;
}

BOOL Delete(HGDIOBJ h, bool dc) {
    std::lock_guard<std::mutex> lock(g_mutex);
    GdiObject* o = Live(h);
    // Refuses with FALSE a stock object, an unknown handle, a context passed to DeleteObject, and
    // a non-context passed to DeleteDC.
    if (!o || o->stock || (o->kind == Kind::Dc) != dc) return FALSE;
    g_live.erase(o);
    delete o;
    return TRUE;
}

}  // namespace

HDC CreateCompatibleDC(HDC) { return Make(Kind::Dc); }
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    return width > 0 && height > 0 ? Make(Kind::Bitmap) : nullptr;
}
HFONT CreateFontA(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, const char*) {
    return Make(Kind::Font);
}
HPEN CreatePen(int, int, DWORD) { return Make(Kind::Pen); }
HBRUSH CreateSolidBrush(DWORD) { return Make(Kind::Brush); }

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > 256) return nullptr;
    HGDIOBJ h = Make(Kind::Palette);
    // Only palNumEntries entries are copied: a count of 3 keeps entries 0 to 2.
    reinterpret_cast<GdiObject*>(h)->colours.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return h;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) {
    std::lock_guard<std::mutex> lock(g_mutex);
    GdiObject* p = Live(palette);
    if (!p || p->kind != Kind::Palette || p->colours.empty()) return CLR_INVALID;
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    UINT best = 0;
    int bestDistance = -1;
    for (std::size_t i = 0; i < p->colours.size(); ++i) {
        const PALETTEENTRY& e = p->colours[i];
        // Example: for colour (10,20,30), an entry (12,18,30) scores 4+4+0=8. The strict less-than
        // keeps the first index on ties.
        const int dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    std::lock_guard<std::mutex> lock(g_mutex);
    GdiObject* d = Live(dc);
    GdiObject* o = Live(object);
    // A context cannot itself be selected into another context.
    if (!d || d->kind != Kind::Dc || !o || o->kind == Kind::Dc) return nullptr;
    GdiObject* previous = d->selected[o->kind];
    d->selected[o->kind] = o;
    return reinterpret_cast<HGDIOBJ>(previous);
}

BOOL DeleteObject(HGDIOBJ object) { return Delete(object, false); }
BOOL DeleteDC(HDC dc) { return Delete(dc, true); }
HDC GetDC(HWND hwnd) { return hwnd ? Make(Kind::Dc) : nullptr; }
int ReleaseDC(HWND, HDC dc) { return dc && Delete(dc, true) ? 1 : 0; }

namespace platform {

int LiveGdiObjects() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<int>(g_live.size());
}

}  // namespace platform
