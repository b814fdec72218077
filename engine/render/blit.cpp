/*
 * Copies rectangles between surfaces through either DirectDraw or Direct3D, chosen by whether
 * lpDTCon is set. Under Direct3D, DDStretchBlt clips with DDBltClip and then takes one of three
 * paths: it draws one textured quad at once, queues an entry in the current batch, or locks both
 * surfaces for a per-pixel software copy. Batches form a stack opened by DDBeginBatch and closed
 * by DDEndBatch. DDEndBatch orders the entries, optionally by keys that Register adds, merges
 * neighbours with equal settings into runs, and draws each run from the shared buffers in
 * g_quadBuffers. Every draw needs DDBeginScene to succeed first and then sets the render target
 * back to lpDTCon->lpRestTarget.
 */
#include "engine/render/blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <vector>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/render/pixel_access.h"
#include "engine/render/renderer.h"
#include "platform/gfx/raster.h"
#include "platform/sys/text.h"

namespace engine {

// Draws n quads from buffers that LockQuadBuffers filled, as 4n vertices and 2n triangles with a
// 28-byte stride (seven 4-byte fields per vertex, as Quad writes them). It unbinds the index
// buffer and stream afterwards so a later DrawPrimitive, as in DrawNow, does not pick up stale
// bindings.
void DrawQuadList(IDirect3DVertexBuffer9* vb, IDirect3DIndexBuffer9* ib, std::size_t n) {
    lpDevice->SetStreamSource(0, vb, 0, 28);
    lpDevice->SetIndices(ib);
    lpDevice->SetFVF(DDFVF_QUAD);
    lpDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(4 * n), 0, static_cast<UINT>(2 * n));
    lpDevice->SetIndices(nullptr);
    lpDevice->SetStreamSource(0, nullptr, 0, 0);
}

namespace {

// The vertex and index buffers of batched quads, kept from run to run and
// grown when a run needs more room. The index buffer names quad k's
// vertices as the triangles 4k, 4k+1, 4k+2 and 4k+2, 4k+1, 4k+3. Indices are
// 16 bits: runs hold no more quads than they can count.
constexpr std::size_t kMaxQuads = 16384;

// device records which lpDevice the buffers were made on, and a different device forces them to be
// rebuilt; quads is their capacity in quads.
struct QuadBuffers {
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    std::size_t quads = 0;
};
QuadBuffers g_quadBuffers;

}  // namespace

// Returns the locked vertex memory for n quads and passes out both buffers; the caller writes 4n
// vertices and must Unlock vb. It returns null for n of 0, for n above kMaxQuads, or on any
// failure.
platform::gfx::QuadVertex* LockQuadBuffers(std::size_t n, IDirect3DVertexBuffer9** vb, IDirect3DIndexBuffer9** ib) {
    QuadBuffers& b = g_quadBuffers;
    if (n == 0 || n > kMaxQuads) return nullptr;
    if (b.device != lpDevice || b.quads < n) {
        ReleaseQuadBuffers();
        // Room for a few more quads than asked, so that growing runs do not
        // make new buffers at every step.
        const std::size_t quads = std::clamp<std::size_t>(n + n / 2, std::min<std::size_t>(n, 64), kMaxQuads);
        // The size grows by half, so n = 100 gives 150 quads and n = 16000 is clamped to 16384.
        // ReleaseQuadBuffers has already run, so a failure here leaves nothing behind and the next
        // call retries.
        if (FAILED(lpDevice->CreateVertexBuffer(static_cast<UINT>(quads * DDQUAD_BYTES), D3DUSAGE_WRITEONLY,
                                                DDFVF_QUAD, D3DPOOL_MANAGED, &b.vb, nullptr))) {
            // Drops whatever the failed call may have left in the pointer, so SafeRelease never
            // touches it.
            b.vb = nullptr;
            ReportEc("CreateVertexBuffer Err");
            return nullptr;
        }
        void* data = nullptr;
        // 12 bytes per quad holds six 16-bit indices. A failure to create or to lock releases both
        // buffers.
        if (FAILED(lpDevice->CreateIndexBuffer(static_cast<UINT>(quads * 12), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                               D3DPOOL_MANAGED, &b.ib, nullptr)) ||
            FAILED(b.ib->Lock(0, 0, &data, 0))) {
            ReleaseQuadBuffers();
            return nullptr;
        }
        std::uint16_t* index = static_cast<std::uint16_t*>(data);
        // Quad k = 2 gets indices 8, 9, 10, 10, 9, 11. At the cap of 16384 quads the largest index
        // is 65535, which still fits in 16 bits.
        for (std::size_t k = 0; k < quads; ++k) {
            const auto v = static_cast<std::uint16_t>(4 * k);
            const std::uint16_t six[6] = {v, static_cast<std::uint16_t>(v + 1), static_cast<std::uint16_t>(v + 2),
                                          static_cast<std::uint16_t>(v + 2), static_cast<std::uint16_t>(v + 1),
                                          static_cast<std::uint16_t>(v + 3)};
            std::memcpy(index + 6 * k, six, sizeof six);
        }
        b.ib->Unlock();
        // The device and capacity are recorded only after both buffers are built, so a failed
        // build leaves the capacity at 0.
        b.device = lpDevice;
        b.quads = quads;
    }
    void* data = nullptr;
    // Locks only the bytes of the first n quads.
    if (FAILED(b.vb->Lock(0, static_cast<UINT>(n * DDQUAD_BYTES), &data, 0))) return nullptr;
    *vb = b.vb;
    *ib = b.ib;
    return static_cast<platform::gfx::QuadVertex*>(data);
}

