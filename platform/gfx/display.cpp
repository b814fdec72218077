#include "platform/gfx/display.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform::gfx {

namespace {

std::mutex g_mutex;
WindowLink g_link;
DeviceOptions g_options;
DisplayRecord g_record;
Frame g_lastFrame;
int g_presents = 0;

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

void PresentFrame(HWND window, const PixelBuffer& buffer, const RECT* part, const PALETTEENTRY* palette) {
    RECT r{0, 0, buffer.Width(), buffer.Height()};
    if (part) r = *part;
    if (!ClipToBuffer(buffer, r)) return;
    Frame frame;
    frame.width = r.right - r.left;
    frame.height = r.bottom - r.top;
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
    const D3DFORMAT f = buffer.Format();
    for (int y = 0; y < frame.height; ++y) {
        std::uint32_t* out = frame.pixels.data() + static_cast<std::size_t>(y) * frame.width;
        for (int x = 0; x < frame.width; ++x) {
            std::uint32_t p = buffer.Get(r.left + x, r.top + y);
            if (f == D3DFMT_P8) {
                PALETTEENTRY e = palette ? palette[p & 0xFF] : PALETTEENTRY{};
                out[x] = static_cast<std::uint32_t>(e.peRed) << 16 | e.peGreen << 8 | e.peBlue;
            } else {
                out[x] = ToArgb(f, p) & 0xFFFFFF;
            }
        }
    }
    std::function<void(HWND, const Frame&)> present;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        present = g_link.present;
    }
    if (present) present(window, frame);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lastFrame = std::move(frame);
    ++g_presents;
}

const Frame& LastFrame() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_lastFrame;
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

void ResetDevices() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_options = DeviceOptions();
    g_record = DisplayRecord();
    g_lastFrame = Frame();
    g_presents = 0;
}

}  // namespace platform::gfx

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    using namespace platform::gfx;
    if (ShouldFail("ChangeDisplaySettings")) return DISP_CHANGE_FAILED;
    if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
    char text[96];
    std::snprintf(text, sizeof text, "ChangeDisplaySettings %uHz", mode ? static_cast<unsigned>(mode->dmDisplayFrequency) : 0u);
    Record().requests.push_back(text);
    return DISP_CHANGE_SUCCESSFUL;
}

int ShowCursor(BOOL show) {
    auto& r = platform::gfx::Record();
    r.cursorCount += show ? 1 : -1;
    return r.cursorCount;
}
