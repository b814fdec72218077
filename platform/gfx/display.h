// The display behind both software devices: the desktop's mode (never
// changed; requests to change it are recorded), the window services the
// renderer asks for, the mouse cursor's display count, and the hand-over of
// finished frames to the window system. Without a window system installed,
// frames are kept (the last one can be read back) and window requests are
// recorded: the headless back end of the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/frame.h"
#include "platform/gfx/gfx_types.h"
#include "platform/gfx/pixels.h"

// Display settings record (only the fields the programs set).
struct DEVMODEA {
    DWORD dmSize = sizeof(DEVMODEA);
    DWORD dmFields = 0;
    DWORD dmBitsPerPel = 0;
    DWORD dmPelsWidth = 0;
    DWORD dmPelsHeight = 0;
    DWORD dmDisplayFrequency = 0;
};
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
constexpr DWORD CDS_FULLSCREEN = 0x00000004;
constexpr DWORD CDS_TEST = 0x00000002;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_FAILED = -1;

// Records the request; the desktop keeps its mode.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
// The mouse cursor's display count (shown while not negative).
int ShowCursor(BOOL show);

// GWL_STYLE, WS_POPUP, SW_HIDE and the like come from the window system.
constexpr int BITSPIXEL = 12;

namespace platform::gfx {

// One finished frame (32-bit pixels, or a 16-bit frame's as drawn).
using Frame = platform::Frame;

// The window services the renderer uses; the window system installs its own.
struct WindowLink {
    // The client rectangle in screen coordinates.
    std::function<bool(HWND, RECT*)> clientRectOnScreen;
    std::function<void(HWND, LONG index, DWORD value)> setWindowLong;
    std::function<void(HWND, int command)> showWindow;
    // Shows a frame in the window (called on the drawing thread). The frame
    // is not written again while the window holds it.
    std::function<void(HWND, std::shared_ptr<const Frame>)> present;
};
void SetWindowLink(const WindowLink& link);
// The requests the devices and the renderer make of the window (recorded,
// then passed to the installed link).
bool ClientRectOnScreen(HWND window, RECT* r);
void SetWindowLongRequest(HWND window, LONG index, DWORD value);
void ShowWindowRequest(HWND window, int command);

// The desktop as the devices see it.
struct DesktopInfo {
    int width = 1920;
    int height = 1080;
    int depth = 32;
    int refreshRate = 60;
};
const DesktopInfo& Desktop();

// Knobs of the software devices: what the machine offers and which failures
// to simulate. Tests change them; ResetDevices puts them back.
struct DeviceOptions {
    DesktopInfo desktop;
    bool direct3DAvailable = true;
    bool hardwareVertexProcessing = true;
    std::uint32_t textureCaps = 0;             // D3DPTEXTURECAPS_* the device demands
    std::uint32_t caps2 = 0x20000000u;         // D3DCAPS2_DYNAMICTEXTURES
    std::uint32_t caps3 = 0x20u;               // D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD
    std::uint32_t maxTextureWidth = 16384;
    std::uint32_t maxTextureHeight = 16384;
    std::uint64_t videoMemoryBytes = 512ull << 20;  // for textures, render targets and video surfaces
    bool direct3DResetBlocked = false;         // TestCooperativeLevel keeps reporting the loss
    int sixteenBitGreenBits = 6;               // DirectDraw 16-bit modes: 6 = R5G6B5, 5 = X1R5G5B5
    // Names of calls made to fail once each ("CreateDevice", "SetDisplayMode", ...).
    std::vector<std::string> failCalls;
};
DeviceOptions& Options();
// True (and the entry consumed) when the call is to fail now.
bool ShouldFail(const char* call);

// Records of the requests that the desktop does not carry out.
struct DisplayRecord {
    std::vector<std::string> requests;  // e.g. "ChangeDisplaySettings 60Hz", "SetDisplayMode 640x480x16@60"
    std::vector<std::pair<LONG, DWORD>> windowLongs;
    std::vector<int> showCommands;
    int cursorCount = 0;
};
DisplayRecord& Record();

// Hands a frame to the window system and keeps it: 32-bit pixels copied with
// the top byte cleared, 16-bit ones copied as they are, 8-bit ones through
// the palette. Frames are taken from a few kept between presents, one the
// window no longer holds. Returns the frame (null when the part is empty);
// it is not written again while the caller holds it.
std::shared_ptr<const Frame> PresentFrame(HWND window, const PixelBuffer& buffer, const RECT* part,
                                          const PALETTEENTRY* palette);
// The pixels of a frame of 16-, 24- or 32-bit pixels written back into rows
// of that depth at (x, y), the frame lying inside the buffer (32-bit pixels
// with their top byte 0).
void WriteFrame(PixelBuffer& buffer, int x, int y, const Frame& frame);
const Frame& LastFrame();
int PresentCount();

// Back to the state at program start (tests): options, records, frames.
void ResetDevices();

}  // namespace platform::gfx
