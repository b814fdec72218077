// The helper functions the renderer takes from the Direct3D extension
// library: blank textures and textures from bitmap files with a colour key.
#pragma once

#include "platform/gfx/d3d9.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DX_FILTER_NONE = 0x1;

// Width and height rounded as the device requires (powers of two, square,
// at most the maximum); D3DX_DEFAULT or 0 stand for 256.
HRESULT D3DXCheckTextureRequirements(IDirect3DDevice9* device, UINT* width, UINT* height, UINT* levels, DWORD usage,
                                     D3DFORMAT* format, D3DPOOL pool);

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);

// Loads a bitmap file into a new texture at its top left corner; the rest of
// the texture is transparent black. Pixels of exactly colorKey (0xFFRRGGBB)
// become transparent black. Width or height D3DX_DEFAULT take the picture's
// size; both are then rounded as the device requires.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* file, UINT width, UINT height, UINT levels,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                     D3DCOLOR colorKey, void* imageInfo, PALETTEENTRY* palette,
                                     IDirect3DTexture9** texture);
