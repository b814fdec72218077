/*
 * Creates, loads and releases the engine's surface records. Each record is backed by a Direct3D
 * texture when lpDTCon is set, and by a DirectDraw surface otherwise. Public entry points first
 * give the record its backend part through DDAllocSurfacePart, then branch to a D3D or DirectDraw
 * helper. New non-alias D3D records get a number and join the shared TextureList, and
 * DDReleaseSurface removes them by that number. A nonzero restore argument recreates the device
 * objects while keeping the record's name, number and TextureList entry. The container helpers
 * keep a parameter list in step with the surfaces, and DDLoadSurfaces rebuilds surfaces from
 * DDSet.lpParams.
 */
#include "engine/render/surface.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/render/bitmap_copy.h"
#include "engine/render/blit.h"
#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "platform/gfx/bitmap_file.h"
#include "platform/gfx/d3dx9.h"
#include "platform/sys/text.h"

// Two 256-entry palettes shared with other code; nothing in this file reads or writes them.
PALETTEENTRY PaletteTable[256];
PALETTEENTRY WorkPalette[256];

namespace {

// A null name becomes an empty string, so error paths that log a missing file name still have text
// to convert.
std::string Utf8(const char* cp932) { return platform::Cp932ToUtf8(cp932 ? cp932 : ""); }

// A texture that cannot be made even in system memory stops the program.
void TextureFailure() {
    // The message box appears only when a context exists and a message is configured; the stop
    // below happens either way.
    if (lpDTCon && !lpDTCon->TextureErrorMessage.empty()) ErrBoxF("%s", lpDTCon->TextureErrorMessage.c_str());
    FatalStop();
}

// Nulling after delete[] lets a later release or rebuild run on the same field without freeing it
// twice.
void ClearIndexMap(BYTE*& map) {
    delete[] map;
    map = nullptr;
}

// Sets only the color key, memory type, memory kind and alias; every other field keeps whatever
// DDSURFACEPARAM's construction gave it.
DDSURFACEPARAM ParamFor(int colorKey, int memoryType, int memoryKind, DDSURFACEDATA* alias) {
    DDSURFACEPARAM p;
    p.nColorKey = colorKey;
    p.nMemoryType = memoryType;
    p.nMemoryKind = memoryKind;
    p.lpAlias = alias;
    return p;
}

// On first creation (restore 0) the record is named and numbered and its pointers are cleared; on
// restore only the device objects are rebuilt on top of what the record still holds.
bool CreateBlankD3D(DDSURFACEDATA* sd, int width, int height, int colorKey, int memoryType, int memoryKind,
                    DDSURFACEDATA* alias, int restore) {
    DTDATA* dt = sd->lpDT;
    if (!restore) {
        DDCopyName(sd->szName, "OffScreen");
        DDCopyName(sd->szFileName, "E");
        dt->nMemoryKind = memoryKind;
        dt->lpSurface = nullptr;
        dt->lpSystemSurface = nullptr;
        dt->lpTexture = nullptr;
        dt->bColorKey = colorKey == 1;
        if (!alias) {
            // The number comes from a running counter and is how DDReleaseSurface later finds this
            // record's TextureList entries; alias records take no number and no vertex buffer.
            dt->nNumber = lpDTCon->nNextSurface++;
            if (FAILED(DDCreateQuadBuffer(&dt->lpVB))) {
                ReportEc("CreateVertexBuffer Err");
                return false;
            }
        }
    }
    // An alias owns no texture: it records the requested size as both image and texture size,
    // without rounding, and is not added to TextureList.
    if (alias) {
        sd->nWidth = sd->nTexWidth = width;
        sd->nHeight = sd->nTexHeight = height;
        sd->nMemoryType = memoryType;
        return true;
    }
    int tw = width, th = height;
    // The texture may come out larger than the image, e.g. 100x60 with bPow2 becomes 128x64;
    // nWidth keeps 100 while nTexWidth takes the real texture width.
    DDAdjustTextureSize(&tw, &th);
    // A size over the device limit only produces a warning; creation still goes ahead.
    if (!DDCheckTextureSize(tw, th)) ReportEc("上記の理由でテクスチャの描画が失敗する可能性があります。(空)");
    // VIDEO_NORT is handled exactly as VIDEO_RT for blank surfaces.
    if (dt->nMemoryKind == DTMEMORYTYPE_VIDEO_NORT) dt->nMemoryKind = DTMEMORYTYPE_VIDEO_RT;
    if (dt->nMemoryKind == DTMEMORYTYPE_VIDEO_RT) {
        dt->bRenderTarget = 1;
        HRESULT hr = D3DXCreateTexture(lpDevice, static_cast<UINT>(tw), static_cast<UINT>(th), 1,
                                       D3DUSAGE_RENDERTARGET, lpDTCon->TextureFormat, D3DPOOL_DEFAULT,
                                       &dt->lpTexture);
        // Running out of video memory is not an error: switching nMemoryKind lets the
        // system-memory branch below make the texture instead.
        if (hr == D3DERR_OUTOFVIDEOMEMORY) {
            ReportEc("VRAM不足のためシステムメモリにテクスチャを作成します。(空)");
            dt->nMemoryKind = DTMEMORYTYPE_SYSTEM;
        } else if (FAILED(hr)) {
            return false;
        }
    }
    // A system-memory texture survives a device loss and is kept on restore.
    if (dt->nMemoryKind == DTMEMORYTYPE_SYSTEM && !dt->lpTexture) {
        // A system-memory texture is dynamic rather than a render target, so the flag is cleared
        // even if the video attempt set it.
        dt->bRenderTarget = 0;
        HRESULT hr = D3DXCreateTexture(lpDevice, static_cast<UINT>(tw), static_cast<UINT>(th), 1, D3DUSAGE_DYNAMIC,
                                       lpDTCon->TextureFormat, D3DPOOL_SYSTEMMEM, &dt->lpTexture);
        if (FAILED(hr)) {
            ReportEc("D3DXCreateTexture Err hr = %x", static_cast<unsigned>(hr));
            TextureFailure();
            return false;
        }
    }
    // Drops any surface level held from an earlier creation, such as before a restore, before
    // GetSurfaceLevel writes a new pointer into the same field.
    if (dt->lpSurface) SafeRelease(dt->lpSurface);
    HRESULT hr = dt->lpTexture->GetSurfaceLevel(0, &dt->lpSurface);
    if (FAILED(hr)) {
        ReportEc("GetSurfaceLevel Err hr = %x", static_cast<unsigned>(hr));
        return false;
    }
    dt->lpTexture->GetLevelDesc(0, &dt->Desc);
    // Render-target textures get a system-memory plain surface of the same size and format; one
    // already held from before a restore is kept.
    if (dt->nMemoryKind == DTMEMORYTYPE_VIDEO_RT && !dt->lpSystemSurface) {
        hr = lpDevice->CreateOffscreenPlainSurface(dt->Desc.Width, dt->Desc.Height, dt->Desc.Format,
                                                   D3DPOOL_SYSTEMMEM, &dt->lpSystemSurface, nullptr);
        if (FAILED(hr)) {
            ReportEc("CreateOffscreenPlainSurface Err hr = %x", static_cast<unsigned>(hr));
            TextureFailure();
            return false;
        }
    }
    sd->nWidth = width;
    sd->nHeight = height;
    sd->nTexWidth = static_cast<int>(dt->Desc.Width);
    sd->nTexHeight = static_cast<int>(dt->Desc.Height);
    // The fresh texture is cleared to the transmit color by making it render target 0 for one
    // Clear, then going back to lpRestTarget; if it cannot be set as a target, it is left as
    // created.
    if (DDSetRenderTarget(0, sd)) {
        lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, static_cast<D3DCOLOR>(lpDTCon->nTransmitColor), 1.0f, 0);
        DDSetRenderTarget(0, lpDTCon->lpRestTarget);
    }
    // Only first creation registers the record; a restore reuses the entry it already has.
    if (!restore) TextureList.push_back(sd);
    return true;
}

