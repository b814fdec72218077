// Opens the database window on the project in the current folder (the
// demo, for instance) on the real window system and saves a screenshot of
// every page, of the graphic chooser and of the pattern, sword position and
// frame dialogs: <out>_page0.png .. <out>_page10.png, <out>_chooser.png,
// <out>_221.png, <out>_223.png, <out>_236.png.
#include <cstdio>
#include <string>

#include "editor/database/anime_pattern_dialog.h"
#include "editor/database/database_window.h"
#include "editor/database/effect_frame_dialog.h"
#include "editor/database/sword_position_dialog.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/graphic_chooser.h"
#include "editor/dialogs/project_pictures.h"
#include "engine/window/window_system.h"
#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/qt/qt_window_system.h"

namespace {

void Settle() {
    for (int i = 0; i < 30; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMessage(10);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "database";
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    if (!Database.Load()) std::fprintf(stderr, "no database in this folder: the factory contents are shown\n");
    LoadWorldMap(WorldMap, "data\\WorldMap.dat");
    int saved = 0, wanted = 0;
    auto shot = [&](HWND h, const std::string& name) {
        ++wanted;
        Settle();
        if (platform::qt::SaveScreenshot(h, out + "_" + name + ".png")) ++saved;
    };

    cDatabaseWindow* window = nullptr;
    window = new cDatabaseWindow(1, nullptr, &WindowManager, &window);
    if (!window->CreatePages()) return 1;
    for (int tab = 0; tab < cDatabaseWindow::kPageCount; ++tab) {
        window->SetCurPage(tab);
        window->Tick(1);
        shot(window->hSheet, "page" + std::to_string(tab));
    }

    // The modal windows take their shot from their own message loop.
    auto shootAndClose = [&](const std::string& name) {
        platform::AddDialogScript([&shot, name](HWND d) {
            shot(d, name);
            SendMessage(d, WM_CLOSE, 0, 0);
        });
    };
    std::int16_t cell = 0;
    shootAndClose("chooser");
    ChooseGraphic(&cell, kGraphicChara, nullptr, nullptr);

    cEdAnime anime = Database.m_vAnime.size() > 1 ? Database.m_vAnime[1] : cEdAnime();
    AnimePatternTarget target;
    target.anime = &anime;
    shootAndClose("221");
    cAnimePatternDialog pattern(kIdAnimePatternDialog, nullptr, 1, &WindowManager, nullptr, 1, target);
    pattern.DoModal(0);
    cEdSwordPos position;
    shootAndClose("223");
    cSwordPositionDialog sword(kIdSwordPositionDialog, nullptr, 1, &WindowManager, nullptr, 1, &position);
    sword.DoModal(0);
    cEdEffectFrame frame;
    shootAndClose("236");
    cAnimeFrameDialog frames(kIdAnimeFrameDialog, nullptr, 1, &WindowManager, nullptr, 1, &frame);
    frames.DoModal(0);

    delete window;
    std::printf("%d of %d screenshots saved\n", saved, wanted);
    engine::StopWindowSystem();
    return saved == wanted ? 0 : 1;
}