// Clearing device and quads makes the next LockQuadBuffers rebuild both buffers.
void ReleaseQuadBuffers() {
    QuadBuffers& b = g_quadBuffers;
    SafeRelease(b.ib);
    SafeRelease(b.vb);
    b.device = nullptr;
    b.quads = 0;
}

// Texture stage 0 takes the texture as its first argument and the vertex diffuse as its second,
// for both colour and alpha; the given operations combine them.
void SetStage(D3DTEXTUREOP colorOp, D3DTEXTUREOP alphaOp) {
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

}  // namespace engine

namespace {

using platform::gfx::QuadVertex;

// One queued blit. nFirstKey groups entries for sorting, and nSecondKey is the insertion position
// that breaks ties. Diffuse, ColorOp and AlphaOp are copied from lpDTCon when the entry is queued,
// because DDBltOpt resets those settings right after the call.
struct DrawEntry {
    int nSecondKey = 0;
    int nFirstKey = 0;
    DDSURFACEDATA* lpDst = nullptr;
    DDSURFACEDATA* lpSrc = nullptr;
    int x = 0, y = 0, w = 0, h = 0;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    int nFlag = 0;
    D3DCOLOR Diffuse = 0;
    D3DTEXTUREOP ColorOp = 0;
    D3DTEXTUREOP AlphaOp = 0;
    int nReserved = 0;
    int bPosRegistered = 0;
};

// nOrder is (index + 1) * 100000 and is added to the first key of matching entries. While the key
// counter stays below 100000, this puts registered textures after all unregistered ones, in
// registration order. For example, an unregistered entry with counter 5 keys 5, while the first
// registration's entry with counter 3 keys 100003.
struct TextureRegistration {
    DDSURFACEDATA* lpSD = nullptr;
    int nKind = 0;  // 0 the whole texture, 1 a source position
    int sx = 0, sy = 0;
    int nOrder = 0;
};

// bCollecting is switched by DDPauseBatch and DDResumeBatch; while it is 0, blits draw at once.
// nKeyCounter hands out first keys to entries that share none.
struct DrawBatch {
    int bCollecting = 1;
    std::vector<DrawEntry> Entries;
    int nKeyCounter = 0;
    int bSort = 0;
    std::vector<TextureRegistration> Registrations;
};

// DDBeginBatch ignores calls once this many batches are open.
constexpr int kMaxBatches = 100;
// Quads of one indexed draw (16-bit indices).
constexpr std::size_t kMaxRunQuads = 16384;

// A std::list, so g_current, which points at the last batch, stays valid as other batches are
// added or removed.
std::list<DrawBatch> g_batches;
DrawBatch* g_current = nullptr;
engine::BlitTally* g_tally = nullptr;

// Counts a blit whose target rectangle meets the target.
void Tally(const DDSURFACEDATA* src, const DDSURFACEDATA* dst, int x, int y, int w, int h) {
    // With a target 640 wide, x = -50 and w = 40 give x + w = -10, so the blit is not counted. A
    // null g_tally disables counting.
    if (g_tally && x < dst->nWidth && y < dst->nHeight && x + w > 0 && y + h > 0) g_tally->Count(src);
}

void Quad(QuadVertex* v, const DDSURFACEDATA* src, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
          D3DCOLOR diffuse) {
    // A texture size of zero falls back to 1 so the division below stays defined.
    const float tw = src->nTexWidth ? static_cast<float>(src->nTexWidth) : 1.0f;
    const float th = src->nTexHeight ? static_cast<float>(src->nTexHeight) : 1.0f;
    // The -0.5 offset puts texels on pixel centres under Direct3D 9 rasterization. A negative sw
    // gives u1 < u0, which draws the source mirrored.
    const float x0 = static_cast<float>(x) - 0.5f, x1 = static_cast<float>(x + w) - 0.5f;
    const float y0 = static_cast<float>(y) - 0.5f, y1 = static_cast<float>(y + h) - 0.5f;
    // The four divisions at once; each lane is the quotient a scalar division gives.
    typedef float F4 __attribute__((vector_size(16)));
    const F4 n = {static_cast<float>(sx), static_cast<float>(sx + sw), static_cast<float>(sy), static_cast<float>(sy + sh)};
    const F4 d = {tw, tw, th, th};
    const F4 t = n / d;
    const float u0 = t[0], u1 = t[1], v0 = t[2], v1 = t[3];
    // The vertex order (left-top, left-bottom, right-top, right-bottom) suits both DrawNow's
    // triangle strip and the index pattern 0, 1, 2 / 2, 1, 3. For example, sx = 32, sw = 32 on a
    // 256-wide texture gives u from 0.125 to 0.25.
    v[0] = {x0, y0, 0, 1, diffuse, u0, v0};
    v[1] = {x0, y1, 0, 1, diffuse, u0, v1};
    v[2] = {x1, y0, 0, 1, diffuse, u1, v0};
    v[3] = {x1, y1, 0, 1, diffuse, u1, v1};
}

using engine::SetStage;

// A copy with flag 0 from a colour-keyed source first clears its rectangle.
void ClearForWholeCopy(const DDSURFACEDATA* dst, int x, int y, int w, int h) {
    D3DCOLOR value;
    // The back buffer is cleared to the transmit colour and other targets to the texture clear
    // value, each in 16-bit form when the depth is 16.
    if (dst == &BackBuffer)
        value = DDSet.nBpp == 16 ? lpDTCon->wTransmit_16 : static_cast<D3DCOLOR>(lpDTCon->nTransmitColor);
    else
        value = DDSet.nBpp == 16 ? lpDTCon->wClear_16 : static_cast<D3DCOLOR>(lpDTCon->nTextureClear);
    D3DRECT r{x, y, x + w, y + h};
    lpDevice->Clear(1, &r, D3DCLEAR_TARGET, value, 1.0f, 0);
}

// Draws one quad through the source's own vertex buffer as a 4-vertex triangle strip, using the
// lpDTCon diffuse and operations current at the call. It returns without drawing if there is no
// buffer, the lock fails, the scene cannot begin or the target cannot be set.
void DrawNow(DDSURFACEDATA* dst, DDSURFACEDATA* src, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
             int flag) {
    void* data = nullptr;
    if (!src->lpDT->lpVB || FAILED(src->lpDT->lpVB->Lock(0, DDQUAD_BYTES, &data, 0))) return;
    Quad(static_cast<QuadVertex*>(data), src, x, y, w, h, sx, sy, sw, sh, lpDTCon->Diffuse);
    src->lpDT->lpVB->Unlock();
    // The vertices are written before the scene begins, so a failure here leaves the buffer filled
    // but nothing drawn.
    if (!DDBeginScene() || !DDSetRenderTarget(0, dst)) return;
    if (flag == 0 && src->lpDT->bColorKey) ClearForWholeCopy(dst, x, y, w, h);
    SetStage(lpDTCon->ColorOp, lpDTCon->AlphaOp);
    lpDevice->SetTexture(0, src->lpDT->lpTexture);
    lpDevice->SetStreamSource(0, src->lpDT->lpVB, 0, 28);
    lpDevice->SetFVF(DDFVF_QUAD);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    DDSetRenderTarget(0, lpDTCon->lpRestTarget);
}

// In a sorting batch, the entry takes the first key of the earliest entry with the same source,
// and for position-registered entries also the same sx and sy. This clusters each texture's blits
// so they can merge into one run. Any other entry gets a fresh counter value plus the nOrder of
// each matching registration. A kind-1 registration matches only an exact source position and
// marks the entry bPosRegistered.
void AddEntry(DrawBatch& b, DDSURFACEDATA* dst, DDSURFACEDATA* src, int x, int y, int w, int h, int sx, int sy,
              int sw, int sh, int flag) {
    DrawEntry e;
    bool shared = false;
    if (b.bSort) {
        for (const DrawEntry& old : b.Entries) {
            if (old.lpSrc != src) continue;
            if (old.bPosRegistered && (old.sx != sx || old.sy != sy)) continue;
            e.nFirstKey = old.nFirstKey;
            e.bPosRegistered = old.bPosRegistered;
            shared = true;
            break;
        }
    }
    if (!shared) {
        e.nFirstKey = b.nKeyCounter++;
        for (const TextureRegistration& r : b.Registrations) {
            if (r.lpSD != src) continue;
            if (r.nKind == 1) {
                if (r.sx != sx || r.sy != sy) continue;
                e.bPosRegistered = 1;
            }
            e.nFirstKey += r.nOrder;
        }
    }
    // The insertion index, unique and rising, serves as the tie-breaker.
    e.nSecondKey = static_cast<int>(b.Entries.size());
    e.lpDst = dst;
    e.lpSrc = src;
    e.x = x, e.y = y, e.w = w, e.h = h;
    e.sx = sx, e.sy = sy, e.sw = sw, e.sh = sh;
    e.nFlag = flag;
    e.Diffuse = lpDTCon->Diffuse;
    e.ColorOp = lpDTCon->ColorOp;
    e.AlphaOp = lpDTCon->AlphaOp;
    b.Entries.push_back(e);
}

// Entry storage left by the last batch, reused by the next.
std::vector<DrawEntry> g_spareEntries;

// The drawing order of a batch: entry positions by their keys. The second
// keys are distinct and rise with the position, so the order is the one a
// stable sort by first key gives. A batch of a few first keys (one texture,
// or a few) is put in order bucket by bucket; others are sorted.
void SortOrder(const std::vector<DrawEntry>& entries, std::vector<std::uint32_t>& order) {
    // The first pass collects up to 8 distinct first keys with their counts, and a ninth distinct
    // key abandons bucketing for the general sort.
    const std::size_t n = entries.size();
    order.resize(n);
    constexpr std::size_t kFewKeys = 8;
    int keys[kFewKeys];
    std::size_t counts[kFewKeys] = {};
    std::size_t distinct = 0;
    bool few = true;
    for (std::size_t i = 0; i < n && few; ++i) {
        const int key = entries[i].nFirstKey;
        std::size_t k = 0;
        while (k < distinct && keys[k] != key) ++k;
        if (k == distinct) {
            if (distinct == kFewKeys) {
                few = false;
                break;
            }
            keys[distinct++] = key;
        }
        ++counts[k];
    }
    if (few) {
        // Buckets in key order, each starting where the smaller keys end.
        std::size_t rank[kFewKeys], start[kFewKeys];
        // rank is the number of smaller keys. For keys {300, 5, 100000} with counts {2, 3, 1}, the
        // ranks are 1, 0, 2 and the starts are 3, 0, 5.
        for (std::size_t k = 0; k < distinct; ++k) {
            rank[k] = 0;
            for (std::size_t m = 0; m < distinct; ++m) rank[k] += keys[m] < keys[k];
        }
        for (std::size_t k = 0; k < distinct; ++k) {
            start[k] = 0;
            for (std::size_t m = 0; m < distinct; ++m)
                if (rank[m] < rank[k]) start[k] += counts[m];
        }
        // Entries are placed in input order within each bucket, which keeps the result equal to a
        // stable sort. The key search always succeeds because the first pass collected every key.
        for (std::size_t i = 0; i < n; ++i) {
            const int key = entries[i].nFirstKey;
            std::size_t k = 0;
            while (keys[k] != key) ++k;
            order[start[k]++] = static_cast<std::uint32_t>(i);
        }
        return;
    }
    // The general case sorts by first key, then by insertion position.
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const DrawEntry& x = entries[a];
        const DrawEntry& y = entries[b];
        return x.nFirstKey != y.nFirstKey ? x.nFirstKey < y.nFirstKey : x.nSecondKey < y.nSecondKey;
    });
}