bool CreateBlankDD(DDSURFACEDATA* sd, int width, int height, int colorKey, int memoryType) {
    if (!lpDD) return false;
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    // memoryType 0 asks for video memory, 1 for system memory, and any other value for no memory
    // caps at all.
    desc.ddsCaps.dwCaps = memoryType == 0   ? DDSCAPS_OFFSCREENPLAIN
                          : memoryType == 1 ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY
                                            : 0;
    IDirectDrawSurface7*& surface = sd->lpDD->lpSurface;
    // Any surface the record already holds is dropped before CreateSurface writes into the same
    // pointer.
    SafeRelease(surface);
    if (FAILED(lpDD->CreateSurface(&desc, &surface, nullptr))) {
        // Only a video-memory request falls back to system memory, and memoryType then records 1
        // so the record shows where the surface really lives.
        if (memoryType != 0) {
            ReportEc("CreateSurface System Err");
            return false;
        }
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        if (FAILED(lpDD->CreateSurface(&desc, &surface, nullptr))) {
            ReportEc("CreateSurface Video -> System Err");
            return false;
        }
        memoryType = 1;
    }
    if (colorKey == 1) {
        DDCOLORKEY key;
        // Both ends of the key range are TransmitPixel, so exactly that one pixel value is keyed;
        // a failure is logged but the surface is still used.
        key.dwColorSpaceLowValue = key.dwColorSpaceHighValue = TransmitPixel;
        if (FAILED(surface->SetColorKey(DDCKEY_SRCBLT, &key))) ReportEc("SetColorKey Err");
    }
    sd->nWidth = sd->nTexWidth = width;
    sd->nHeight = sd->nTexHeight = height;
    sd->nMemoryType = memoryType;
    // Sizes are stored before the fill so it covers the whole new surface with 0.
    DDFillRect(sd, 0, 0, width, height, 0);
    return true;
}

