/*
 * Draws text for the software Direct3D and DirectDraw objects by rendering a one-line glyph mask
 * from a GlyphFace and stamping its set pixels, in one colour converted to the target's format,
 * into a pixel buffer. ID3DXFont::DrawTextA splits text at newlines and draws each line one line
 * height lower on the device's current render target, or with DT_CALCRECT only measures.
 * SurfaceText keeps a DirectDraw surface locked for its whole lifetime, so TextOutA draws only
 * while it is valid. ID3DXSprite only tracks Begin/End pairing.
 */
#include "platform/gfx/text.h"

#include <climits>
#include <string>

namespace {

// Stores a mask of text at (x, y) of a pixel buffer with one pixel value.
void Stamp(platform::gfx::PixelBuffer& px, int x, int y, const platform::font::GlyphFace::Mask& m, std::uint32_t v) {
    // Rows and columns outside the buffer are skipped one by one, so a mask partly off the edge is
    // clipped, not rejected; unset mask cells leave pixels unchanged.
    for (int j = 0; j < m.height; ++j) {
        const int ty = y + j;
        if (ty < 0 || ty >= px.Height()) continue;
        for (int i = 0; i < m.width; ++i) {
            const int tx = x + i;
            if (tx < 0 || tx >= px.Width() || !m.At(i, j)) continue;
            px.Set(tx, ty, v);
        }
    }
}

}  // namespace

// Holds a device reference for its lifetime, dropped in the destructor.
ID3DXSprite::ID3DXSprite(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }
ID3DXSprite::~ID3DXSprite() { device_->Release(); }

HRESULT ID3DXSprite::Begin(DWORD) {
    // A second Begin, or an End without Begin, returns D3DERR_INVALIDCALL; flags are ignored.
    if (begun_) return D3DERR_INVALIDCALL;
    begun_ = true;
    return D3D_OK;
}

HRESULT ID3DXSprite::End() {
    if (!begun_) return D3DERR_INVALIDCALL;
    begun_ = false;
    return D3D_OK;
}

ID3DXFont::ID3DXFont(IDirect3DDevice9* device, std::shared_ptr<platform::font::GlyphFace> face)
    : device_(device), face_(std::move(face)) {
    device_->AddRef();
}
ID3DXFont::~ID3DXFont() { device_->Release(); }

int ID3DXFont::DrawTextA(ID3DXSprite*, const char* text, int count, RECT* rect, DWORD format, D3DCOLOR color) {
    if (!text || !rect || !face_) return 0;
    // A negative count means a null-terminated text: count -1 with "ab\ncd" gives 5 characters.
    std::string_view all(text, count < 0 ? std::char_traits<char>::length(text) : static_cast<std::size_t>(count));
    const int lineHeight = face_->LineHeight();
    int y = rect->top, widest = 0, lines = 0;
    // Each pass takes the text up to the next newline: "ab\ncd" runs twice, and a trailing newline
    // adds an empty line that still counts toward the height.
    while (true) {
        const std::size_t end = all.find('\n');
        const std::string_view line = all.substr(0, end);
        widest = std::max(widest, face_->Extent(line));
        ++lines;
        if (!(format & DT_CALCRECT)) {
            IDirect3DSurface9* target = device_->CurrentRenderTarget();
            // With no target or a lost device nothing is drawn, yet the line is still measured and
            // counted.
            if (target && !device_->IsLost())
                Stamp(target->Pixels(), rect->left, y, face_->Render(line),
                      platform::gfx::FromArgb(target->Pixels().Format(), color));
        }
        y += lineHeight;
        if (end == std::string_view::npos) break;
        all.remove_prefix(end + 1);
    }
    // Only right and bottom change: widest 40 and two lines of 16 give right = left + 40, bottom =
    // top + 32.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + lines * lineHeight;
    }
    return lines * lineHeight;
}

HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9* device, const D3DXFONT_DESCA* desc, ID3DXFont** font) {
    if (!device || !desc || !font) return D3DERR_INVALIDCALL;
    *font = nullptr;
    // FaceName may lack a terminator, so its length is bounded by the array size.
    std::string face(desc->FaceName, strnlen(desc->FaceName, sizeof desc->FaceName));
    auto glyphs = platform::gfx::CreateTextFont(face.c_str(), desc->Height);
    if (!glyphs) return D3DERR_NOTAVAILABLE;
    *font = new ID3DXFont(device, std::move(glyphs));
    return D3D_OK;
}

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite) {
    if (!device || !sprite) return D3DERR_INVALIDCALL;
    *sprite = new ID3DXSprite(device);
    return D3D_OK;
}

namespace platform::gfx {

std::shared_ptr<platform::font::GlyphFace> CreateTextFont(const char* cp932Face, int height) {
    platform::font::EnsureFontEngine();
    // A null face name is passed on as an empty one.
    return platform::font::GlyphFace::Open(cp932Face ? cp932Face : "", height);
}

SurfaceText::SurfaceText(IDirectDrawSurface7* surface) : surface_(surface) {
    // valid_ records whether Lock succeeded, so the destructor unlocks only a surface it locked.
    valid_ = surface_ && SUCCEEDED(surface_->Lock(nullptr, &desc_, DDLOCK_WAIT, nullptr));
}

SurfaceText::~SurfaceText() {
    if (valid_) surface_->Unlock(nullptr);
}

BOOL SurfaceText::TextOutA(int x, int y, const char* text, int count) {
    if (!valid_ || !face_ || !text) return FALSE;
    PixelBuffer& px = surface_->Pixels();
    // color_ is 0x00BBGGRR, so red is the low byte.
    const std::uint32_t r = color_ & 0xFF, g = (color_ >> 8) & 0xFF, b = (color_ >> 16) & 0xFF;
    std::uint32_t value;
    if (px.Format() == D3DFMT_P8) {
        // The nearest colour of the palette shown.
        const PALETTEENTRY* pal = surface_->Palette();
        // With no palette the loop never runs and index 0 is used.
        value = 0;
        int best = INT_MAX;
        for (int i = 0; pal && i < 256; ++i) {
            // Distance is the sum of absolute channel differences; on a tie the lower index is
            // kept.
            int d = std::abs(pal[i].peRed - static_cast<int>(r)) + std::abs(pal[i].peGreen - static_cast<int>(g)) +
                    std::abs(pal[i].peBlue - static_cast<int>(b));
            if (d < best) best = d, value = static_cast<std::uint32_t>(i);
        }
    } else {
        value = FromArgb(px.Format(), 0xFF000000u | r << 16 | g << 8 | b);
        // For X8R8G8B8 the top byte is cleared after conversion from an opaque colour.
        if (px.Format() == D3DFMT_X8R8G8B8) value &= 0x00FFFFFF;
    }
    // count goes straight to size_t, so it must be the real length; a negative count is not
    // treated as null-terminated here.
    Stamp(px, x, y, face_->Render(std::string_view(text, static_cast<std::size_t>(count))), value);
    return TRUE;
}

SurfaceText::Size SurfaceText::TextExtent(const char* text, int count) const {
    if (!face_ || !text) return {};
    return {face_->Extent(std::string_view(text, static_cast<std::size_t>(count))), face_->LineHeight()};
}

}  // namespace platform::gfx