// Entries merge into one draw only when all of these settings are equal, since a run is drawn with
// the head's texture, target, flag and stage.
bool SameRun(const DrawEntry& a, const DrawEntry& b) {
    return a.lpSrc == b.lpSrc && a.lpDst == b.lpDst && a.Diffuse == b.Diffuse && a.nFlag == b.nFlag &&
           a.ColorOp == b.ColorOp && a.AlphaOp == b.AlphaOp && a.nReserved == b.nReserved;
}

// Draws the entries at the given positions, which share texture, target and
// settings.
void DrawRun(const DrawEntry* entries, const std::uint32_t* at, std::size_t n) {
    // n is at least 1. Quad k of the run is written at vertex 4k. If LockQuadBuffers fails, the
    // whole run is dropped.
    const DrawEntry& head = entries[at[0]];
    DDSURFACEDATA* src = head.lpSrc;
    DDSURFACEDATA* dst = head.lpDst;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    QuadVertex* q = engine::LockQuadBuffers(n, &vb, &ib);
    if (!q) return;
    for (std::size_t k = 0; k < n; ++k) {
        const DrawEntry& e = entries[at[k]];
        Quad(q + 4 * k, src, e.x, e.y, e.w, e.h, e.sx, e.sy, e.sw, e.sh, e.Diffuse);
    }
    vb->Unlock();
    if (DDBeginScene() && DDSetRenderTarget(0, dst)) {
        if (head.nFlag == 0 && src->lpDT->bColorKey)
            for (std::size_t k = 0; k < n; ++k) {
                const DrawEntry& e = entries[at[k]];
                ClearForWholeCopy(dst, e.x, e.y, e.w, e.h);
            }
        SetStage(head.ColorOp, head.AlphaOp);
        lpDevice->SetTexture(0, src->lpDT->lpTexture);
        engine::DrawQuadList(vb, ib, n);
        DDSetRenderTarget(0, lpDTCon->lpRestTarget);
    }
}