// Returns DDRESULT_OK, CREATESURFACE_ERR, LOADIMAGE_ERR or the failing HRESULT of texture
// creation. The image is loaded here only for its natural size; D3DX reads the pixels from the
// file itself.
int CreateFromFileD3D(DDSURFACEDATA* sd, const char* file, int colorKey, int depth, int memoryType, int memoryKind,
                      DDSURFACEDATA* alias, int indexMap, int mirrorWidth, int mirrorHeight, int restore) {
    DTDATA* dt = sd->lpDT;
    if (!restore) {
        DDCopyName(sd->szName, "OffScreenFromFile");
        DDCopyName(sd->szFileName, file);
        dt->nMemoryKind = memoryKind;
        dt->lpSurface = nullptr;
        dt->lpSystemSurface = nullptr;
        dt->lpTexture = nullptr;
        dt->bColorKey = colorKey == 1;
        if (!alias) {
            dt->nNumber = lpDTCon->nNextSurface++;
            HRESULT hr = DDCreateQuadBuffer(&dt->lpVB);
            if (FAILED(hr)) {
                ReportEc("CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
                return CREATESURFACE_ERR;
            }
        }
    }
    platform::gfx::BitmapImage image;
    if (!platform::gfx::LoadBitmapFile(file ? file : "", image)) {
        // A missing or empty name fails quietly; only a named file that will not load is reported.
        if (file && file[0]) ReportEc("LoadImage Err %s", Utf8(file).c_str());
        return LOADIMAGE_ERR;
    }
    // An alias takes the image's size but makes no texture and joins no list; its index map is
    // still handled below.
    if (alias) {
        sd->nWidth = sd->nTexWidth = image.width;
        sd->nHeight = sd->nTexHeight = image.height;
    } else {
        int tw = image.width, th = image.height;
        DDAdjustTextureSize(&tw, &th);
        if (!DDCheckTextureSize(tw, th))
            ReportEc("上記の理由でテクスチャの描画が失敗する可能性があります。(%s)", Utf8(file).c_str());
        D3DCOLOR key = 0;
        // The key given to D3DX depends on the display depth: FileTransmit at 16 bpp, rgbTransmit
        // at 32 bpp, and 0 at any other depth.
        if (DDSet.nBpp == 16) {
            key = D3DCOLOR_ARGB(255, lpDTCon->FileTransmit.rgbtRed, lpDTCon->FileTransmit.rgbtGreen,
                                lpDTCon->FileTransmit.rgbtBlue);
        } else if (DDSet.nBpp == 32) {
            key = D3DCOLOR_ARGB(255, lpDTCon->rgbTransmit.rgbtRed, lpDTCon->rgbTransmit.rgbtGreen,
                                lpDTCon->rgbTransmit.rgbtBlue);
        }
        if (dt->nMemoryKind == DTMEMORYTYPE_VIDEO_NORT) {
            EcLog("DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。"
                  "DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。");
            dt->nMemoryKind = DTMEMORYTYPE_VIDEO_RT;
        }
        // File textures made for video memory go into the managed pool and are not render targets,
        // hence bRenderTarget 0.
        if (dt->nMemoryKind == DTMEMORYTYPE_VIDEO_RT) {
            dt->bRenderTarget = 0;
            HRESULT hr = D3DXCreateTextureFromFileExA(lpDevice, file, static_cast<UINT>(tw), static_cast<UINT>(th), 1,
                                                      0, lpDTCon->TextureFormat, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                      D3DX_DEFAULT, key, nullptr, nullptr, &dt->lpTexture);
            if (hr == D3DERR_OUTOFVIDEOMEMORY) {
                ReportEc("VRAM不足のためシステムメモリにテクスチャを作成します。(%s)", Utf8(file).c_str());
                dt->nMemoryKind = DTMEMORYTYPE_SYSTEM;
            } else if (FAILED(hr)) {
                ReportEc("テクスチャの作成に失敗。(%s)", Utf8(file).c_str());
                return hr;
            }
        }
        // Reached after an out-of-video-memory fallback, or directly for system-memory requests; a
        // failure here stops the program through TextureFailure.
        if (dt->nMemoryKind == DTMEMORYTYPE_SYSTEM && !dt->lpTexture) {
            HRESULT hr = D3DXCreateTextureFromFileExA(lpDevice, file, static_cast<UINT>(tw), static_cast<UINT>(th), 1,
                                                      D3DUSAGE_DYNAMIC, lpDTCon->TextureFormat, D3DPOOL_SYSTEMMEM,
                                                      D3DX_FILTER_NONE, D3DX_DEFAULT, key, nullptr, nullptr,
                                                      &dt->lpTexture);
            if (FAILED(hr)) {
                ReportEc("D3DXCreateTextureFromFileEx Err %x %s", static_cast<unsigned>(hr), Utf8(file).c_str());
                TextureFailure();
                return hr;
            }
        }
        if (dt->lpSurface) SafeRelease(dt->lpSurface);
        dt->lpTexture->GetSurfaceLevel(0, &dt->lpSurface);
        dt->lpTexture->GetLevelDesc(0, &dt->Desc);
        sd->nWidth = image.width;
        sd->nHeight = image.height;
        sd->nTexWidth = static_cast<int>(dt->Desc.Width);
        sd->nTexHeight = static_cast<int>(dt->Desc.Height);
        // For a mirror, a plain copy of the file is loaded into a temporary record, given to
        // CreateMirror and released. That copy is non-alias, so it briefly takes a number and a
        // TextureList entry, which DDReleaseSurface removes again by number.
        if (mirrorWidth || mirrorHeight) {
            DDSURFACEDATA plain;
            DDCreateSurfaceFromFile(&plain, file, colorKey, depth, memoryType, memoryKind, nullptr, 0, 0, 0, 0);
            CreateMirror(sd, &plain, mirrorWidth, mirrorHeight);
            DDReleaseSurface(&plain);
        }
        if (!restore) TextureList.push_back(sd);
    }
    sd->nMirrorWidth = mirrorWidth;
    sd->nMirrorHeight = mirrorHeight;
    sd->nMemoryType = memoryType;
    // An index map is built only when asked for and the depth is not 8; otherwise any map left
    // from an earlier load is freed so a stale one cannot remain.
    if (indexMap && depth != 8)
        DDBuildIndexMap(&dt->lpIndexMap, sd);
    else
        ClearIndexMap(dt->lpIndexMap);
    return DDRESULT_OK;
}

// DirectDraw path: the image gives the size of a blank surface made through DDCreateSurface, then
// CopyBitmap draws the file into it.
int CreateFromFileDD(DDSURFACEDATA* sd, const char* file, int colorKey, int depth, int memoryType, int indexMap,
                     int mirrorWidth, int mirrorHeight) {
    platform::gfx::BitmapImage image;
    if (!platform::gfx::LoadBitmapFile(file ? file : "", image)) {
        EcLog(Utf8(file).c_str());
        return LOADIMAGE_ERR;
    }
    if (!DDCreateSurface(sd, image.width, image.height, colorKey, memoryType, 0, nullptr, 0)) return CREATESURFACE_ERR;
    if (!CopyBitmap(sd, file, depth, indexMap, mirrorWidth, mirrorHeight)) return LOADIMAGE_ERR;
    sd->nMirrorWidth = mirrorWidth;
    sd->nMirrorHeight = mirrorHeight;
    sd->nWidth = sd->nTexWidth = image.width;
    sd->nHeight = sd->nTexHeight = image.height;
    DDCopyName(sd->szFileName, file);
    return DDRESULT_OK;
}

// Keeps TextureList pointing at records that moved when their vector grew.
void FollowMovedRecords(const DDSURFACEDATA* oldBase, std::size_t count, DDSURFACEDATA* newBase) {
    // Example: if growth moved the records from A to B, a listed pointer A+3 becomes B+3; if
    // capacity sufficed, data() is unchanged and nothing is done.
    if (oldBase == newBase || count == 0) return;
    // Only pointers inside the old block are rewritten; entries for records held elsewhere are
    // left alone.
    for (DDSURFACEDATA*& p : TextureList)
        if (p >= oldBase && p < oldBase + count) p = newBase + (p - oldBase);
}

}  // namespace

