/*
 * Holds the headless display's shared state and passes frames to whatever window link is
 * installed. PresentFrame takes a reusable Frame from a small pool, fills it from a buffer
 * rectangle, calls the link's present callback, then stores the frame as the last one, which
 * LastFrame and PresentCount read back. Window requests are added to the DisplayRecord and then
 * passed to the matching link callback, if the link has one. ResetDevices clears options, records
 * and frames but keeps the installed link.
 */
#include "platform/gfx/display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::gfx {

namespace {

// Guards g_link, g_lastFrame, g_frames and g_presents. Link callbacks are copied out under it and
// called only after it is released.
std::mutex g_mutex;
WindowLink g_link;
DeviceOptions g_options;
DisplayRecord g_record;
std::shared_ptr<Frame> g_lastFrame;
// The frames presented lately; one no longer held elsewhere is written next.
std::vector<std::shared_ptr<Frame>> g_frames;
constexpr std::size_t kFramesKept = 4;
int g_presents = 0;

// Called with g_mutex held. A kept frame is free when g_frames is its only owner, because the
// window, g_lastFrame or a caller holding it each raise its count. A new frame joins the pool only
// while fewer than four are kept; otherwise it lives only as long as its holders do.
std::shared_ptr<Frame> FreeFrame() {
    for (const std::shared_ptr<Frame>& f : g_frames)
        if (f.use_count() == 1) return f;
    auto f = std::make_shared<Frame>();
    if (g_frames.size() < kFramesKept) g_frames.push_back(f);
    return f;
}

// The part r of the buffer into the frame.
void FillFrame(Frame& frame, const PixelBuffer& buffer, const RECT& r, const PALETTEENTRY* palette) {
    frame.width = r.right - r.left;
    frame.height = r.bottom - r.top;
    const std::size_t w = static_cast<std::size_t>(frame.width), count = w * static_cast<std::size_t>(frame.height);
    const D3DFORMAT f = buffer.Format();
    // 16-bit rows are copied as drawn, two bytes a pixel. green5 marks both 5-5-5 layouts, so
    // Frame::At reads their green as 5 bits.
    if (f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5) {
        frame.pixels.clear();
        frame.pixels16.resize(count);
        frame.green5 = f != D3DFMT_R5G6B5;
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(frame.pixels16.data() + static_cast<std::size_t>(y) * w, buffer.Row(r.top + y) + r.left * 2,
                        w * 2);
        return;
    }
    frame.pixels16.clear();
    frame.green5 = false;
    frame.pixels.resize(count);
    for (int y = 0; y < frame.height; ++y) {
        std::uint32_t* out = frame.pixels.data() + static_cast<std::size_t>(y) * w;
        if (f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8R8G8B8) {
            const auto* in = reinterpret_cast<const std::uint32_t*>(buffer.Row(r.top + y)) + r.left;
            // Clearing the top byte gives 0x00RRGGBB whether or not the source had alpha.
            for (std::size_t x = 0; x < w; ++x) out[x] = in[x] & 0xFFFFFFu;
            continue;
        }
        for (int x = 0; x < frame.width; ++x) {
            std::uint32_t p = buffer.Get(r.left + x, r.top + y);
            if (f == D3DFMT_P8) {
                // Only the low byte indexes the palette; with no palette every pixel becomes
                // black.
                PALETTEENTRY e = palette ? palette[p & 0xFF] : PALETTEENTRY{};
                out[x] = static_cast<std::uint32_t>(e.peRed) << 16 | e.peGreen << 8 | e.peBlue;
            } else {
                out[x] = ToArgb(f, p) & 0xFFFFFF;
            }
        }
    }
}

}  // namespace

void SetWindowLink(const WindowLink& link) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_link = link;
}

const DesktopInfo& Desktop() { return g_options.desktop; }

DeviceOptions& Options() { return g_options; }

bool ShouldFail(const char* call) {
    auto& f = g_options.failCalls;
    auto it = std::find(f.begin(), f.end(), call);
    if (it == f.end()) return false;
    f.erase(it);
    return true;
}

DisplayRecord& Record() { return g_record; }

