// Tessaly: the editor, run on the project in the current folder.
#include "editor/app/app_startup.h"
#include "engine/window/window_system.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"

int main(int argc, char** argv) {
    // The real window system when a display is there, else the headless one.
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv))
        engine::StartWindowSystem(nullptr, argc, argv);
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL);
    engine::StopWindowSystem();
    return code;
}