// Zeroing every byte leaves lpDT, lpDD and lpAlias null, which DDAllocSurfacePart and
// DDReleaseSurface rely on.
DDSURFACEDATA::DDSURFACEDATA() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

// Copies at most 259 characters and always terminates the name; a null source gives an empty name,
// and copying a name onto itself is skipped.
void DDCopyName(char (&dst)[260], const char* src) {
    if (src == dst) return;
    std::strncpy(dst, src ? src : "", sizeof dst - 1);
    dst[sizeof dst - 1] = '\0';
}

// Only the part for the current backend is allocated, and a part the record already has is kept,
// so repeated calls and restores reuse it.
void DDAllocSurfacePart(DDSURFACEDATA* sd) {
    if (lpDTCon) {
        if (!sd->lpDT) sd->lpDT = new DTDATA();
    } else if (!sd->lpDD) {
        sd->lpDD = new DDRAWDATA();
    }
}

bool DDCreateSurface(DDSURFACEDATA* sd, int width, int height, int colorKey, int memoryType, int memoryKind,
                     DDSURFACEDATA* alias, int restore) {
    if (!sd) return false;
    DDAllocSurfacePart(sd);
    if (lpDTCon) return CreateBlankD3D(sd, width, height, colorKey, memoryType, memoryKind, alias, restore);
    return CreateBlankDD(sd, width, height, colorKey, memoryType);
}

