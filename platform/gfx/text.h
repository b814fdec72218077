// Text on the software devices: the Direct3D extension library's font and
// sprite, and text on DirectDraw surfaces in place of a device context with a
// selected font (TextOutA, text extents).
#pragma once

#include <memory>
#include <string_view>

#include "platform/font/glyph_face.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/ddraw.h"
#include "platform/gfx/display.h"

constexpr DWORD DT_NOCLIP = 0x100;
constexpr DWORD DT_CALCRECT = 0x400;
constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x10;
constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 0x80;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr int TRANSPARENT = 1;

struct D3DXFONT_DESCA {
    int Height = 0;
    UINT Width = 0;
    UINT Weight = 0;
    UINT MipLevels = 0;
    BOOL Italic = FALSE;
    BYTE CharSet = 0;
    BYTE OutputPrecision = 0;
    BYTE Quality = 0;
    BYTE PitchAndFamily = 0;
    char FaceName[32] = {};
};

class ID3DXSprite : public GfxUnknown {
public:
    HRESULT Begin(DWORD flags);
    HRESULT End();
    HRESULT OnLostDevice() { return D3D_OK; }
    HRESULT OnResetDevice() { return D3D_OK; }
    bool Drawing() const { return begun_; }

private:
    friend HRESULT D3DXCreateSprite(IDirect3DDevice9*, ID3DXSprite**);
    explicit ID3DXSprite(IDirect3DDevice9* device);
    ~ID3DXSprite() override;
    IDirect3DDevice9* device_;
    bool begun_ = false;
};

class ID3DXFont : public GfxUnknown {
public:
    // Draws one or more lines onto the device's render target at the
    // rectangle's top left; with DT_CALCRECT only measures. Returns the height.
    int DrawTextA(ID3DXSprite* sprite, const char* text, int count, RECT* rect, DWORD format, D3DCOLOR color);
    HRESULT OnLostDevice() { return platform::gfx::ShouldFail("Font::OnLostDevice") ? D3DERR_INVALIDCALL : D3D_OK; }
    HRESULT OnResetDevice() { return D3D_OK; }

private:
    friend HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9*, const D3DXFONT_DESCA*, ID3DXFont**);
    ID3DXFont(IDirect3DDevice9* device, std::shared_ptr<platform::font::GlyphFace> face);
    ~ID3DXFont() override;
    IDirect3DDevice9* device_;
    std::shared_ptr<platform::font::GlyphFace> face_;
};

HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9* device, const D3DXFONT_DESCA* desc, ID3DXFont** font);
HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite);

namespace platform::gfx {

// A font as a DirectDraw program creates one (face name, height; the width
// is taken from the face).
std::shared_ptr<platform::font::GlyphFace> CreateTextFont(const char* cp932Face, int height);

// Text drawn onto a DirectDraw surface while it is held (the surface's
// device context): opaque pixels of the text colour (0x00BBGGRR), converted
// to the surface's format; at 8 bits the nearest entry of the palette.
class SurfaceText {
public:
    explicit SurfaceText(IDirectDrawSurface7* surface);
    ~SurfaceText();
    bool Valid() const { return valid_; }
    void SelectFont(std::shared_ptr<platform::font::GlyphFace> face) { face_ = std::move(face); }
    const std::shared_ptr<platform::font::GlyphFace>& Font() const { return face_; }
    void SetTextColor(DWORD colorref) { color_ = colorref; }
    BOOL TextOutA(int x, int y, const char* text, int count);
    // Width and height of a text of one line.
    struct Size {
        int cx = 0, cy = 0;
    };
    Size TextExtent(const char* text, int count) const;

private:
    IDirectDrawSurface7* surface_;
    DDSURFACEDESC2 desc_;
    bool valid_ = false;
    std::shared_ptr<platform::font::GlyphFace> face_;
    DWORD color_ = 0;
};

}  // namespace platform::gfx
