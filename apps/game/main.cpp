// Tessaly_Game: the game player, run on the project in the current folder.
#include <string>

#include "engine/window/window_system.h"
#include "game/app/empty_scene.h"
#include "game/app/game_startup.h"
#include "platform/sys/launch.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"

int main(int argc, char** argv) {
    const int show = platform::TakeShowCommand(SW_SHOWNORMAL);
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    // The real window system when a display is there, else the headless one.
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv))
        engine::StartWindowSystem(nullptr, argc, argv);
    InstallGameScenes();
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.c_str(), show);
    engine::StopWindowSystem();
    return code;
}