int DDCreateSurfaceFromFile(DDSURFACEDATA* sd, const char* file, int colorKey, int depth, int memoryType,
                            int memoryKind, DDSURFACEDATA* alias, int indexMap, int mirrorWidth, int mirrorHeight,
                            int restore) {
    if (!sd) return CREATESURFACE_ERR;
    DDAllocSurfacePart(sd);
    if (lpDTCon)
        return CreateFromFileD3D(sd, file, colorKey, depth, memoryType, memoryKind, alias, indexMap, mirrorWidth,
                                 mirrorHeight, restore);
    return CreateFromFileDD(sd, file, colorKey, depth, memoryType, indexMap, mirrorWidth, mirrorHeight);
}

// Only the three named codes count as failures; DDRESULT_OK and every other value, HRESULTs
// included, return true.
bool DDCheckError(int code) {
    switch (code) {
    case CREATESURFACE_ERR: EcLog("CREATESURFACE_ERR"); return false;
    case LOADIMAGE_ERR: EcLog("LOADIMAGE_ERR"); return false;
    case SETCOLORKEY_ERR: EcLog("SETCOLORKEY_ERR"); return false;
    default: return true;
    }
}

// Leaves the size unchanged without a D3D context; powers of two and values of zero or less also
// pass through unchanged.
void DDAdjustTextureSize(int* width, int* height) {
    if (!lpDTCon) return;
    // Example: for v = 100, top doubles up to 64 (stopping as 64 > 50) and 128 is returned.
    auto up = [](int v) {
        if (v <= 0 || !(v & (v - 1))) return v;
        int top = 1;
        while (top <= v / 2) top <<= 1;
        return top * 2;
    };
    if (lpDTCon->bPow2) {
        *width = up(*width);
        *height = up(*height);
    }
    // Square-only devices take the larger side after rounding, so 128x64 becomes 128x128.
    if (lpDTCon->bSquareOnly) *width = *height = std::max(*width, *height);
}

