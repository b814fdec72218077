#include "engine/window/window_system.h"

#include "engine/core/env_report.h"
#include "platform/gfx/display.h"
#include "platform/thread/thread.h"
#include "platform/win/frame_view.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"

namespace engine {
namespace {

// Runs a window call on the window's own thread.
void OnWindowThread(HWND hwnd, const std::function<void()>& call) {
    platform::SendToThread(GetWindowThreadProcessId(hwnd, nullptr), [&]() -> LRESULT {
        call();
        return 0;
    });
}

// What the renderer asks of the window it draws for.
void LinkRenderer() {
    platform::gfx::WindowLink link;
    link.clientRectOnScreen = [](HWND hwnd, RECT* r) {
        RECT client;
        POINT origin{0, 0};
        if (!GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin)) return false;
        *r = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        return true;
    };
    link.setWindowLong = [](HWND hwnd, LONG index, DWORD value) {
        OnWindowThread(hwnd, [&] { SetWindowLongA(hwnd, index, static_cast<LONG>(value)); });
    };
    link.showWindow = [](HWND hwnd, int command) { OnWindowThread(hwnd, [&] { ShowWindow(hwnd, command); }); };
    link.present = [](HWND hwnd, const platform::gfx::Frame& frame) {
        auto copy = std::make_shared<platform::Frame>();
        copy->width = frame.width;
        copy->height = frame.height;
        copy->pixels = frame.pixels;
        platform::PresentFrame(hwnd, std::move(copy));
    };
    platform::gfx::SetWindowLink(link);
}

}  // namespace

int StartWindowSystem(int real, int argc, char** argv) {
    bool started = !real || platform::qt::Start(argc, argv);
    DisplayFacts facts;
    if (platform::qt::Running()) {
        auto info = platform::qt::Display();
        facts.width = info.width;
        facts.height = info.height;
        facts.fontFace = info.fontFace;
        facts.fontWidth = info.fontWidth;
        facts.fontHeight = info.fontHeight;
    } else {
        RECT screen = platform::ScreenRect();
        facts.width = screen.right - screen.left;
        facts.height = screen.bottom - screen.top;
    }
    SetDisplayFacts(facts);
    LinkRenderer();
    return started ? 1 : 0;
}

void StopWindowSystem() {
    platform::gfx::SetWindowLink(platform::gfx::WindowLink());
    platform::qt::Stop();
}

}  // namespace engine
