// Copying rectangles between surfaces: scenes and render targets, clipping,
// the mirrored-alias offset, plain, stretched and mirrored blits with or
// without the transmit colour, and the DirectDraw lock.
#pragma once

#include "engine/render/surface.h"
#include "platform/gfx/raster.h"

// Per-blit options of DDBltEx and DDBltOpt.
struct DDBLTOPTION {
    D3DCOLOR Diffuse = 0xFFFFFFFFu;
    D3DTEXTUREOP ColorOp = D3DTOP_MODULATE;
};

int DDBeginScene();
void DDEndScene();
int DDSetRenderTarget(int reserved, DDSURFACEDATA* sd);

int DDBltClip(DDSURFACEDATA* dst, int& x, int& y, int& w, int& h, DDSURFACEDATA* src, int& sx, int& sy, int& sw,
              int& sh);
void DDMirrorOffset(DDSURFACEDATA* src, int& sx, int& sy, int& sw, int& sh);

// flag 1 leaves the transmit colour out, 0 copies the rectangle whole.
int DDBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flag);
void DDBltEx(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flag,
             const DDBLTOPTION& option);
void DDBltOpt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
              int flag, const DDBLTOPTION& option);
int DDStretchBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
                 int flag);

// Draw batches (Direct3D): draws between DDBeginBatch and DDEndBatch are
// collected and drawn together, sorted by texture when asked.
void DDBeginBatch(int sort);
void DDEndBatch();
void DDPauseBatch();
void DDResumeBatch();
void DDRegisterBatchTexture(DDSURFACEDATA* sd);
void DDRegisterBatchTexturePos(DDSURFACEDATA* sd, int sx, int sy);

bool DDLock(DDSURFACEDATA* sd, DDSURFACEDESC2* desc, void** bits, int depth);

namespace engine {
// Texture stage 0 with TEXTURE and DIFFUSE as the arguments of both operations.
void SetStage(D3DTEXTUREOP colorOp, D3DTEXTUREOP alphaOp);
// Draws n quads of four vertices from the buffers in one list, then unbinds
// them.
void DrawQuadList(IDirect3DVertexBuffer9* vb, IDirect3DIndexBuffer9* ib, std::size_t n);
// Locks the kept vertex buffer for n quads (four vertices each) and gives it
// with the index buffer that goes with it; null when they cannot be made.
platform::gfx::QuadVertex* LockQuadBuffers(std::size_t n, IDirect3DVertexBuffer9** vb, IDirect3DIndexBuffer9** ib);
// Lets the kept buffers go (before the device goes).
void ReleaseQuadBuffers();
// Number of open batches (tests).
int OpenBatchCount();
// Counts the blits that reach a target after clipping, by the source surface
// the caller named (benchmarks, tests); null stops counting.
struct BlitTally {
    virtual ~BlitTally() = default;
    virtual void Count(const DDSURFACEDATA* src) = 0;
};
void SetBlitTally(BlitTally* tally);
// Destroys every open batch (program exit, tests).
void ClearBatches();
}  // namespace engine