bool DDCheckTextureSize(int width, int height) {
    if (!lpDTCon) return true;
    bool ok = true;
    // The unsigned comparison counts a negative size as too large; each dimension is reported on
    // its own.
    if (static_cast<unsigned>(width) > lpDTCon->Caps.MaxTextureWidth) {
        ReportEc("このビデオカードでは横幅%dを超える画像はサポートされていません！",
                 static_cast<int>(lpDTCon->Caps.MaxTextureWidth));
        ok = false;
    }
    if (static_cast<unsigned>(height) > lpDTCon->Caps.MaxTextureHeight) {
        ReportEc("このビデオカードでは縦幅%dを超える画像はサポートされていません！",
                 static_cast<int>(lpDTCon->Caps.MaxTextureHeight));
        ok = false;
    }
    return ok;
}

bool DDCheckBitmapSize(int* flag, const char* file, int widthLimit, int heightLimit) {
    // Only the DirectDraw path checks; with a D3D context it returns true and leaves *flag
    // untouched.
    if (lpDTCon) return true;
    platform::gfx::BitmapImage image;
    if (!platform::gfx::LoadBitmapFile(file ? file : "", image)) {
        *flag = 0;
        return false;
    }
    *flag = image.width > widthLimit || image.height > heightLimit ? 1 : 0;
    return true;
}

// The old base and count are taken before emplace_back, because growth may move every record while
// TextureList still points at the old addresses. The parameter entry is added even when creation
// fails.
bool DDAddSurface(std::vector<DDSURFACEDATA>& surfaces, std::vector<DDSURFACEPARAM>& params, int width, int height,
                  int colorKey, int memoryType, int memoryKind, DDSURFACEDATA* alias) {
    const DDSURFACEDATA* oldBase = surfaces.data();
    const std::size_t oldCount = surfaces.size();
    surfaces.emplace_back();
    FollowMovedRecords(oldBase, oldCount, surfaces.data());
    params.push_back(ParamFor(colorKey, memoryType, memoryKind, alias));
    return DDCreateSurface(&surfaces.back(), width, height, colorKey, memoryType, memoryKind, alias, 0);
}

bool DDAddSurface(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEPARAM>& params, int width, int height,
                  int colorKey, int memoryType, int memoryKind, DDSURFACEDATA* alias) {
    // List nodes never move, so unlike the vector overload no pointer fixup is needed.
    surfaces.emplace_back();
    params.push_back(ParamFor(colorKey, memoryType, memoryKind, alias));
    return DDCreateSurface(&surfaces.back(), width, height, colorKey, memoryType, memoryKind, alias, 0);
}

bool DDInsertSurface(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEPARAM>& params, int position, int width,
                     int height, int colorKey, int memoryType, int memoryKind, DDSURFACEDATA* alias) {
    // A position at or past the end appends, and a negative one is clamped to 0, so the insert
    // always succeeds in placing a record.
    if (position >= static_cast<int>(surfaces.size()))
        return DDAddSurface(surfaces, params, width, height, colorKey, memoryType, memoryKind, alias);
    if (position < 0) position = 0;
    auto at = surfaces.begin();
    std::advance(at, position);
    surfaces.emplace(at);
    auto pat = params.begin();
    // The parameter index is clamped to the parameter list's own length in case the two lists have
    // drifted apart.
    std::advance(pat, std::min<std::size_t>(static_cast<std::size_t>(position), params.size()));
    params.insert(pat, ParamFor(colorKey, memoryType, memoryKind, alias));
    return DDCreateSurface(&ListAt(surfaces, position), width, height, colorKey, memoryType, memoryKind, alias, 0);
}

