/*
 * Gives the empty scene its frame and installs the game's request services and scene factory.
 * InstallGameScenes sets up the replay and stage-start services and sends file choice and name
 * entry to their dialogs. It then registers a factory that makes each scene with nothrow new, so a
 * failed allocation returns null.
 */
#include "game/app/empty_scene.h"

#include <new>

#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "game/app/main_window.h"
#include "game/app/name_entry_dialog.h"
#include "game/app/stage_file_dialog.h"
#include "game/scenes/replay_file.h"
#include "game/scenes/stage_scene.h"
#include "game/scenes/stage_start.h"
#include "game/scenes/title_scene.h"
#include "game/scenes/system_menu_scene.h"
#include "game/scenes/world_map_scene.h"
#include "game/state/option_data.h"
#include "game/state/request_services.h"
#include "game/state/scene_manager.h"

void cEmptyScene::Frame() {
    ++frames;
    // Clears the whole 640 x 480 back buffer to colour 0. The frames field only counts calls.
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 0);
}

namespace {

// The game mode of the option scene.
constexpr int kNameEntryOptionMode = 5;

}  // namespace

void InstallGameScenes() {
    InstallReplayServices();
    InstallStageStartService();
    game::Services().chooseFile = [](int mode, std::string& path) { return RunFileSelect(mode, path); };
    // The name entry fills the option scene's fixed name, or the stage's
    // ranking name.
    game::Services().nameEntry = [] {
        std::string* name = nullptr;
        // Mode 5 comes first; otherwise a current stage scene is used, and with neither the name
        // passed stays null.
        if (SceneManager.gameMode == kNameEntryOptionMode) name = &OptionData.m_strRankName;
        else if (CurrentStageScene) name = &CurrentStageScene->m_strRankingName;
        RunNameEntry(&MainWnd, name);
    };
    game::SetSceneFactory([](int type) -> cScene* {
        if (type == kSceneStage) return new (std::nothrow) cStageScene();
        if (type == kSceneTitle) return new (std::nothrow) cTitleScene();
        if (type == kSceneWorldMap) return new (std::nothrow) cWorldMapScene();
        if (type == kSceneSystemMenu) return new (std::nothrow) cSystemMenuScene();
        // Every type not matched above, unknown ones included, gets an empty scene that keeps its
        // type.
        return new (std::nothrow) cEmptyScene(type);
    });
}