// The software copy for targets that cannot be rendered to and for
// system-memory sources: every pixel is tested against both surfaces.
template <typename T>
void SoftwareCopy(cSurfaceLock& dl, cSurfaceLock& sl, bool fullscreenBack, int x, int y, int w, int h, int sx, int sy,
                  int sw, int sh, int flag) {
    // T is the 16- or 32-bit pixel type. Rows are offset by ty * dp on a T pointer, so the pitch
    // is used as a count of T.
    const CHANNELDATA& c = SurfaceChannels;
    const CHANNELDATA& b = BackChannels;
    const int dw = dl.Width(), dh = dl.Height(), srcW = sl.Width(), srcH = sl.Height();
    T* dst = static_cast<T*>(dl.Bits());
    const T* src = static_cast<const T*>(sl.Bits());
    const int dp = dl.Pitch(), sp = sl.Pitch();
    auto visible = [&](T p) {
        // Flag 1 is the keyed copy: a 16-bit pixel shows only if the bit at nAShift is set, and a
        // 32-bit pixel only if its top byte is nonzero. Any other flag copies every pixel.
        if (flag != 1) return true;
        if constexpr (sizeof(T) == 2) return ((p >> c.nAShift) & 1) != 0;
        else return (p >> 24) != 0;
    };
    auto convert = [&](T p) -> T {
        // On the 16-bit full-screen back buffer, each channel is moved from the surface layout to
        // the back layout, with green doubled; for example, green 10 becomes 20.
        if constexpr (sizeof(T) == 2) {
            if (fullscreenBack)
                return static_cast<T>(((p >> c.nRShift) & c.nRMax) << b.nRShift |
                                      (((p >> c.nGShift) & c.nGMax) * 2) << b.nGShift |
                                      ((p >> c.nBShift) & c.nBMax) << b.nBShift);
        }
        return p;
    };
    // The unscaled path clips each row against both surfaces. With x = -3, sx = 0, w = 10 and a
    // 640-wide target, k0 = 3 and k1 = 10, so 7 pixels go to target columns 0 to 6.
    if (sw == w && sh == h) {
        for (int j = 0; j < h; ++j) {
            const int ty = y + j, syy = sy + j;
            if (ty < 0 || ty >= dh || syy < 0 || syy >= srcH) continue;
            T* drow = dst + ty * dp;
            const T* srow = src + syy * sp;
            const int k0 = std::max({0, -x, -sx}), k1 = std::min({w, dw - x, srcW - sx});
            // A plain memmove is used when there is neither a key test nor a conversion.
            if (flag != 1 && !fullscreenBack) {
                if (k1 > k0) std::memmove(drow + x + k0, srow + sx + k0, sizeof(T) * (k1 - k0));
                continue;
            }
            for (int k = k0; k < k1; ++k) {
                T p = srow[sx + k];
                if (visible(p)) drow[x + k] = convert(p);
            }
        }
        return;
    }
    // The scaled path picks the nearest source pixel by truncating j * ry. A negative sh reads
    // upward from sy - 1: with sh = -4 and h = 8, ry = -0.5, so rows j = 0, 1, 2 read sy-1, sy-1,
    // sy-2. Columns are handled the same way.
    const float rx = static_cast<float>(sw) / static_cast<float>(w);
    const float ry = static_cast<float>(sh) / static_cast<float>(h);
    for (int j = 0; j < h; ++j) {
        const int ty = y + j;
        if (ty < 0 || ty >= dh) continue;
        int e = static_cast<int>(static_cast<float>(j) * ry);
        int row;
        if (sh < 0) {
            if (!(sh < e && e <= 0)) continue;
            row = sy + e - 1;
        } else {
            if (!(0 <= e && e < sh)) continue;
            row = sy + e;
        }
        if (row < 0 || row >= srcH) continue;
        T* drow = dst + ty * dp;
        const T* srow = src + row * sp;
        for (int k = 0; k < w; ++k) {
            const int tx = x + k;
            if (tx < 0 || tx >= dw) continue;
            int d = static_cast<int>(static_cast<float>(k) * rx);
            if (sw < 0) {
                if (!(sw < d && d <= 0)) continue;
                d -= 1;
            } else if (!(0 <= d && d < sw)) {
                continue;
            }
            const int col = sx + d;
            if (col < 0 || col >= srcW) continue;
            T p = srow[col];
            if (visible(p)) drow[tx] = convert(p);
        }
    }
}

}  // namespace

