// Runs the game player on the real window system (under Xvfb) on a small
// project in the given folder, lets it draw frames, saves a screenshot of its
// window and closes it the way a user does.
// Usage: game_screenshot <project folder> <png file>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/font/font.h"
#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "engine/window/window_system.h"
#include "game/app/game_startup.h"
#include "game/state/game_objects.h"
#include "game/state/scene_manager.h"
#include "minimal_project.h"
#include "platform/thread/thread.h"
#include "platform/win/frame_view.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"
#include "tools/demo_builder/demo_pictures.h"

namespace {

std::atomic<int> g_frames{0};

// Colour bars of the project palette with the frame number in the game font
// on black (palette 240).
class BarsScene : public cScene {
public:
    void Frame() override {
        const int frame = ++g_frames;
        for (int i = 0; i < 16; ++i) DDFillRect(&BackBuffer, i * 40, 0, 40, 400, static_cast<DWORD>(i * 16 + 8));
        DDFillRect(&BackBuffer, 0, 400, 640, 80, 240);
        if (Fonts[1].m_nHeight) Fonts[1].DrawF(&BackBuffer, 16, 432, "Tessaly_Game frame %d", frame);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: game_screenshot <project folder> <png file>\n");
        return 2;
    }
    const std::string png = std::filesystem::absolute(argv[2]).string();
    std::filesystem::create_directories(argv[1]);
    std::filesystem::current_path(argv[1]);
    if (!std::filesystem::exists("data")) game_test::WriteGameProject();
    // The demo's palette and the letters the fonts draw from, so the caption
    // reads as in the demo.
    for (const demo::NamedPicture& p : demo::DemoPictures())
        if (p.path == "bmp/plt/Palette.bmp" || p.path == "bmp/Symbol.bmp") {
            const std::vector<std::uint8_t> bytes = p.picture.BmpBytes();
            std::ofstream(p.path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    game::SetSceneFactory([](int) -> cScene* { return new (std::nothrow) BarsScene; });
    const DWORD windowThread = GetCurrentThreadId();
    std::atomic<bool> saved{false};
    std::thread watcher([&] {
        auto start = std::chrono::steady_clock::now();
        while (g_frames.load() < 60 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        HWND main = MainWindow.load();
        if (!main) return;
        platform::SendToThread(windowThread, [&]() -> LRESULT {
            saved = platform::qt::SaveScreenshot(main, png);
            return 0;
        });
        PostMessageA(main, WM_CLOSE, 0, 0);
    });
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL);
    watcher.join();
    engine::StopWindowSystem();
    std::printf("%d frames, screenshot %s: %s\n", g_frames.load(), saved ? "saved" : "failed", png.c_str());
    return saved && code == 0 ? 0 : 1;
}
