// Tessaly: the editor, run on the project in the current folder.
#include <cstdio>
#include <cstring>

#include "editor/app/app_startup.h"
#include "engine/window/window_system.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--headless") == 0) headless = true;
    // The editor is nothing without its windows: without a display it ends,
    // unless a test asks for the headless window system.
    if (headless) {
        engine::StartWindowSystem(nullptr, argc, argv);
    } else if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr,
                     "Tessaly: no display to show the editor on (%s).\n"
                     "Start it from a desktop session.\n",
                     platform::qt::NoDisplayReason().c_str());
        return 1;
    }
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL);
    engine::StopWindowSystem();
    return code;
}