namespace engine {

int OpenBatchCount() { return static_cast<int>(g_batches.size()); }

void SetBlitTally(BlitTally* tally) { g_tally = tally; }

// Drops every open batch without drawing its entries.
void ClearBatches() {
    g_batches.clear();
    g_current = nullptr;
}

}  // namespace engine

// Returns 1 at once if a scene is already open, so callers can call it before each draw.
int DDBeginScene() {
    if (!lpDevice || !lpDTCon) return 0;
    if (lpDTCon->bInScene) return 1;
    HRESULT hr = lpDevice->BeginScene();
    if (FAILED(hr)) {
        ReportEc("BeginScene Err %x", static_cast<unsigned>(hr));
        return 0;
    }
    lpDTCon->bInScene = 1;
    return 1;
}

void DDEndScene() {
    if (!lpDevice || !lpDTCon || !lpDTCon->bInScene) return;
    lpDevice->EndScene();
    lpDTCon->bInScene = 0;
}

// The first argument is ignored. Only surfaces marked bRenderTarget are accepted, and a failure
// logs the file name converted from CP932 to UTF-8.
int DDSetRenderTarget(int, DDSURFACEDATA* sd) {
    if (!lpDevice || !sd || !sd->lpDT || !sd->lpDT->bRenderTarget) return 0;
    HRESULT hr = lpDevice->SetRenderTarget(0, sd->lpDT->lpSurface);
    if (FAILED(hr)) {
        ReportEc("SetRenderTarget Err %x (%s)", static_cast<unsigned>(hr), platform::Cp932ToUtf8(sd->szFileName).c_str());
        return 0;
    }
    return 1;
}

