// Tessaly_Game: the game player, run on the project in the current folder.
#include <cstdio>

#include "engine/window/window_system.h"
#include "game/app/empty_scene.h"
#include "game/app/game_startup.h"
#include "game/app/player_arguments.h"
#include "platform/sys/launch.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"

int main(int argc, char** argv) {
    const int show = platform::TakeShowCommand(SW_SHOWNORMAL);
    const PlayerArguments arguments = ParsePlayerArguments(argc, argv);
    // The real window system; the headless one only when asked for.
    if (arguments.headless) {
        engine::StartWindowSystem(nullptr, argc, argv);
    } else if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fputs(NoDisplayMessage(platform::qt::NoDisplayReason()).c_str(), stderr);
        return 1;
    }
    InstallGameScenes();
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, arguments.commandLine.c_str(), show);
    engine::StopWindowSystem();
    return code;
}