std::shared_ptr<const Frame> PresentFrame(HWND window, const PixelBuffer& buffer, const RECT* part,
                                          const PALETTEENTRY* palette) {
    RECT r{0, 0, buffer.Width(), buffer.Height()};
    if (part) r = *part;
    // An empty part, or one wholly outside the buffer, presents nothing and is not counted.
    if (!ClipToBuffer(buffer, r)) return nullptr;
    std::shared_ptr<Frame> frame;
    std::function<void(HWND, std::shared_ptr<const Frame>)> present;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        frame = FreeFrame();
        present = g_link.present;
    }
    // The fill and the callback run while g_mutex is not held.
    FillFrame(*frame, buffer, r, palette);
    if (present) present(window, frame);
    std::lock_guard<std::mutex> lock(g_mutex);
    // While the frame is kept as the last one, its count stays above one, so FreeFrame cannot
    // reuse it until a later present replaces it.
    g_lastFrame = frame;
    ++g_presents;
    return frame;
}

void WriteFrame(PixelBuffer& buffer, int x, int y, const Frame& frame) {
    const std::size_t w = static_cast<std::size_t>(frame.width);
    for (int row = 0; row < frame.height; ++row) {
        std::uint8_t* out = buffer.Row(y + row) + x * buffer.Bpp();
        const std::size_t at = static_cast<std::size_t>(row) * w;
        if (frame.Is16()) {
            std::memcpy(out, frame.pixels16.data() + at, w * 2);
        } else if (buffer.Bpp() == 4) {
            std::memcpy(out, frame.pixels.data() + at, w * 4);
        } else {
            for (std::size_t i = 0; i < w; ++i) {
                const std::uint32_t p = frame.pixels[at + i];
                out[i * 3] = static_cast<std::uint8_t>(p);
                out[i * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
                out[i * 3 + 2] = static_cast<std::uint8_t>(p >> 16);
            }
        }
    }
}

const Frame& LastFrame() {
    // Before any present, an empty 0x0 frame is returned.
    static const Frame none;
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_lastFrame ? *g_lastFrame : none;
}

int PresentCount() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_presents;
}

bool ClientRectOnScreen(HWND window, RECT* r) {
    WindowLink link;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        link = g_link;
    }
    // With no link, the client area is taken as 640x480 at the screen origin.
    if (link.clientRectOnScreen) return link.clientRectOnScreen(window, r);
    *r = RECT{0, 0, 640, 480};
    return true;
}

void SetWindowLongRequest(HWND window, LONG index, DWORD value) {
    g_record.windowLongs.emplace_back(index, value);
    std::function<void(HWND, LONG, DWORD)> f;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        f = g_link.setWindowLong;
    }
    if (f) f(window, index, value);
}

void ShowWindowRequest(HWND window, int command) {
    g_record.showCommands.push_back(command);
    std::function<void(HWND, int)> f;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        f = g_link.showWindow;
    }
    if (f) f(window, command);
}

// g_link is left as it is, so an installed window system keeps receiving frames.
void ResetDevices() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_options = DeviceOptions();
    g_record = DisplayRecord();
    g_lastFrame.reset();
    g_frames.clear();
    g_presents = 0;
}

}  // namespace platform::gfx

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    using namespace platform::gfx;
    // A queued failure is used up before the CDS_TEST check, so a test call consumes it too.
    if (ShouldFail("ChangeDisplaySettings")) return DISP_CHANGE_FAILED;
    if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
    char text[96];
    // A 60 Hz mode records "ChangeDisplaySettings 60Hz"; a null mode records 0Hz.
    std::snprintf(text, sizeof text, "ChangeDisplaySettings %uHz", mode ? static_cast<unsigned>(mode->dmDisplayFrequency) : 0u);
    Record().requests.push_back(text);
    return DISP_CHANGE_SUCCESSFUL;
}

int ShowCursor(BOOL show) {
    auto& r = platform::gfx::Record();
    // The count moves by one per call with no clamp: hiding twice and showing once leaves -1.
    r.cursorCount += show ? 1 : -1;
    return r.cursorCount;
}
