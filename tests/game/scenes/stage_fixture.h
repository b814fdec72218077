// A small stage built in code for the stage-scene tests, with the globals
// that the scene reads and writes put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/app_flags.h"
#include "engine/core/log.h"
#include "engine/render/raster_effects.h"
#include "game/records/database.h"
#include "game/records/stage_data.h"
#include "game/records/system_data.h"
#include "game/scenes/replay_log.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/request_services.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "platform/win/message_box.h"
#include "engine/render/render_fixture.h"

namespace stage_test {

// Saves every global that stage play touches and puts it back.
class SavedGlobals {
public:
    SavedGlobals();
    ~SavedGlobals();

private:
    cStageData current, loaded;
    cEdChara loadedPlayer;
    cSaveData save, attempt, prevAttempt;
    cSystemData system;
    cDatabase database;
    cReplayLog replay, prevReplay;
    std::vector<cInput> inputs;
    RequestServices services;
    int testPlay;
    cWorldStage* worldStage;
    cStageScene* sceneScene;
    int manager[8];
};

// A 640 x 480 renderer under either back end (parameter: 1 Direct3D, 0
// DirectDraw) whose picture table makes blank surfaces for the stage's
// pictures, so that a stage can be entered without picture files.
class SceneRenderTest : public render_test::RenderTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        W = 640;
        H = 480;
        for (int n = 0; n < 64; ++n) {
            std::snprintf(PictureList[n].szFileName, sizeof PictureList[n].szFileName, "E");
            PictureList[n].nWidth = 64;
            PictureList[n].nHeight = 64;
        }
        client = RECT{10, 20, 10 + W, 20 + H};
        ASSERT_TRUE(DDInit(GetParam(), window, W, H, 32, 0, 1, 1, 60, 0, UserSurfaces, PictureList, kPictureCount, 0));
    }
    void TearDown() override {
        for (int n = 0; n < kPictureCount; ++n) DDReleaseSurface(&UserSurfaces[n]);
        ResetPictureList();
        RenderTest::TearDown();
    }
};

inline std::string BackEnd(const ::testing::TestParamInfo<int>& info) { return info.param ? "Direct3D" : "DirectDraw"; }

inline cEdBlock Block(int graphic, int type) {
    cEdBlock b;
    b.SetDefaults();
    b.m_nGraphicNo = static_cast<std::int16_t>(graphic);
    b.m_cBlockType = static_cast<std::int8_t>(type);
    return b;
}

inline cEdChara Chara(int control, int force) {
    cEdChara c;
    c.SetDefaults();
    c.m_nGraphicNo = 1;
    c.m_cControl = static_cast<std::int8_t>(control);
    c.m_cForce = static_cast<std::int8_t>(force);
    c.m_nHP = 5;
    c.m_nCarriedItem = -1;
    return c;
}

inline cEdItem Item(int graphic) {
    cEdItem i;
    i.SetDefaults();
    i.m_nGraphicNo = static_cast<std::int16_t>(graphic);
    return i;
}

inline std::size_t Cell(const cStageData& stage, int x, int y) {
    return static_cast<std::size_t>((y << stage.m_nPitchShift) + x);
}

// A stage of width x height blocks: ground on the last two rows, the player
// at (2, height - 3).
inline void MakeStage(cStageData& stage, int width, int height) {
    stage.SetDefaults();
    stage.SetSize(width, height, 0, 0);
    stage.ResetBlocks(stage.CellCount());
    stage.ResetCharas(stage.CellCount());
    stage.ResetItems(stage.CellCount());
    for (int x = 0; x < width; ++x)
        for (int y = height - 2; y < height; ++y) stage.m_vBlock.Set(Cell(stage, x, y), Block(3, 1));
    stage.m_vChara.Set(Cell(stage, 2, height - 3), Chara(0, 0));
}


}  // namespace stage_test
