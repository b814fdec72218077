// Plays the demo on the real window system (under Xvfb) with the
// walkthrough at the keyboard and saves three screenshots of the window:
// the title, the world map and a frame of the first stage.
// Usage: demo_screenshots <demo project folder> <output folder>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/window/window_system.h"
#include "platform/thread/thread.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"
#include "tools/demo_play/unattended_boxes.h"
#include "tools/demo_play/walkthrough.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: demo_screenshots <demo project folder> <output folder>\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[2]);
    std::filesystem::create_directories(out);
    std::filesystem::current_path(argv[1]);
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    // The walk ends during stage play, where closing the window asks first.
    demo::AnswerBoxesUnattended();
    const DWORD windowThread = GetCurrentThreadId();
    demo::Walkthrough walk;
    struct Shot {
        demo::Walkthrough::Stage stage;
        int after;  // frames after the stage was reached
        const char* file;
        bool saved;
    } shots[] = {{demo::Walkthrough::kTitle, 100, "title.png", false},
                 {demo::Walkthrough::kWorldMap, 100, "world_map.png", false},
                 {demo::Walkthrough::kPlaying, 150, "stage.png", false}};
    const int code = demo::RunGamePlayer([&] {
        demo::Keys keys;
        const bool goesOn = walk.Frame(keys);
        demo::PressKeys(keys);
        for (Shot& s : shots) {
            const int at = walk.FrameOf(s.stage);
            if (s.saved || at < 0 || walk.FrameCount() < at + s.after) continue;
            const std::string png = (out / s.file).string();
            HWND main = MainWindow.load();
            platform::SendToThread(windowThread, [&]() -> LRESULT {
                s.saved = platform::qt::SaveScreenshot(main, png);
                return 0;
            });
            std::printf("%s: %s\n", png.c_str(), s.saved ? "saved" : "failed");
        }
        return goesOn && !shots[2].saved;
    });
    engine::StopWindowSystem();
    bool all = true;
    for (const Shot& s : shots) all = all && s.saved;
    const std::vector<std::string> boxes = demo::UnexpectedBoxes();
    for (const std::string& box : boxes) std::fprintf(stderr, "unexpected message box: %s\n", box.c_str());
    return all && boxes.empty() && code == 0 ? 0 : 1;
}