// Clips the request in place and returns 0 when nothing is left to draw.
int DDBltClip(DDSURFACEDATA* dst, int& x, int& y, int& w, int& h, DDSURFACEDATA* src, int& sx, int& sy, int& sw,
              int& sh) {
    if (w <= 0 || h <= 0 || sw == 0 || sh == 0) return 0;
    const int givenSw = sw, givenSh = sh;
    const int srcW = src->nWidth, srcH = src->nHeight, dstW = dst->nWidth, dstH = dst->nHeight;
    // Unscaled example: with a 100x100 source, x = -10, sx = 0 and w = 50, first L = 0 and R = 50,
    // then L = 10 and x = 0, giving sx = 10 and sw = w = 40.
    if (sw == w && sh == h) {
        int L = std::max(sx, 0), T = std::max(sy, 0);
        int R = std::min(sx + sw, srcW), B = std::min(sy + sh, srcH);
        // A rectangle that sticks out on both sides is cut on both.
        if (x < 0) {
            L -= x;
            x = 0;
        }
        // R + x - L is the target-side right edge; anything past the target width is cut from R.
        // The bottom edge is handled the same way.
        if (dstW < R + x - L) R = L + dstW - x;
        if (y < 0) {
            T -= y;
            y = 0;
        }
        if (dstH < B + y - T) B = T + dstH - y;
        sx = L;
        sy = T;
        sw = w = R - L;
        sh = h = B - T;
    } else {
        // Under Direct3D, a negative (mirrored) size is swapped into f < d before being clamped to
        // the source.
        int f = sx, g = sy, d = sx + sw, m = sy + sh;
        if (lpDTCon) {
            if (sw < 0) std::swap(f, d);
            if (sh < 0) std::swap(g, m);
        }
        f = std::max(f, 0);
        g = std::max(g, 0);
        d = std::min(d, srcW);
        m = std::min(m, srcH);
        if (lpDTCon) {
            // A mirrored width is written back with sx at the right edge: sx = 40 and sw = -32
            // become f = 8 and d = 40, and again sx = 40 and sw = -32.
            if (givenSw < 0) sx = d, sw = f - d;
            else sx = f, sw = d - f;
            if (givenSh < 0) sy = m, sh = g - m;
            else sy = g, sh = m - g;
        } else {
            sx = f, sw = d - f, sy = g, sh = m - g;
        }
        // The target size shrinks by the fraction of source kept; for example, keeping 50 of 100
        // source columns halves w. Direct3D uses fabs because givenSw may be negative. Only the
        // DirectDraw branch clips against the target here.
        const double rx = static_cast<double>(d - f) / givenSw, ry = static_cast<double>(m - g) / givenSh;
        if (lpDTCon) {
            w = static_cast<int>(std::fabs(rx) * w);
            h = static_cast<int>(std::fabs(ry) * h);
        } else {
            w = static_cast<int>(rx * w);
            h = static_cast<int>(ry * h);
            // For example, x = -20, w = 100, sx = 0 and sw = 50 give nsx = 10, so sw becomes 40, w
            // becomes 80, x becomes 0 and sx becomes 10.
            if (x < 0) {
                if (x + w < 0 || w == 0) return 0;
                int nsx = static_cast<int>(-static_cast<double>(x) / w * sw + sx);
                sw = sw + sx - nsx;
                w = w + x;
                x = 0;
                sx = nsx;
            }
            if (dstW < w + x) {
                if (x >= dstW || w == 0) return 0;
                sw = static_cast<int>(static_cast<double>(dstW - x) / w * sw);
                w = dstW - x;
            }
            if (y < 0) {
                if (y + h < 0 || h == 0) return 0;
                int nsy = static_cast<int>(-static_cast<double>(y) / h * sh + sy);
                sh = sh + sy - nsy;
                h = h + y;
                y = 0;
                sy = nsy;
            }
            if (dstH < h + y) {
                if (y >= dstH || h == 0) return 0;
                sh = static_cast<int>(static_cast<double>(dstH - y) / h * sh);
                h = dstH - y;
            }
        }
    }
    // Clipping must leave the source size nonzero and keep its given sign.
    const bool swOk = sw != 0 && ((sw < 0) == (givenSw < 0));
    const bool shOk = sh != 0 && ((sh < 0) == (givenSh < 0));
    return swOk && shOk && w > 0 && h > 0 ? 1 : 0;
}

