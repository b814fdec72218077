/*
 * Starts and stops the window system and ties the renderer to windows. StartWindowSystem keeps the
 * screen system it is given and starts it. It records the display size and font, taken from the
 * running screen system or else from the platform's screen rectangle, and then installs the
 * callbacks the renderer uses on windows. StopWindowSystem clears those callbacks before it stops
 * the screen system. Calls that change a window run on the thread that owns that window.
 */
#include "engine/window/window_system.h"

#include "engine/core/env_report.h"
#include "platform/gfx/display.h"
#include "platform/thread/thread.h"
#include "platform/win/frame_view.h"
#include "platform/win/screen_system.h"
#include "platform/win/window_core.h"

namespace engine {
namespace {

// The real window system that runs, if any.
platform::ScreenSystem* g_screen = nullptr;

// Runs a window call on the window's own thread.
void OnWindowThread(HWND hwnd, const std::function<void()>& call) {
    // The thread is the one GetWindowThreadProcessId names for the window, so SetWindowLong and
    // ShowWindow run where the window was made.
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
        // The client origin mapped to the screen plus the client size gives the rectangle: origin
        // (100, 50) with a 640 x 480 client gives (100, 50, 740, 530).
        if (!GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin)) return false;
        *r = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        return true;
    };
    link.setWindowLong = [](HWND hwnd, LONG index, DWORD value) {
        OnWindowThread(hwnd, [&] { SetWindowLongA(hwnd, index, static_cast<LONG>(value)); });
    };
    link.showWindow = [](HWND hwnd, int command) { OnWindowThread(hwnd, [&] { ShowWindow(hwnd, command); }); };
    link.present = [](HWND hwnd, std::shared_ptr<const platform::Frame> frame) {
        platform::PresentFrame(hwnd, std::move(frame));
    };
    platform::gfx::SetWindowLink(link);
}

}  // namespace

int StartWindowSystem(platform::ScreenSystem* screen, int argc, char** argv) {
    g_screen = screen;
    // A null screen asks for the headless system and counts as started.
    bool started = !screen || screen->Start(argc, argv);
    DisplayFacts facts;
    if (screen && screen->Running()) {
        auto info = screen->Display();
        facts.width = info.width;
        facts.height = info.height;
        facts.fontFace = info.fontFace;
        facts.fontWidth = info.fontWidth;
        facts.fontHeight = info.fontHeight;
    } else {
        // Without a running screen system only the size is known, and the font fields keep their
        // defaults.
        RECT screenRect = platform::ScreenRect();
        facts.width = screenRect.right - screenRect.left;
        facts.height = screenRect.bottom - screenRect.top;
    }
    SetDisplayFacts(facts);
    LinkRenderer();
    return started ? 1 : 0;
}

void StopWindowSystem() {
    // The link is emptied first, so the renderer has no window calls left once the screen system
    // stops.
    platform::gfx::SetWindowLink(platform::gfx::WindowLink());
    if (g_screen) g_screen->Stop();
    g_screen = nullptr;
}

}  // namespace engine