// Finds the record by address to learn its position, releases it, and removes the parameter at the
// same position if one exists; returns false for a record not in the list.
bool DDRemoveSurface(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEPARAM>& params, DDSURFACEDATA* sd) {
    int position = 0;
    auto it = surfaces.begin();
    for (; it != surfaces.end(); ++it, ++position)
        if (&*it == sd) break;
    if (it == surfaces.end()) return false;
    DDReleaseSurface(sd);
    surfaces.erase(it);
    if (position < static_cast<int>(params.size())) {
        auto pit = params.begin();
        std::advance(pit, position);
        params.erase(pit);
    }
    return true;
}

bool DDLoadSurfaces(DDSURFACEDATA* surfaces, const int* indices, int count) {
    for (int i = 0; i < count; ++i) {
        const int index = indices[i];
        // Each index must lie in [0, nSurfaces) and a parameter table must exist; the first bad
        // index reports and stops the whole load.
        if (index < 0 || index >= DDSet.nSurfaces || !DDSet.lpParams) {
            engine::ReportBadIndex('V', index, DDSet.nSurfaces, static_cast<int>(sizeof(DDSURFACEPARAM)));
            return false;
        }
        DDSURFACEDATA* sd = &surfaces[index];
        const DDSURFACEPARAM& p = DDSet.lpParams[index];
        // The slot is released first, so reloading an index replaces its old surface rather than
        // leaking it.
        DDReleaseSurface(sd);
        // A file name of "E" marks a blank surface, the same name CreateBlankD3D gives its
        // records.
        if (std::strcmp(p.szFileName, "E") != 0) {
            int code = DDCreateSurfaceFromFile(sd, p.szFileName, p.nColorKey, DDSet.nBpp, p.nMemoryType,
                                               p.nMemoryKind, p.lpAlias, p.nIndexMap, p.nMirrorWidth,
                                               p.nMirrorHeight, 0);
            // An optional surface that fails is skipped; a required one stops the load, leaving
            // later indices unloaded.
            if (!DDCheckError(code) && !p.nOptional) {
                ErrBoxF("%s の読み込みに失敗！", Utf8(p.szFileName).c_str());
                return false;
            }
        } else if (!DDCreateSurface(sd, p.nWidth, p.nHeight, p.nColorKey, p.nMemoryType, p.nMemoryKind, p.lpAlias,
                                    0) &&
                   !p.nOptional) {
            MemoryErrorQuit();
            return false;
        }
    }
    return true;
}

void DDReleaseSurface(DDSURFACEDATA* sd) {
    if (!sd) return;
    if (DTDATA* dt = sd->lpDT) {
        // An alias shares another record's device objects, so only its own DTDATA is deleted and
        // the owner's TextureList entry stays.
        if (!sd->lpAlias) {
            SafeRelease(dt->lpTexture);
            SafeRelease(dt->lpSpare);
            SafeRelease(dt->lpVB);
            SafeRelease(dt->lpSystemSurface);
            SafeRelease(dt->lpSurface);
            const int number = dt->nNumber;
            // Every listed record with this number goes, including this one; the lambda reads
            // p->lpDT of each entry, so listed records must still be live.
            TextureList.remove_if([&](DDSURFACEDATA* p) { return p->lpDT && p->lpDT->nNumber == number; });
            ClearIndexMap(dt->lpIndexMap);
        }
        delete dt;
        sd->lpDT = nullptr;
    }
    if (DDRAWDATA* dd = sd->lpDD) {
        SafeRelease(dd->lpSurface);
        ClearIndexMap(dd->lpIndexMap);
        delete dd;
        sd->lpDD = nullptr;
    }
}

void DDReleaseSurfaces(std::vector<DDSURFACEDATA>& surfaces) {
    // Each record is released in place; the vector keeps its size, and the records are left with
    // null parts.
    for (std::size_t i = 0; i < surfaces.size(); ++i) DDReleaseSurface(&VectorAt(surfaces, static_cast<long long>(i)));
}

void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& surfaces) {
    for (DDSURFACEDATA& sd : surfaces) DDReleaseSurface(&sd);
}