// For aliased surfaces with mirror cells, this turns the request into a right-to-left read of the
// mirrored position within the cell. With cw = 32, sx = 64 and sw = 32, it gives sx = 96 and sw =
// -32. With sx = 70 and sw = 10, it gives sx = 90 and sw = -10, which reads 90 down to 80. A width
// above the cell size is left unchanged.
void DDMirrorOffset(DDSURFACEDATA* src, int& sx, int& sy, int& sw, int& sh) {
    if (!lpDTCon || !src || !src->lpAlias) return;
    const int cw = src->nMirrorWidth, ch = src->nMirrorHeight;
    if (cw) {
        if (sw == cw) {
            sx += cw;
            sw = -sw;
        } else if (sw < cw) {
            sx = sx + cw - 2 * (sx % cw);
            sw = -sw;
        }
    }
    if (ch) {
        if (sh == ch) {
            sy += ch;
            sh = -sh;
        } else if (sh < ch) {
            sy = sy + ch - 2 * (sy % ch);
            sh = -sh;
        }
    }
}

int DDStretchBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
                 int flag) {
    if (StopFlag.load()) return 0;
    // The caller's surface is kept so tallies count it rather than the alias or redirect that
    // replaces it.
    const DDSURFACEDATA* named = src;
    DDMirrorOffset(src, sx, sy, sw, sh);
    if (!lpDTCon) {
        if (!dst || !src || !dst->lpDD || !src->lpDD || !dst->lpDD->lpSurface || !src->lpDD->lpSurface) return 0;
        if (!DDBltClip(dst, x, y, w, h, src, sx, sy, sw, sh)) return 0;
        Tally(named, dst, x, y, w, h);
        RECT dr{x, y, x + w, y + h}, sr{sx, sy, sx + sw, sy + sh};
        // Flag 1 adds the source colour key. On this path the return value is the Blt result,
        // while the Direct3D paths always return 0.
        return dst->lpDD->lpSurface->Blt(&dr, src->lpDD->lpSurface, &sr,
                                         flag == 1 ? DDBLT_WAIT | DDBLT_KEYSRC : DDBLT_WAIT, nullptr);
    }
    if (!dst || !src) return 0;
    DDResolveAlias(dst);
    DDResolveAlias(src);
    // While a virtual copy is running, every call copies VirBackBuffer to BackBuffer, whatever
    // surfaces were passed.
    if (lpDTCon->bCopyingVirtual) {
        dst = &BackBuffer;
        src = &VirBackBuffer;
    } else {
        DDRedirectBackBuffer(dst);
        DDRedirectBackBuffer(src);
    }
    if (!dst->lpDT || !src->lpDT) return 0;
    // The GPU path is used only when the target is a render target and the source is not in system
    // memory.
    if (dst->lpDT->bRenderTarget && src->lpDT->nMemoryKind != DTMEMORYTYPE_SYSTEM) {
        if (!DDBltClip(dst, x, y, w, h, src, sx, sy, sw, sh)) return 0;
        Tally(named, dst, x, y, w, h);
        // Queued entries are drawn at DDEndBatch with the settings captured now.
        if (g_current && g_current->bCollecting) {
            AddEntry(*g_current, dst, src, x, y, w, h, sx, sy, sw, sh, flag);
            return 0;
        }
        DrawNow(dst, src, x, y, w, h, sx, sy, sw, sh, flag);
        return 0;
    }
    // The software path skips DDBltClip, since SoftwareCopy tests every pixel against both
    // surfaces. At 32 bits no conversion is made, and other depths copy nothing.
    if (w <= 0 || h <= 0 || sw == 0 || sh == 0) return 0;
    cSurfaceLock dl, sl;
    if (!dl.Lock(dst, false) || !sl.Lock(src, false)) return 0;
    Tally(named, dst, x, y, w, h);
    const bool fullscreenBack = DDIsFullscreenBack(dst);
    if (DDSet.nBpp == 16)
        SoftwareCopy<std::uint16_t>(dl, sl, fullscreenBack, x, y, w, h, sx, sy, sw, sh, flag);
    else if (DDSet.nBpp == 32)
        SoftwareCopy<std::uint32_t>(dl, sl, false, x, y, w, h, sx, sy, sw, sh, flag);
    sl.Unlock();
    dl.Unlock();
    return 0;
}

// Under Direct3D this is an unscaled stretch. Under DirectDraw it is BltFast, with the source
// colour key for flag 1.
int DDBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flag) {
    if (lpDTCon) return DDStretchBlt(dst, x, y, w, h, src, sx, sy, w, h, flag);
    if (StopFlag.load()) return 0;
    if (!dst || !src || !dst->lpDD || !src->lpDD || !dst->lpDD->lpSurface || !src->lpDD->lpSurface) return 0;
    int sw = w, sh = h;
    if (!DDBltClip(dst, x, y, w, h, src, sx, sy, sw, sh)) return 0;
    Tally(src, dst, x, y, w, h);
    RECT sr{sx, sy, sx + sw, sy + sh};
    return dst->lpDD->lpSurface->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), src->lpDD->lpSurface, &sr,
                                         (flag == 1 ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY) | DDBLTFAST_WAIT);
}

