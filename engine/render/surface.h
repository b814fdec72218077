// Surface records: every picture the renderer draws from or into, with its
// Direct3D part (a texture with its own four-vertex buffer) or its DirectDraw
// part (an off-screen surface), and the creation parameters the application
// keeps beside its surface arrays.
#pragma once

#include <list>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/ddraw.h"

constexpr int DTMEMORYTYPE_VIDEO_RT = 0;
constexpr int DTMEMORYTYPE_SYSTEM = 1;
constexpr int DTMEMORYTYPE_VIDEO_NORT = 2;

// Vertex format of every quad: XYZRHW | DIFFUSE | TEX1, 28 bytes a vertex.
constexpr DWORD DDFVF_QUAD = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT DDQUAD_BYTES = 4 * 28;

// The Direct3D part of a surface.
struct DTDATA {
    int nNumber = 0;                               // 0 for BackBuffer, else the creation number
    IDirect3DSurface9* lpSurface = nullptr;        // level 0 of the texture (or the device's back buffer)
    IDirect3DSurface9* lpSystemSurface = nullptr;  // system-memory twin of a render target
    IDirect3DVertexBuffer9* lpVB = nullptr;        // four vertices; none for alias records
    GfxUnknown* lpSpare = nullptr;                 // released with the surface when set
    IDirect3DTexture9* lpTexture = nullptr;
    D3DSURFACE_DESC Desc;                          // level 0
    int nMemoryKind = 0;                           // DTMEMORYTYPE_VIDEO_RT or DTMEMORYTYPE_SYSTEM
    int bColorKey = 0;
    int bRenderTarget = 0;
    BYTE* lpIndexMap = nullptr;                    // palette index map, or none
};

// The DirectDraw part of a surface.
struct DDRAWDATA {
    IDirectDrawSurface7* lpSurface = nullptr;
    BYTE* lpIndexMap = nullptr;
};

struct DDSURFACEDATA {
    DTDATA* lpDT;
    DDRAWDATA* lpDD;
    char szName[260];
    int nWidth, nHeight;
    int nTexWidth, nTexHeight;
    char szFileName[260];
    int nMemoryType;                 // DirectDraw: 0 video memory, 1 system memory
    int nMirrorWidth, nMirrorHeight;
    DDSURFACEDATA* lpAlias;          // the surface whose texture this one draws (Direct3D)
    int bLost;                       // content gone after a device loss; the owner redraws it

    DDSURFACEDATA();
};

struct DDSURFACEPARAM {
    char szFileName[260] = {};       // "E" = a blank surface of nWidth x nHeight
    int nColorKey = 0;
    int nMemoryType = 0;
    int nMemoryKind = 0;
    DDSURFACEDATA* lpAlias = nullptr;
    int nIndexMap = 0;
    int nOptional = 0;               // a failure to create it is not fatal
    int nMirrorWidth = 0;
    int nMirrorHeight = 0;
    int nWidth = 0;
    int nHeight = 0;
};

// Result codes of surface creation (see DDCheckError).
constexpr int DDRESULT_OK = 0;
constexpr int CREATESURFACE_ERR = 4;
constexpr int LOADIMAGE_ERR = 8;
constexpr int SETCOLORKEY_ERR = 9;

void DDAllocSurfacePart(DDSURFACEDATA* sd);
// Copies a name into a 260-byte field of a record, cut to fit.
void DDCopyName(char (&dst)[260], const char* src);
bool DDCreateSurface(DDSURFACEDATA* sd, int width, int height, int colorKey, int memoryType, int memoryKind,
                     DDSURFACEDATA* alias, int restore);
int DDCreateSurfaceFromFile(DDSURFACEDATA* sd, const char* file, int colorKey, int depth, int memoryType,
                            int memoryKind, DDSURFACEDATA* alias, int indexMap, int mirrorWidth, int mirrorHeight,
                            int restore);
bool DDCheckError(int code);
void DDAdjustTextureSize(int* width, int* height);
bool DDCheckTextureSize(int width, int height);
bool DDCheckBitmapSize(int* flag, const char* file, int widthLimit, int heightLimit);

bool DDAddSurface(std::vector<DDSURFACEDATA>& surfaces, std::vector<DDSURFACEPARAM>& params, int width, int height,
                  int colorKey, int memoryType, int memoryKind, DDSURFACEDATA* alias);
bool DDAddSurface(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEPARAM>& params, int width, int height,
                  int colorKey, int memoryType, int memoryKind, DDSURFACEDATA* alias);
bool DDInsertSurface(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEPARAM>& params, int position, int width,
                     int height, int colorKey, int memoryType, int memoryKind, DDSURFACEDATA* alias);
bool DDRemoveSurface(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEPARAM>& params, DDSURFACEDATA* sd);
bool DDLoadSurfaces(DDSURFACEDATA* surfaces, const int* indices, int count);

void DDReleaseSurface(DDSURFACEDATA* sd);
void DDReleaseSurfaces(std::vector<DDSURFACEDATA>& surfaces);
void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& surfaces);

// The renderer's colour table and the copy that palette effects change.
extern PALETTEENTRY PaletteTable[256];
extern PALETTEENTRY WorkPalette[256];
