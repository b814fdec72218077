/*
 * Writes the drawing-mode lines of the environment report through Report and ReportText, and
 * answers the video memory query. The DirectDraw lines read lpDD and are skipped when it is null.
 * The Direct3D part needs lpDTCon, lpD3D and lpDevice all set. It lists each adapter's
 * description, driver, texture limits and a few capability flags. When flag is set, it adds a
 * table that checks, for each usage, the back buffer format as a surface and as a texture.
 */
#include "engine/render/display_report.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace {

// One usage flag, with the labels printed before its surface check and its texture check.
struct CapabilityRow {
    DWORD usage;
    const char* surfaceLabel;
    const char* textureLabel;
};

constexpr CapabilityRow kRows[] = {
    {D3DUSAGE_AUTOGENMIPMAP, "AU-SU", "AU-TE"}, {D3DUSAGE_DEPTHSTENCIL, "DE-SU", "DE-TE"},
    {D3DUSAGE_DMAP, "DM-SU", "DM-TE"},          {D3DUSAGE_DONOTCLIP, "DO-SU", "DO-TE"},
    {D3DUSAGE_DYNAMIC, "DY-SU", "DY-TE"},       {D3DUSAGE_NPATCHES, "NP-SU", "NP-TE"},
    {D3DUSAGE_POINTS, "PO-SU", "PO-TE"},        {D3DUSAGE_RTPATCHES, "RT-SU", "RT-TE"},
    {D3DUSAGE_RENDERTARGET, "RE-SU", "RE-TE"},  {D3DUSAGE_SOFTWAREPROCESSING, "SO-SU", "SO-TE"},
    {D3DUSAGE_WRITEONLY, "WR-SU", "WR-TE"},
};

// Four marks: accepted, not available, invalid call, and any other result.
const char* Mark(HRESULT hr) {
    if (hr == D3D_OK) return "○ ";
    if (hr == D3DERR_NOTAVAILABLE) return "× ";
    if (hr == D3DERR_INVALIDCALL) return "？ ";
    return "－ ";
}

}  // namespace

void DDGetVideoMemory(DWORD* total, DWORD* free) {
    DWORD t = 0, f = 0;
    if (lpDD) {
        DDSCAPS2 caps;
        caps.dwCaps = DDSCAPS_VIDEOMEMORY;
        lpDD->GetAvailableVidMem(&caps, &t, &f);
        // Shifting by 20 bits gives whole megabytes, so anything below 1 MB reads as 0.
        t >>= 20;
        f >>= 20;
    }
    // Null out-pointers are simply skipped.
    if (total) *total = t;
    if (free) *free = f;
}

int ReportD3DCaps(int flag) {
    // Returns 0 and reports nothing unless all three Direct3D objects exist.
    if (!lpDTCon || !lpD3D || !lpDevice) return 0;
    Report("DirectX 9.0c (software renderer)");
    Report("TextureMem : %dMB", static_cast<int>(lpDevice->GetAvailableTextureMem() >> 20));
    const D3DFORMAT format = lpDTCon->ParamBackFormat;
    for (UINT n = 0; n < lpD3D->GetAdapterCount(); ++n) {
        Report("---デバイス%d", static_cast<int>(n));
        D3DADAPTER_IDENTIFIER9 id;
        lpD3D->GetAdapterIdentifier(n, 0, &id);
        Report("Description : %s", id.Description);
        Report("Driver : %s %d", id.Driver, static_cast<int>(id.DriverVersion & 0xFFFFFFFF));
        D3DCAPS9 caps;
        lpD3D->GetDeviceCaps(n, lpDTCon->DevType, &caps);
        Report("TextureMaxSize : (%d,%d)", static_cast<int>(caps.MaxTextureWidth), static_cast<int>(caps.MaxTextureHeight));
        Report("TextureMaxBlend : (%d,%d)", static_cast<int>(caps.MaxTextureBlendStages),
               static_cast<int>(caps.MaxSimultaneousTextures));
        if (caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) Report("D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD");
        if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) Report("D3DPTEXTURECAPS_POW2");
        if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) Report("D3DPTEXTURECAPS_SQUAREONLY");
        if (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) Report("D3DCAPS2_DYNAMICTEXTURES");
        // With flag 0, each adapter gets only its summary lines.
        if (!flag) continue;
        for (const CapabilityRow& row : kRows) {
            std::string line = row.surfaceLabel;
            // The back buffer format serves as both the adapter format and the format being
            // checked.
            line += Mark(lpD3D->CheckDeviceFormat(n, lpDTCon->DevType, format, row.usage, D3DRTYPE_SURFACE, format));
            line += row.textureLabel;
            line += Mark(lpD3D->CheckDeviceFormat(n, lpDTCon->DevType, format, row.usage, D3DRTYPE_TEXTURE, format));
            ReportText(line.c_str());
        }
    }
    return 1;
}

int ReportDisplayMode(int flag) {
    Report(DDSet.nWindowMode ? "Mode : Window" : "Mode : Fullscreen");
    Report("Bpp : %d", DDSet.nBpp);
    if (lpDD) {
        DDSCAPS2 caps;
        caps.dwCaps = DDSCAPS_VIDEOMEMORY;
        DWORD total = 0, free = 0, rate = 0;
        lpDD->GetAvailableVidMem(&caps, &total, &free);
        // This report shows fractional megabytes, unlike DDGetVideoMemory's whole ones.
        Report("VRAM Total : %.3fMB", total / 1048576.0);
        Report("VRAM Free : %.3fMB", free / 1048576.0);
        lpDD->GetMonitorFrequency(&rate);
        Report("RR : %u", static_cast<unsigned>(rate));
    }
    if (lpDTCon) ReportD3DCaps(flag);
    return 1;
}