void DDBltOpt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
              int flag, const DDBLTOPTION& option) {
    if (!lpDTCon) {
        DDStretchBlt(dst, x, y, w, h, src, sx, sy, sw, sh, flag);
        return;
    }
    // The diffuse and colour operation apply to this one call only; a queued entry has already
    // copied them before the reset.
    DDSetDiffuse(option.Diffuse);
    DDSetColorOp(option.ColorOp);
    DDStretchBlt(dst, x, y, w, h, src, sx, sy, sw, sh, flag);
    DDResetDiffuse();
    DDResetColorOp();
}

void DDBltEx(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flag,
             const DDBLTOPTION& option) {
    if (lpDTCon)
        DDBltOpt(dst, x, y, w, h, src, sx, sy, w, h, flag, option);
    else
        DDBlt(dst, x, y, w, h, src, sx, sy, flag);
}

// The spare storage is swapped in so the new batch reuses the memory of an earlier one.
void DDBeginBatch(int sort) {
    if (!lpDTCon || g_batches.size() >= kMaxBatches) return;
    g_batches.emplace_back();
    g_batches.back().bSort = sort;
    g_batches.back().Entries.swap(g_spareEntries);
    g_current = &ListAt(g_batches, static_cast<long long>(g_batches.size()) - 1);
}

// Draws the current batch's entries in sorted or insertion order, then pops the last batch and
// makes the new last batch current. With StopFlag set, nothing is drawn or popped.
void DDEndBatch() {
    if (StopFlag.load()) return;
    if (lpDTCon && lpDevice && g_current && !g_current->Entries.empty()) {
        const std::vector<DrawEntry>& entries = g_current->Entries;
        // Kept from batch to batch.
        static std::vector<std::uint32_t> order;
        if (g_current->bSort) {
            SortOrder(entries, order);
        } else {
            order.resize(entries.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
        }
        std::size_t i = 0;
        while (i < order.size()) {
            const DrawEntry& head = entries[order[i]];
            std::size_t j = i + 1;
            while (j < order.size() && j - i < kMaxRunQuads && SameRun(head, entries[order[j]])) ++j;
            DrawRun(entries.data(), &order[i], j - i);
            i = j;
        }
    }
    if (!g_batches.empty()) {
        // The entry storage serves the next batch.
        if (g_batches.back().Entries.capacity() > g_spareEntries.capacity()) {
            g_spareEntries.swap(g_batches.back().Entries);
            g_spareEntries.clear();
        }
        g_batches.pop_back();
    }
    g_current = g_batches.empty() ? nullptr : &g_batches.back();
}

// While paused, blits draw at once instead of being queued.
void DDPauseBatch() {
    if (lpDTCon && g_current) g_current->bCollecting = 0;
}

void DDResumeBatch() {
    if (lpDTCon && g_current) g_current->bCollecting = 1;
}

namespace {

void Register(DDSURFACEDATA* sd, int kind, int sx, int sy) {
    // Registrations count only in a collecting, sorting batch. A kind-0 registration covers every
    // position of its surface, so any later registration of that surface is ignored, and a kind-0
    // call is ignored if the surface is already registered.
    if (!lpDTCon || !g_current || !g_current->bCollecting || !g_current->bSort) return;
    DDResolveAlias(sd);
    for (const TextureRegistration& r : g_current->Registrations) {
        if (r.lpSD != sd) continue;
        if (r.nKind == 0 || kind == 0) return;
        if (r.sx == sx && r.sy == sy) return;
    }
    TextureRegistration r;
    r.lpSD = sd;
    r.nKind = kind;
    r.sx = sx;
    r.sy = sy;
    r.nOrder = static_cast<int>(g_current->Registrations.size() + 1) * 100000;
    g_current->Registrations.push_back(r);
}

}  // namespace

void DDRegisterBatchTexture(DDSURFACEDATA* sd) { Register(sd, 0, 0, 0); }

void DDRegisterBatchTexturePos(DDSURFACEDATA* sd, int sx, int sy) { Register(sd, 1, sx, sy); }

bool DDLock(DDSURFACEDATA* sd, DDSURFACEDESC2* desc, void** bits, int depth) {
    // Under Direct3D this only logs a message and returns true, leaving bits unset.
    if (lpDTCon) {
        EcLog("D3DではDDLockは未対応");
        return true;
    }
    if (!sd || !sd->lpDD || !sd->lpDD->lpSurface || !desc) return false;
    *desc = DDSURFACEDESC2{};
    // Locks the whole surface. bits is set only for depths 8, 16, 24 and 32.
    if (FAILED(sd->lpDD->lpSurface->Lock(nullptr, desc, DDLOCK_WAIT, nullptr))) return false;
    if (depth == 8 || depth == 16 || depth == 24 || depth == 32) *bits = desc->lpSurface;
    return true;
}
