#include "game/app/empty_scene.h"

#include <new>

#include "engine/render/fill.h"
#include "engine/render/renderer.h"
#include "game/scenes/replay_file.h"
#include "game/scenes/stage_scene.h"

void cEmptyScene::Frame() {
    ++frames;
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 0);
}

void InstallGameScenes() {
    InstallReplayServices();
    game::SetSceneFactory([](int type) -> cScene* {
        if (type == kSceneStage) return new (std::nothrow) cStageScene();
        return new (std::nothrow) cEmptyScene(type);
    });
}
